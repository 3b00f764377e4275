#pragma once
#include "paygrid.h"
#include "paymentrecord.h"

#include "ui/pickercontract.h"

#include <QDialog>

class QVBoxLayout;

namespace tv {

struct AppContext;
class ActivationHook;
class CashBox;

// What the three counter screens share around their pay grid: the work tables emptied at
// opening, the resident picker and its hand-over, the activation hook, and the payment of the
// ticked bills with its cash box, confirmation and receipt, and the no-arrears certificate.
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

    // What the payment screens add: the cash box beside the subtotal, and under the grid the
    // buttons "交费", "无欠费证明" and the close button captioned `close`.
    void addPaymentParts(const QString& close);
    // "交费": checks (asking a super user's reduction for its reason), confirmation, marking
    // with the payment's record, the print question and the receipt.
    void payTicked();
    // "无欠费证明" for the resident shown: printed when nothing is owed, else refused.
    void issueCertificate();
    // The print routine with these bills; a failure to write the print table is shown.
    void print(const std::vector<BillRow>& bills, Money total);
    // "交费记录": the payment history of the resident shown (of every resident when none is
    // shown); afterwards the bills are listed again, since a void there opens bills again.
    void openHistory();
    // The receipts of these recorded payments, one after the other (reprints marked so); a
    // failure to write the print table is shown.
    void printRecorded(const QStringList& receipts, bool reprint);
    // Shows `text` in a plain box.
    void tell(const QString& text, const QString& title = {});
    // The ticked bills; none ticked: says so, and gives none.
    std::vector<BillRow> tickedOrSay();

    AppContext& ctx_;
    PickerResult picker_;
    PayGrid* grid_ = nullptr;
    ActivationHook* hook_ = nullptr;
    QVBoxLayout* layout_ = nullptr; // the screen's own parts go above and below the grid
    CashBox* cash_ = nullptr;       // the payment screens'

private:
    void openPicker();
    // Shows a refused payment and puts the focus on the box it names.
    void refuse(const payrecord::PayRefusal& refusal);
    void emptyWorkTables();
};

} // namespace tv
