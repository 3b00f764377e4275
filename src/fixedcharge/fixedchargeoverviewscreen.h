#pragma once
#include "fixeditems.h"
#include "listing.h"
#include "overview.h"

#include "ui/rangeindex.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;

namespace tv {

struct AppContext;
class ActivationHook;
class RangeChoice;
enum class RangeLevel;

// Fixed-charge overview "固定类收费预览收取": the residents of a range for one community and fixed
// item, twenty a page, coloured by their charging state, with the page and community counts;
// a resident opens the detail screen, and "打印数据" offers the five listings.
class FixedChargeOverviewScreen : public QDialog {
    Q_OBJECT
public:
    explicit FixedChargeOverviewScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~FixedChargeOverviewScreen() override;

private:
    // The parts of the window, from the top.
    QWidget* buildRange();           // the range lists over the item and the result preview
    QWidget* buildResidentButtons(); // one button for each resident of the page
    QWidget* buildCounts();
    QLayout* buildButtons(); // the page buttons and the menus of listings
    void onActive();
    void onChosen(RangeLevel level);
    void fillItems();
    QString itemEntry() const;
    bool itemChosen() const;
    QString rangeLine() const;
    void compute();
    void showPage();
    void openResident(int button);
    // Fills the listing's rows and hands their lines to `use`; says so when it selects none.
    void withListing(fixedcharge::Listing listing, const std::function<void(std::vector<QStringList>)>& use);
    void printListing(fixedcharge::Listing listing);
    void exportListing(fixedcharge::Listing listing);

    AppContext& ctx_;
    ActivationHook* hook_ = nullptr;
    std::unique_ptr<RangeIndex> index_;
    std::optional<fixedcharge::Overview> overview_;
    RangeChoice* range_ = nullptr;
    QLabel* itemPrompt_ = nullptr;
    QComboBox* items_ = nullptr;
    QLineEdit* preview_ = nullptr;
    std::array<QPushButton*, fixedcharge::kPageSize> residents_{};
    std::array<fixedcharge::ResidentButton, fixedcharge::kPageSize> shown_{};
    std::array<QLineEdit*, 8> counts_{};
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QMenu* menu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QString rememberedCommunity_, rememberedItem_;
};

} // namespace tv
