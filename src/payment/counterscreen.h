#pragma once
#include "paygrid.h"

#include "masterdata/pickercontract.h"

#include <QDialog>

class QHBoxLayout;
class QVBoxLayout;

namespace tv {

struct AppContext;
class ActivationHook;

// What the three counter screens share around their pay grid: the work tables emptied at
// opening, the resident picker and its hand-over, the activation hook, and the payment of the
// ticked bills with its confirmation and receipt.
class CounterScreen : public QDialog {
    Q_OBJECT
public:
    ~CounterScreen() override;

    PayGrid* grid() const { return grid_; }

protected:
    CounterScreen(AppContext& ctx, PayGrid::BillSource source, QWidget* parent);

    // Runs each time the screen becomes the active window: on the return from the picker, takes
    // its choice.
    void onActive();

    // "交费": checks, confirmation, marking, the print question and the receipt.
    void payTicked();
    // The print routine with these bills; a failure to write the print table is shown.
    void print(const std::vector<BillRow>& bills, Money total);
    // "交费记录" after the action button of `row`: the payment history of the resident shown (of
    // every resident when none is shown); afterwards the bills are listed again, since a void
    // there opens bills again.
    void addHistoryButton(QHBoxLayout* row);
    // Shows `text` in a plain box.
    void tell(const QString& text, const QString& title = {});
    // The ticked bills; none ticked: says so, and gives none.
    std::vector<BillRow> tickedOrSay();

    AppContext& ctx_;
    PickerResult picker_;
    PayGrid* grid_ = nullptr;
    ActivationHook* hook_ = nullptr;
    QVBoxLayout* layout_ = nullptr;   // the screen's own parts go above and below the grid

private:
    void openPicker();
    void emptyWorkTables();
};

} // namespace tv
