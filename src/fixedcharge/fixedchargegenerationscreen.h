#pragma once
#include "chargerules.h"
#include "fixeditems.h"

#include "ui/rangeindex.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace tv {

struct AppContext;
class ActivationHook;
class ItemCombo;
class RangeChoice;
enum class RangeLevel;

// Fixed-charge generation "固定类收费生成": bills a fixed item for the chosen months to every
// resident of a range whose months are still open, as one unit of work; one resident billed
// leads on to quick payment.
class FixedChargeGenerationScreen : public QDialog {
    Q_OBJECT
public:
    explicit FixedChargeGenerationScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~FixedChargeGenerationScreen() override;

private:
    // The parts of the window, from the top.
    void buildRange(QVBoxLayout* layout); // the range lists over the range preview
    QLayout* buildItem();
    QLayout* buildMonths();
    QLayout* buildRemarkRow(); // the remark beside the buttons
    void onActive();
    void onChosen(RangeLevel level);
    void fillItems();
    void onItemChosen();
    // The month boxes of the chosen room (single-resident mode) or of the range.
    void refreshMonths();
    // Remark, amount and preview after a month click or an item change.
    void quote();
    void showPricedPreview();
    QString rangeText() const;
    const fixedcharge::FixedItemInfo* item() const;
    fixedcharge::Months ticked() const;
    Money boxMoney(const QLineEdit* box) const;
    void generateBills();

    AppContext& ctx_;
    ActivationHook* hook_ = nullptr;
    std::unique_ptr<RangeIndex> index_;
    RangeChoice* range_ = nullptr;
    QLineEdit* preview_ = nullptr;
    QLabel* itemPrompt_ = nullptr;
    ItemCombo* items_ = nullptr;
    std::vector<fixedcharge::FixedItemInfo> itemList_;
    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* cycle_ = nullptr;
    QLineEdit* formula_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLineEdit* price_ = nullptr;
    QLabel* actualLabel_ = nullptr;
    QLineEdit* actual_ = nullptr;
    std::array<QCheckBox*, 12> months_{};
    QLineEdit* remark_ = nullptr;
    QString bzsm_;
    std::optional<Decimal> mj_; // the floor area of the one chosen resident; none in range mode
};

} // namespace tv
