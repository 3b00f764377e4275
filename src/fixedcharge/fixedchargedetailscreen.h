#pragma once
#include "collection.h"
#include "detailticks.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLayout;
class QLineEdit;

namespace tv {

struct AppContext;
class ActivationHook;

// Fixed-charge detail "固定类收费明细和收取": one resident's fixed item month by month; the
// operator ticks open months (singly or by quarter, half-year, year) and collects them as one
// bill, then goes on to quick payment. Modeless; closes itself the second time it becomes active
// (normally the return from quick payment).
class FixedChargeDetailScreen : public QDialog {
    Q_OBJECT
public:
    FixedChargeDetailScreen(AppContext& ctx, const QString& zhbh, const QString& xmbh, QWidget* parent = nullptr);

private:
    // The parts of the window, from the top.
    QLayout* buildOpening();    // the item and the resident opened
    QWidget* buildYear();       // the month and period ticks
    QLayout* buildCollection(); // remark and amount
    QLayout* buildLegend();     // the colours' legend beside the buttons
    void onActive();
    void monthClicked(int month);
    void periodClicked(fixedcharge::Period p);
    // Shows the ticks of ticks_ and, when `rebuild`, builds remark and amount again.
    void showTicks(bool rebuild);
    void collectMonths();

    AppContext& ctx_;
    const QString zhbh1_, xmbh_;
    fixedcharge::DetailOpening opening_;
    fixedcharge::DetailTicks ticks_;
    std::array<QCheckBox*, 12> months_{};
    std::array<QCheckBox*, 7> periods_{};
    QLineEdit* remark_ = nullptr;
    QLineEdit* amount_ = nullptr;
    ActivationHook* hook_ = nullptr;
    int activations_ = 0;
};

} // namespace tv
