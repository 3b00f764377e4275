#include "counterscreen.h"

#include "paymenthistoryscreen.h"
#include "paymentrecord.h"
#include "receiptprint.h"

#include "masterdata/zhxz.h"
#include "platform/activationhook.h"
#include "platform/platform.h"
#include "shell/appcontext.h"
#include "shell/permission.h"
#include "store/database.h"
#include "store/storeerror.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

CounterScreen::CounterScreen(AppContext& ctx, PayGrid::BillSource source, QWidget* parent)
    : QDialog(parent), ctx_(ctx)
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
    if (const auto picked = picker_.returned(); picked && picked->size() == 9)
        grid_->showResident(*picked);
}

void CounterScreen::openPicker()
{
    Zhxz picker(ctx_, picker_, this);
    picker_.open(*hook_, picker);
}

void CounterScreen::addHistoryButton(QHBoxLayout* row)
{
    auto* history = new QPushButton(QStringLiteral("交费记录"), this);
    history->setObjectName(QStringLiteral("history"));
    history->setAutoDefault(false);
    history->setMinimumWidth(100);
    connect(history, &QPushButton::clicked, this, [this] {
        PaymentHistoryScreen screen(ctx_, this, grid_->resident());
        hook_->execChild(screen);
        grid_->reloadBills();
    });
    const int after = row->indexOf(findChild<QPushButton*>(QStringLiteral("action"))) + 1;
    row->insertSpacing(after, 30);
    row->insertWidget(after + 1, history);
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

void CounterScreen::payTicked()
{
    if (!permitted(ctx_, ctx_.login.wyjf, this))
        return;
    const std::vector<BillRow> ticked = tickedOrSay();
    if (ticked.empty())
        return;
    const Money amount = grid_->subtotal();
    const MessageBox confirm{QStringLiteral("本次收费金额为%1元 ! 确定要对选定的%2项交费吗?").arg(amount.roundedYuan()).arg(ticked.size()),
                             QStringLiteral("交费确认"), MessageBox::Icon::Warning, MessageBox::Ok | MessageBox::Cancel,
                             MessageBox::Ok};
    if (ctx_.platform.message(this, confirm) != MessageBox::Ok)
        return;

    payrecord::Paid paid;
    try {
        const auto done = payrecord::payBills(ctx_.db, {payrecord::operatorOf(ctx_.login), grid_->resident().left(2), grid_->resident(),
                                                        grid_->residentName(), ticked, amount},
                                              ctx_.platform.now(), ctx_.year1);
        if (const auto* refused = std::get_if<payrecord::PayRefusal>(&done)) {
            tell(refused->message);
            return;
        }
        paid = std::get<payrecord::Paid>(done);
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    if (paid.paid.empty()) {
        tell(QStringLiteral("没有单据被缴费,请重新查询!"));
        return;
    }
    if (!paid.refused.isEmpty())
        tell(QStringLiteral("以下单据未能缴费:\n") + paid.refused.join(QLatin1Char('\n')));

    const MessageBox question{QStringLiteral("缴费成功,是否打印单据？,"), QStringLiteral("单据打印"), MessageBox::Icon::Information,
                              MessageBox::Yes | MessageBox::No, MessageBox::Yes};
    if (ctx_.platform.message(this, question) != MessageBox::Yes) {
        grid_->clearLookup();
        return;
    }
    // The receipt covers the bills marked now; when some were refused, its total is theirs.
    print(paid.paid, paid.refused.isEmpty() ? amount : tickedTotal(paid.paid));
    // Once the preview has closed, the resident just paid is shown with what is still owed.
    grid_->reloadBills();
}

void CounterScreen::print(const std::vector<BillRow>& bills, Money total)
{
    try {
        printReceipt(ctx_, this, {bills, grid_->resident(), grid_->residentName(), grid_->address(), total});
    } catch (const StoreError& e) {
        tell(e.message());
    }
}

} // namespace tv
