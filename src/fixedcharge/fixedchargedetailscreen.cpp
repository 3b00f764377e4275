/*
 * Shows one resident's fixed item with its twelve months and lets the user collect payment for the
 * unpaid ones. The constructor reads the data once into opening_ and builds the boxes from it.
 * Each click goes to ticks_, which decides what is ticked, and showTicks copies that back to the
 * boxes and refreshes remark and amount. collectMonths then checks, asks, writes through collect
 * and opens quick payment. Because opening_ is never read again, the screen closes itself on its
 * second activation.
 */
#include "fixedchargedetailscreen.h"

#include "payment/quickpaymentscreen.h"
#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/storeerror.h"
#include "ui/formwidgets.h"
#include "ui/inputpatterns.h"
#include "ui/screenheading.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

using namespace fixedcharge;

namespace {

// A read-only box that shows one value of the opening.
QLineEdit* shown(const QString& text, QWidget* parent)
{
    QLineEdit* e = readOnlyBox("", parent);
    e->setText(text);
    return e;
}

} // namespace

// opening_ is read with zhbh1_ and xmbh_, and ticks_ is built from opening_. Members initialise in
// the order the class declares them, so that order has to stay the same as here.
FixedChargeDetailScreen::FixedChargeDetailScreen(AppContext& ctx, const QString& zhbh, const QString& xmbh,
                                                 QWidget* parent)
    : QDialog(parent), ctx_(ctx), zhbh1_(zhbh.trimmed()), xmbh_(xmbh.trimmed()),
      opening_(openDetail(ctx.db, zhbh1_, xmbh_)), ticks_(opening_.open)
{
    setObjectName(QStringLiteral("gdlmx"));
    setWindowTitle(QStringLiteral("固定类收费明细和收取"));
    setModal(false);
    // The dialog deletes itself when closed, so it has to be created with new, and no pointer to
    // it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("固定类收费明细及收取"), this));

    layout->addLayout(buildOpening());
    layout->addWidget(buildYear());
    layout->addLayout(buildCollection());
    layout->addLayout(buildLegend());

    // Runs after buildYear, which fills months_ and periods_. Once is enough, since no click
    // changes which months are open.
    for (int m = 1; m <= 12; ++m) {
        months_[std::size_t(m - 1)]->setEnabled(!ticks_.monthLocked(m));
        months_[std::size_t(m - 1)]->setStyleSheet(lookStyle(ticks_.monthLook(m)));
    }
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        periods_[i]->setEnabled(!ticks_.periodLocked(kPeriods[i]));
        periods_[i]->setStyleSheet(lookStyle(ticks_.periodLook(kPeriods[i])));
    }
    hook_ = new ActivationHook(this, [this] { onActive(); });
}

QLayout* FixedChargeDetailScreen::buildOpening()
{
    // A missing item or resident shows as empty texts and zero numbers; onActive reports it.
    const DetailItem item = opening_.item.value_or(DetailItem{});
    auto* itemGroup = new QGroupBox(QStringLiteral("当前项目"), this);
    auto* itemForm = new QFormLayout(itemGroup);
    itemForm->addRow(QStringLiteral("项目编号:"), shown(item.number, itemGroup));
    itemForm->addRow(QStringLiteral("收费名称:"), shown(item.name, itemGroup));
    itemForm->addRow(QStringLiteral("收费类别:"), shown(item.kind, itemGroup));
    auto* price = shown(item.price.toString(), itemGroup);
    price->setObjectName(QStringLiteral("itemPrice"));
    // Of the 7 places one is the point and two are decimals, which leaves 4 whole digits: 9999.99
    // at most.
    holdWhole(price, widest::decimal(4, 2)); // sfxm.金额单价 is N7.2
    itemForm->addRow(QStringLiteral("金额单价:"), price);
    itemForm->addRow(QStringLiteral("使用公式:"), shown(item.formula, itemGroup));

    const DetailResident resident = opening_.resident.value_or(DetailResident{});
    auto* residentGroup = new QGroupBox(QStringLiteral("住户"), this);
    auto* residentForm = new QFormLayout(residentGroup);
    residentForm->addRow(QStringLiteral("住户姓名:"), shown(resident.name, residentGroup));
    auto* address = shown(resident.address, residentGroup);
    address->setMinimumWidth(220);
    residentForm->addRow(QStringLiteral("住户地地址:"), address);
    auto* area = shown(resident.area.toString(), residentGroup);
    area->setObjectName(QStringLiteral("residentArea"));
    holdWhole(area, widest::decimal(4, 2)); // zhzl.建筑面积 is N7.2
    residentForm->addRow(QStringLiteral("建筑面积:"), area);
    auto* top = new QHBoxLayout;
    top->addWidget(itemGroup);
    top->addWidget(residentGroup);
    return top;
}

QWidget* FixedChargeDetailScreen::buildYear()
{
    auto* yearGroup = new QGroupBox(ctx_.year1 + QStringLiteral("年交费情况"), this);
    auto* grid = new QGridLayout(yearGroup);
    grid->addWidget(new QLabel(QStringLiteral("请选择："), yearGroup), 0, 0);
    for (int m = 1; m <= 12; ++m) {
        auto* box = new QCheckBox(monthCaption(m), yearGroup);
        box->setObjectName(QStringLiteral("month%1").arg(m));
        // clicked, unlike toggled, is not emitted by setChecked, so showTicks can set the boxes
        // without starting another round of clicks.
        connect(box, &QCheckBox::clicked, this, [this, m] { monthClicked(m); });
        // Six months to a row below the label: August, m = 8, lands in row 1 + 7 / 6 = 2, column 7
        // % 6 = 1.
        grid->addWidget(box, 1 + (m - 1) / 6, (m - 1) % 6);
        months_[std::size_t(m - 1)] = box;
    }
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        const Period p = kPeriods[i];
        auto* box = new QCheckBox(periodCaption(p), yearGroup);
        box->setObjectName(QStringLiteral("period%1").arg(i));
        connect(box, &QCheckBox::clicked, this, [this, p] { periodClicked(p); });
        grid->addWidget(box, 3, int(i));
        periods_[i] = box;
    }
    return yearGroup;
}

QLayout* FixedChargeDetailScreen::buildCollection()
{
    const DetailItem item = opening_.item.value_or(DetailItem{});
    auto* form = new QFormLayout;
    remark_ = new QLineEdit(this);
    remark_->setObjectName(QStringLiteral("remark"));
    // The unit price is the starting amount. Formulas for which collectionAmount returns nothing
    // keep it until the user types another; an unknown resident starts at zero.
    amount_ = new QLineEdit(opening_.resident ? item.price.toString() : Money().toString(), this);
    amount_->setObjectName(QStringLiteral("amount"));
    // 12 places less the point and two decimals leave 9 whole digits.
    acceptDecimal(amount_, 9, 2); // sfd.应交金额 is N12.2
    holdWhole(amount_, widest::decimal(9, 2));
    form->addRow(QStringLiteral("备注:"), remark_);
    form->addRow(QStringLiteral("收取费用:"), amount_);
    return form;
}

QLayout* FixedChargeDetailScreen::buildLegend()
{
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("说明："), this));
    // The legend takes its colours from lookStyle, as the boxes do, so the two cannot drift apart.
    for (const auto& [caption, look] :
         {std::pair{QStringLiteral("未交费"), BoxLook::Open}, std::pair{QStringLiteral("已交费"), BoxLook::Charged},
          std::pair{QStringLiteral("不可用"), BoxLook::Unavailable}}) {
        auto* l = new QLabel(QStringLiteral("■ ") + caption, this);
        l->setStyleSheet(lookStyle(look));
        legend->addWidget(l);
    }
    legend->addStretch();
    auto* collect = button("collect", QStringLiteral("对所选月份交费"), this);
    auto* back = button("back", QStringLiteral("返回查询窗口"), this);
    legend->addWidget(collect);
    legend->addWidget(back);
    connect(collect, &QPushButton::clicked, this, &FixedChargeDetailScreen::collectMonths);
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    return legend;
}

// The first activation reports failed lookups. A later one, such as the return from quick payment,
// closes the screen, whose months may be out of date by then.
void FixedChargeDetailScreen::onActive()
{
    if (++activations_ >= 2) {
        close();
        return;
    }
    // Each of the two lookups that fails says so.
    for (const bool missing : {!opening_.item, !opening_.resident})
        if (missing)
            ctx_.platform.inform(this, kDetailMissing, kDetailTitle);
}

void FixedChargeDetailScreen::monthClicked(int month) { showTicks(ticks_.clickMonth(month)); }

void FixedChargeDetailScreen::periodClicked(Period p) { showTicks(ticks_.clickPeriod(p)); }

// A check box has already toggled itself when its click arrives, so all boxes are set again from
// ticks_. That puts a refused click back to unticked and moves the tick between period boxes.
void FixedChargeDetailScreen::showTicks(bool rebuild)
{
    for (int m = 1; m <= 12; ++m)
        months_[std::size_t(m - 1)]->setChecked(ticks_.monthTicked(m));
    for (std::size_t i = 0; i < kPeriods.size(); ++i)
        periods_[i]->setChecked(ticks_.periodTicked(kPeriods[i]));
    // After a refused click the remark and amount stay as they are, including what the user typed;
    // an accepted click overwrites the remark.
    if (!rebuild)
        return;
    remark_->setText(collectionRemark(ctx_.year1, ticks_, opening_.item ? opening_.item->name : QString()));
    // Without an item there is no formula or price to work from, so the amount stays while the
    // remark is rebuilt with an empty name.
    if (!opening_.item)
        return;
    const std::optional<Decimal> area = opening_.resident ? std::optional(opening_.resident->area) : std::nullopt;
    // With formula B, a price of 12.50 and three ticked months the box gets 37.50. An empty result
    // keeps its text.
    if (const auto amount =
            collectionAmount(formulaOf(opening_.item->formula), opening_.item->price, ticks_.monthCount(), area))
        amount_->setText(amount->toString());
}

// Permission, form checks and confirmation come in this order, and each can end the collection
// before anything is written.
void FixedChargeDetailScreen::collectMonths()
{
    if (!permitted(ctx_, Permission::MakeFixedBills, this, u"系统提示"))
        return;
    // Text that does not parse becomes zero, which checkCollection refuses as a wrong amount.
    const Money amount = Money::parse(amount_->text().trimmed()).value_or(Money());
    const QString remark = remark_->text().trimmed();
    if (const auto refusal = checkCollection({ticks_.ticked(), remark, amount})) {
        ctx_.platform.inform(this, refusal->message, refusal->title);
        if (refusal->box == CollectionBox::Remark)
            remark_->setFocus();
        else if (refusal->box == CollectionBox::Amount)
            amount_->setFocus();
        return;
    }
    const DetailItem item = opening_.item.value_or(DetailItem{});
    const QString name = opening_.resident ? opening_.resident->name : QString();
    // Any answer but OK leaves the form as it was, so the user can correct it and try again.
    if (ctx_.platform.message(this, MessageBox{collectionQuestion(name, amount, item.name), kCollectionQuestionTitle,
                                               MessageBox::Icon::Warning, MessageBox::Ok | MessageBox::Cancel,
                                               MessageBox::Ok}) != MessageBox::Ok)
        return;
    try {
        // The stored numbers are passed on, not the texts on screen; collect finds the resident
        // and the month row from them.
        const auto out = collect(ctx_.db, {zhbh1_, xmbh_, item.name, item.price, amount, remark, ticks_.ticked()},
                                 ctx_.platform.today());
        // A refusal means a condition such as a month charged meanwhile, with nothing written. A
        // write that fails arrives as a StoreError below.
        if (const auto* refusal = std::get_if<CollectionRefusal>(&out)) {
            ctx_.platform.inform(this, refusal->message, refusal->title);
            return;
        }
        ctx_.platform.inform(this, std::get<Collected>(out).message);
    } catch (const StoreError& e) {
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        return;
    }
    // Reached only once collect has committed, so the new bill is already in sfd when quick
    // payment opens for this resident.
    QuickPaymentScreen payment(ctx_, zhbh1_, this);
    hook_->execChild(payment);
}

} // namespace tv
