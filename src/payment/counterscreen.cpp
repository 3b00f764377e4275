/*
 * Runs a payment counter around a PayGrid: the grid holds the resident, the bills and the
 * subtotal, and this dialog turns them into payments, receipts and certificates. The activation
 * hook brings a picked resident back into the grid, whose signals keep the cash box in step. A
 * payment passes from the ticked rows through checks, a possible reason and a confirmation to the
 * store, and only then to printing. Store errors met on these paths are caught here and shown as
 * messages.
 */
#include "counterscreen.h"

#include "cashbox.h"
#include "certificate.h"
#include "counterbuttons.h"
#include "paymenthistoryscreen.h"
#include "paymentrecord.h"
#include "reasondialog.h"
#include "receiptprint.h"

#include "masterdata/residentpicker.h"
#include "platform/activationhook.h"
#include "platform/platform.h"
#include "reports/certificatelayout.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

// The grid must exist before the hook, whose callback onActive uses it. The cash box is not made
// here: cash_ stays null until addPaymentParts runs, and payTicked and refuse need it.
CounterScreen::CounterScreen(AppContext& ctx, PayGrid::BillSource source, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setModal(true);
    emptyWorkTables();
    grid_ = new PayGrid(ctx, std::move(source), this);
    layout_ = new QVBoxLayout(this);
    layout_->addWidget(grid_, 1);
    connect(grid_->pickerButton(), &QPushButton::clicked, this, &CounterScreen::openPicker);
    hook_ = new ActivationHook(this, [this] { onActive(); });
    grid_->lookupBox()->setFocus();
}

CounterScreen::~CounterScreen() = default;

void CounterScreen::emptyWorkTables()
{
    try {
        // Both tables are emptied in one unit, so they are committed together; a store error is
        // shown and the screen still opens.
        UnitOfWork unit(ctx_.db);
        for (const char* name : {"cursorsfd1", "tempzhzl"})
            unit.replaceRows(ctx_.db.table(QString::fromLatin1(name)), {});
        unit.commit();
    } catch (const StoreError& e) {
        tell(e.message());
    }
}

void CounterScreen::onActive()
{
    // Only a nine-character number is taken, the two of the community and seven more, which is how
    // showResident splits it.
    if (const auto picked = picker_.returned(); picked && picked->size() == 9)
        grid_->showResident(*picked);
}

void CounterScreen::openPicker()
{
    // The dialog lives only for this call, while picker_ is a member, so the choice outlasts the
    // dialog and onActive can fetch it.
    ResidentPicker picker(ctx_, picker_, this);
    picker_.open(*hook_, picker);
}

void CounterScreen::openHistory()
{
    PaymentHistoryScreen screen(ctx_, this, grid_->resident());
    hook_->execChild(screen);
    // Only the bills are read again. The resident stays, and since no lookup starts, the cash box
    // keeps what was typed.
    grid_->reloadBills();
}

void CounterScreen::tell(const QString& text, const QString& title)
{
    ctx_.platform.message(this, MessageBox{text, title});
}

std::vector<BillRow> CounterScreen::tickedOrSay()
{
    std::vector<BillRow> ticked = grid_->tickedRows();
    if (ticked.empty())
        tell(QStringLiteral("交费不能为0元,请选择要交费的项目!"), QStringLiteral("交费项目错误"));
    return ticked;
}

void CounterScreen::addPaymentParts(const QString& close)
{
    cash_ = new CashBox(this);
    grid_->addBesideSubtotal(cash_);
    // subtotalChanged follows the text of the subtotal box, so the change is counted anew both
    // when ticks alter the sum and when the clerk types over it.
    connect(grid_, &PayGrid::subtotalChanged, cash_, [this] { cash_->setPaid(grid_->subtotal()); });
    // A new lookup may bring another resident, so the method and the received amount of the
    // previous one are dropped.
    connect(grid_, &PayGrid::lookupStarted, cash_, &CashBox::reset);
    addCounterButtons(this, layout_,
                      {
                          {"action", QStringLiteral("交费"), [this] { payTicked(); }},
                          {"history", QStringLiteral("交费记录"), [this] { openHistory(); }},
                          {"certificate", QStringLiteral("无欠费证明"), [this] { issueCertificate(); }},
                      },
                      close);
}

void CounterScreen::refuse(const payrecord::PayRefusal& refusal)
{
    tell(refusal.message);
    // The subtotal box belongs to the grid, the other boxes to the cash box. A refusal may name no
    // box, and then the focus stays where it is.
    QWidget* box = refusal.box == payrecord::PayBox::Amount ? grid_->subtotalBox() : cash_->box(refusal.box);
    if (box)
        box->setFocus();
}

void CounterScreen::payTicked()
{
    using namespace payrecord;
    if (!permitted(ctx_, Permission::TakePayments, this))
        return;
    const std::vector<BillRow> ticked = tickedOrSay();
    if (ticked.empty())
        return;
    Payment payment;
    payment.op = operatorOf(ctx_.login);
    // The first two characters of the resident number are the community: "010000123" gives "01".
    payment.community = grid_->resident().left(2);
    payment.resident = grid_->resident();
    payment.name = grid_->residentName();
    payment.bills = ticked;
    // The amount paid is what the subtotal box holds, which the clerk may have typed over, and not
    // a fresh sum of the ticked bills.
    payment.paid = grid_->subtotal();
    cash_->fill(payment);
    auto checked = checkPayment(payment);
    // A super user's reduction of a yuan or more needs its reason, asked for now.
    if (const auto* refused = std::get_if<PayRefusal>(&checked); refused && refused->box == PayBox::Reason) {
        const auto reason =
            askReason(ctx_.platform, this, QStringLiteral("减免原因"), refused->message, [&](const QString& typed) {
                // Each typed reason is tried on a copy, so `payment` stays as it was until the
                // dialog returns one. The text is turned down only while the refusal still
                // concerns the reason; a refusal about another box lets it through and is reported
                // after the second check below.
                Payment p = payment;
                p.reductionReason = typed;
                const auto c = checkPayment(p);
                const auto* r = std::get_if<PayRefusal>(&c);
                return r && r->box == PayBox::Reason ? std::optional<QString>(r->message) : std::nullopt;
            });
        // No reason means the dialog was given up: the payment ends with nothing stored and the
        // boxes still filled.
        if (!reason)
            return;
        payment.reductionReason = *reason;
        checked = checkPayment(payment);
    }
    if (const auto* refused = std::get_if<PayRefusal>(&checked)) {
        refuse(*refused);
        return;
    }
    const MessageBox confirm{paymentQuestion(std::get<Amounts>(checked), ticked.size()), QStringLiteral("交费确认"),
                             MessageBox::Icon::Warning, MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok};
    if (ctx_.platform.message(this, confirm) != MessageBox::Ok)
        return;

    Paid paid;
    try {
        // payBills can still refuse although checkPayment passed. That refusal and a store error
        // both return before the reset below, so the clerk's entries remain for another try.
        const auto done = payBills(ctx_.db, payment, ctx_.platform.now(), ctx_.year1);
        if (const auto* refused = std::get_if<PayRefusal>(&done)) {
            refuse(*refused);
            return;
        }
        paid = std::get<Paid>(done);
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    // Needed here because reloadBills, used after printing, starts no lookup and so would not
    // reset the cash box.
    cash_->reset();
    // A recorded payment can still leave some bills out; they are listed before the print
    // question.
    if (!paid.refused.isEmpty())
        tell(QStringLiteral("以下单据未能缴费:\n") + paid.refused.join(QLatin1Char('\n')));

    const MessageBox question{QStringLiteral("缴费成功,是否打印单据？,"), QStringLiteral("单据打印"),
                              MessageBox::Icon::Information, MessageBox::Yes | MessageBox::No, MessageBox::Yes};
    if (ctx_.platform.message(this, question) != MessageBox::Yes) {
        // Without a receipt the screen goes straight on to the next resident.
        grid_->clearLookup();
        return;
    }
    printRecorded({paid.receipt}, false);
    // Once the preview has closed, the resident just paid is shown with what is still owed.
    grid_->reloadBills();
}

void CounterScreen::printRecorded(const QStringList& receipts, bool reprint)
{
    try {
        // A number without a recorded receipt is skipped silently, while a store error ends the
        // whole loop, so the receipts after it are not printed.
        for (const QString& number : receipts)
            if (const auto receipt = recordedReceipt(ctx_.db, number))
                printRecordedReceipt(ctx_, this, *receipt, reprint);
    } catch (const StoreError& e) {
        tell(e.message());
    }
}

void CounterScreen::issueCertificate()
{
    try {
        const auto done = certificate::issue(ctx_.db, payrecord::operatorOf(ctx_.login), grid_->resident(),
                                             ctx_.platform.today(), ctx_.year1);
        if (const auto* refused = std::get_if<certificate::Refusal>(&done)) {
            tell(refused->message, QStringLiteral("无欠费证明"));
            return;
        }
        // The certificate is already recorded at this point; closing the preview does not take its
        // number back.
        const auto& c = std::get<certificate::Issued>(done);
        reports::preview(ctx_.platform, this, QStringLiteral("无欠费证明"),
                         reports::certificateLayout({c.number, c.organization, c.community, c.address, c.name,
                                                     c.resident, c.date, c.statement, ctx_.login.gly}));
    } catch (const StoreError& e) {
        tell(e.message());
    }
}

void CounterScreen::print(const std::vector<BillRow>& bills, Money total)
{
    try {
        // Resident, name and address are read from the grid now, so it must still show the
        // resident the bills belong to.
        printReceipt(ctx_, this, {bills, grid_->resident(), grid_->residentName(), grid_->address(), total});
    } catch (const StoreError& e) {
        tell(e.message());
    }
}

} // namespace tv
