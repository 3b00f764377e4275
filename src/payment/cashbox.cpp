/*
 * Collects how a payment is made and shows the change due. A new method, a new received amount and
 * a new amount to pay all lead to showChange, which works from the received box and paid_. fill
 * hands the entries over as text without judging them, and box finds the widget for a given
 * PayBox.
 */
#include "cashbox.h"

#include "store/schema.h"
#include "ui/formwidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace tv {

namespace {

// The widest received amount and change: what checkPayment still takes.
const QString kWidestReceived = widest::decimal(8, 2);

} // namespace

CashBox::CashBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cashBox"));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("paymentMethod"));
    method_->addItems(payrecord::methods());
    reference_ = lineBox("reference", this);
    reference_->setMaxLength(schema::width::reference);
    reference_->setMinimumWidth(reference_->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16);
    paper_ = lineBox("paperReceipt", this);
    paper_->setMaxLength(schema::width::paperReceipt);
    received_ = lineBox("received", this);
    received_->setAlignment(Qt::AlignRight);
    // Two characters more than the widest amount are allowed, so the length alone does not keep
    // the value in range.
    received_->setMaxLength(int(kWidestReceived.size()) + 2);
    holdWhole(received_, kWidestReceived);
    change_ = readOnlyBox("change", this);
    // The change is worked out, not entered, so the box is kept out of the Tab order.
    change_->setFocusPolicy(Qt::NoFocus);
    change_->setAlignment(Qt::AlignRight);
    holdWhole(change_, kWidestReceived);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    captionedPair(grid, 0, 0, QStringLiteral("收款方式"), method_);
    captionedPair(grid, 1, 0, QStringLiteral("交易单号"), reference_);
    captionedPair(grid, 2, 0, QStringLiteral("票据号"), paper_);
    captionedPair(grid, 0, 1, QStringLiteral("收到金额"), received_);
    captionedPair(grid, 1, 1, QStringLiteral("找零"), change_);

    // Connected only after the methods were added and the boxes built: filling an empty combo box
    // already changes its index, and showMethod uses the other boxes. The call at the end then
    // sets the starting state by hand.
    connect(method_, &QComboBox::currentIndexChanged, this, &CashBox::showMethod);
    connect(received_, &QLineEdit::textChanged, this, &CashBox::showChange);
    showMethod();
}

void CashBox::fill(payrecord::Payment& p) const
{
    p.method = method_->currentText();
    p.reference = reference_->text();
    p.paperReceipt = paper_->text();
    // Passed on as typed, with blanks kept; showChange trims only its own copy.
    p.received = received_->text();
}

void CashBox::setPaid(Money paid)
{
    paid_ = paid;
    // The received amount may have been entered first, so the change is worked out again.
    showChange();
}

QWidget* CashBox::box(payrecord::PayBox which) const
{
    using payrecord::PayBox;
    switch (which) {
    case PayBox::Method:
        return method_;
    case PayBox::Reference:
        return reference_;
    case PayBox::PaperReceipt:
        return paper_;
    case PayBox::Received:
        return received_;
    default:
        // A caller must be ready for null when the value names none of the four boxes.
        return nullptr;
    }
}

void CashBox::reset()
{
    // Going back to the first method runs showMethod if another was chosen. paid_ is left as it
    // is.
    method_->setCurrentIndex(0);
    reference_->clear();
    paper_->clear();
    received_->clear();
}

// A reference belongs to the other methods; they receive exactly the amount paid.
void CashBox::showMethod()
{
    const bool cash = method_->currentText() == payrecord::kCash;
    reference_->setEnabled(!cash);
    if (cash)
        reference_->clear();
    received_->setEnabled(cash);
    if (!cash)
        received_->clear();
    // Needed even though clearing the received box can trigger it, because a box that was already
    // empty sends no change signal.
    showChange();
}

// Nothing received yet is exactly the amount paid; an amount that is no number or too small
// gives no change.
void CashBox::showChange()
{
    const QString typed = received_->text().trimmed();
    if (typed.isEmpty()) {
        change_->setText(Money().toString());
        return;
    }
    const std::optional<Money> received = Money::parse(typed);
    // With 87.50 to pay, 100 received gives 12.50 and 80 leaves the box empty. An equal amount
    // counts as enough and gives zero.
    change_->setText(received && *received >= paid_ ? (*received - paid_).toString() : QString());
}

} // namespace tv
