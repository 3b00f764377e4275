#pragma once
#include "chargeitems.h"
#include "chargestatusscreen.h"
#include "ui/listscreen.h"
#include "ui/pickercontract.h"

#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tv {

class ChoiceBox;

// The charge item screen "物业收费项目管理": lists the charge items of all communities or of
// the current one, and changes, adds, deletes and searches them. The kind decides which boxes
// are in use and which formulas are offered. "收费状态设置" opens the charge status screen of a
// fixed item beside it; that screen closes with this one.
class ChargeItemsScreen : public ListScreen {
    Q_OBJECT
public:
    explicit ChargeItemsScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~ChargeItemsScreen() override;

protected:
    std::vector<std::uint32_t> listRows(Scope scope) override;
    std::vector<std::uint32_t> searchRows(Scope scope) override;
    void showRecord(std::optional<std::uint32_t> recno) override;
    void preparePanel(Mode mode) override;
    Outcome saveEdit() override;
    Outcome saveAdd() override;
    Outcome removeCurrent() override;
    void focusBox(int box) override;
    // After the community picker: its choice goes into the community box. After the charge
    // status screen: the row it was opened from is current again.
    void activated() override;

private:
    void buildBoxes(QWidget* panel);
    void layOutPanel(QWidget* panel);
    ChargeItem panel() const;
    void fill(const ChargeItem& c);
    // Which boxes the kind leaves in use, and the formulas it offers.
    void applyKindRule();
    void pickCommunity();
    void openChargeStatus();
    void closeChargeStatus();

    ChargeItems items_;
    PickerResult picker_;
    ChargeStatusHandOver sfzt_;
    QPointer<ChargeStatusScreen> status_;
    bool statusClosed_ = false;
    int f1_ = 0; // 1-based list position to return to after the charge status screen; 0: none
    QLineEdit *number_, *community_, *meter_, *name_, *price_, *share_, *capacity_;
    ChoiceBox *kind_, *period_, *range_, *formula_;
    QPlainTextEdit* remark_;
    QPushButton *pick_, *statusButton_;
};

} // namespace tv
