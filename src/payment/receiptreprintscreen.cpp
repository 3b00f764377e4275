/*
 * Lists a resident's paid bills, for all days or a chosen one, and prints the ticked bills again
 * or exports the list. The chosen day is kept in day_, which the bill source reads on each load,
 * so it has to be right before the grid loads. The grid announces a lookup, rebuildDays() then
 * resets the day and refills the picker, and a choice there leads back to the grid through
 * chooseDay().
 */
#include "receiptreprintscreen.h"

#include "counterbuttons.h"
#include "receiptprint.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "ui/blinker.h"
#include "ui/listexport.h"
#include "ui/screenheading.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tv {

namespace {
const QString kAllDays = QStringLiteral("全部日期");
const QString kDayFormat = QStringLiteral("yyyy.MM.dd");
} // namespace

// The bill source reads day_, which is constructed after the CounterScreen base, so it must not be
// called during the base's construction.
ReceiptReprintScreen::ReceiptReprintScreen(AppContext& ctx, QWidget* parent)
    : CounterScreen(
          ctx, [this, &ctx](const QString& resident) { return paidBills(ctx.db, resident, day_); }, parent)
{
    setObjectName(QStringLiteral("dy_sfd_ls"));
    setWindowTitle(QStringLiteral("历史收费单打印窗口"));
    layout_->insertWidget(0, screenHeading(QStringLiteral("历史收费单打印"), this));

    daysCaption_ = new QLabel(QStringLiteral("交费日期"), this);
    daysCaption_->setObjectName(QStringLiteral("billDaysCaption"));
    days_ = new QComboBox(this);
    days_->setObjectName(QStringLiteral("billDays"));
    days_->setMinimumWidth(140);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(daysCaption_);
    dayRow->addWidget(days_);
    dayRow->addStretch(1);
    layout_->insertLayout(1, dayRow);
    addCounterButtons(
        this, layout_,
        {{"action", QStringLiteral("打  印"), [this] { printTicked(); }},
         {"exportButton", QStringLiteral("导出"),
          [this] {
              using K = SheetColumn::Kind;
              exportList(ctx_, this, QStringLiteral("历史收费单"),
                         modelSheet(QStringLiteral("历史收费单 ") + grid_->resident() + QLatin1Char(' ') +
                                        grid_->residentName() + QLatin1Char(' ') + days_->currentText(),
                                    grid_->bills(),
                                    {K::Text, K::Text, K::Number, K::Number, K::Number, K::Amount, K::Text, K::Code}));
          }}},
        QStringLiteral("取  消"));

    connect(grid_, &PayGrid::lookupStarted, this, &ReceiptReprintScreen::rebuildDays);
    connect(days_, &QComboBox::currentIndexChanged, this, &ReceiptReprintScreen::chooseDay);
    // The condition holds for 全部日期 (index 0) and for an empty picker (index -1).
    new Blinker(
        daysCaption_, [this] { return days_->currentIndex() <= 0; }, 0);
    if (parent)
        setGeometry(parent->geometry());
}

// Before each lookup: the bill dates of the resident the boxes name by number.
void ReceiptReprintScreen::rebuildDays()
{
    // A day left over from the previous resident would filter the new one's bills.
    day_.reset();
    // Clearing and filling change the current index; unblocked, that would run chooseDay() and
    // start a second lookup inside this one.
    const QSignalBlocker quiet(days_);
    days_->clear();
    const QString entry = grid_->entry().trimmed();
    // A shorter entry leaves the picker empty and no day set. From seven characters on, the
    // community goes in front: 01 and 0000012 make 010000012.
    if (entry.size() < 7)
        return;
    days_->addItem(kAllDays);
    for (const QDate& d : paidBillDays(ctx_.db, grid_->community().trimmed() + entry))
        days_->addItem(d.toString(kDayFormat));
}

void ReceiptReprintScreen::chooseDay(int index)
{
    // day_ is not cleared here, because the new lookup does that through rebuildDays().
    if (index <= 0) {
        grid_->lookUp();
        return;
    }
    // Parsed with the format that wrote the item. The bills are only reloaded, as a full lookup
    // would reset the day just chosen.
    day_ = QDate::fromString(days_->itemText(index), kDayFormat);
    grid_->reloadBills();
}

void ReceiptReprintScreen::printTicked()
{
    if (!permitted(ctx_, Permission::TakePayments, this) || !permitted(ctx_, Permission::PrintReceipts, this))
        return;
    const std::vector<BillRow> ticked = tickedOrSay();
    if (ticked.empty())
        return;
    const Money amount = grid_->subtotal();
    const MessageBox question{QStringLiteral("本次打印的收费金额为%1元 ! 确定要打印选定的%2项吗?")
                                  .arg(amount.roundedYuan())
                                  .arg(ticked.size()),
                              QStringLiteral("单据打印"), MessageBox::Icon::Information,
                              MessageBox::Yes | MessageBox::No, MessageBox::Yes};
    // Any answer but Yes also clears the lookup.
    if (ctx_.platform.message(this, question) != MessageBox::Yes) {
        grid_->clearLookup();
        return;
    }
    // Bills of a recorded payment print that payment's receipt again, each receipt once; bills
    // paid before records were kept print together as they always did.
    const QStringList receipts = receiptsOf(ctx_.db, ticked);
    QStringList recorded;
    std::vector<BillRow> unrecorded;
    // With two ticked bills of receipt A and one without a receipt, A is listed once and the third
    // bill goes to unrecorded.
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (receipts[qsizetype(i)].isEmpty())
            unrecorded.push_back(ticked[i]);
        else if (!recorded.contains(receipts[qsizetype(i)]))
            recorded << receipts[qsizetype(i)];
    }
    printRecorded(recorded, true);
    // The subtotal fits only when every ticked bill is unrecorded. With 50.00 on a recorded
    // receipt and 30.00 without one, this print must total 30.00, not 80.00.
    if (!unrecorded.empty())
        print(unrecorded, recorded.isEmpty() ? amount : tickedTotal(unrecorded));
}

} // namespace tv
