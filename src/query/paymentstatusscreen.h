#pragma once
#include "arrearslist.h"
#include "itemchoices.h"
#include "openarrears.h"
#include "paymentstatus.h"

#include "ui/rangeindex.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tv {

struct AppContext;
class ItemCombo;
class ActivationHook;
class RangeChoice;
enum class RangeLevel;

// The payment status query "收费情况浏览查询": the residents of a range, twenty a page, red
// while they have open bills of the chosen item and blue otherwise, with the counts and the
// arrears total; a red button opens quick payment for that resident, and the residents in
// arrears can be printed. Each time it becomes active the open bills are read again.
class PaymentStatusScreen : public QDialog {
    Q_OBJECT
public:
    explicit PaymentStatusScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~PaymentStatusScreen() override;

private:
    // The parts of the window below the range lists.
    QLayout* buildConditions();      // the item filter and the result preview
    QWidget* buildResidentButtons(); // one button for each resident of the page
    QWidget* buildCounts();
    QLayout* buildActions();
    void onActive();
    void onChosen(RangeLevel level);
    void fillItems(const std::vector<ItemChoice>& items);
    void onItemChosen(int row);
    // The item condition of the item box: none for "全部项目".
    ItemFilter itemFilter() const;
    QString itemText() const;
    void compute();
    void showPage();
    void turnPage(int step);
    void openResident(int button);
    void printArrears();
    void exportArrears();

    AppContext& ctx_;
    ActivationHook* hook_ = nullptr;
    std::unique_ptr<RangeIndex> index_;
    std::unique_ptr<OpenArrears> open_;
    RangeChoice* range_ = nullptr;
    ItemCombo* items_ = nullptr;
    QLineEdit* summary_ = nullptr;
    std::array<QPushButton*, PaymentStatus::kPerPage> residents_{};
    QLineEdit* unpaidOnPage_ = nullptr;
    QLineEdit* paidOnPage_ = nullptr;
    QLineEdit* residentCount_ = nullptr;
    QLineEdit* arrearsCount_ = nullptr;
    QLineEdit* paidCount_ = nullptr;
    QLineEdit* arrearsTotal_ = nullptr;
    QLineEdit* pageOfPages_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QCheckBox* byHousehold_ = nullptr;

    PaymentStatus status_;
    StatusPage page_;
    int dqy_ = 1;
    ItemFilter tj2_;
    // The community and item boxes remembered when quick payment was opened.
    std::vector<ItemChoice> itemList_; // the item box's rows after "全部项目"
    bool remembered_ = false;
    std::optional<QString> rememberedCommunity_;
    std::vector<ItemChoice> rememberedItems_;
    QString rememberedItem_;
};

} // namespace tv
