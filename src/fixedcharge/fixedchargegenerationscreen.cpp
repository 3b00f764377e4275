/*
 * Lets the operator pick a range of residents, one fixed item and some months, and writes the
 * bills for them. Activation loads a fresh index_, which feeds the range lists; the chosen
 * community decides the items, and the chosen room decides which months can be ticked. A month
 * click or an item change runs quote(), which turns ticks, unit price and mj_ into amount, remark
 * and preview. generateBills() then reads those boxes back, so what stands on screen is what gets
 * checked and billed. A single resulting bill can lead straight into quick payment.
 */
#include "fixedchargegenerationscreen.h"

#include "detailticks.h"
#include "generation.h"

#include "masterdata/monthrows.h"
#include "payment/quickpaymentscreen.h"
#include "platform/activationhook.h"
#include "platform/busydialog.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/database.h"
#include "store/keys.h"
#include "store/storeerror.h"
#include "ui/blinker.h"
#include "ui/formwidgets.h"
#include "ui/inputpatterns.h"
#include "ui/itemcombo.h"
#include "ui/rangechoice.h"
#include "ui/screenheading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tv {

using namespace fixedcharge;

namespace {

const QString kNoItems = QStringLiteral("无收费项目");
const QString kOpeningPreview = QStringLiteral("全部小区 全部栋 全部单元 全部住户");

// Rooms are listed per resident, and a room entry joins the room value, "号" and the resident's
// name, so 101 reads "101号" followed by the name. The other levels keep the standard entry. These
// entries are also the text that rangeText() puts in the preview.
RangePolicy generationPolicy()
{
    RangePolicy p;
    p.rooms = RangeIndex::Rooms::PerResident;
    p.roomNames = true;
    p.entry = [](RangeLevel level, const RangeItem& item) {
        return level == RangeLevel::Room ? item.value + QStringLiteral("号") + item.name
                                         : RangePolicy::standardEntry(level, item);
    };
    return p;
}

} // namespace

// Builds the widgets without reading the database; the lists stay empty until the hook calls
// onActive(). The blinker's condition calls item(), which reads items_, so it is created after
// buildItem().
FixedChargeGenerationScreen::FixedChargeGenerationScreen(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("gdlsf"));
    setWindowTitle(QStringLiteral("固定类收费生成"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("固定类收费"), this));
    buildRange(layout);
    layout->addLayout(buildItem());
    layout->addLayout(buildMonths());
    layout->addLayout(buildRemarkRow());

    new Blinker(itemPrompt_, [this] { return item() == nullptr; });
    hook_ = new ActivationHook(this, [this] { onActive(); });
}

void FixedChargeGenerationScreen::buildRange(QVBoxLayout* layout)
{
    layout->addWidget(new QLabel(QStringLiteral("请选择收费范围"), this));
    range_ = new RangeChoice(generationPolicy(), this);
    range_->setMinimumHeight(170);
    connect(range_, &RangeChoice::chosen, this, &FixedChargeGenerationScreen::onChosen);
    layout->addWidget(range_);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(new QLabel(QStringLiteral("范围预览"), this));
    preview_ = readOnlyBox("preview", this);
    previewRow->addWidget(preview_);
    layout->addLayout(previewRow);
}

QLayout* FixedChargeGenerationScreen::buildItem()
{
    auto* itemGrid = new QGridLayout;
    itemPrompt_ = new QLabel(QStringLiteral("请选择收费项目:"), this);
    itemPrompt_->setObjectName(QStringLiteral("itemPrompt"));
    items_ = new ItemCombo("items", this);
    // This signal also fires when code moves the index, not just on a user's choice, which is why
    // fillItems() blocks it while it restores the row.
    connect(items_, &QComboBox::currentIndexChanged, this, &FixedChargeGenerationScreen::onItemChosen);
    itemGrid->addWidget(itemPrompt_, 0, 0);
    itemGrid->addWidget(items_, 0, 1, 1, 3);
    // A label goes in the given column and its box in the next, so columns 0 and 2 hold labels, 1
    // and 3 boxes.
    const auto labelled = [&](int row, int col, const QString& label, QWidget* box) {
        itemGrid->addWidget(new QLabel(label, this), row, col);
        itemGrid->addWidget(box, row, col + 1);
    };
    number_ = readOnlyBox("itemNumber", this);
    name_ = readOnlyBox("itemName", this);
    cycle_ = readOnlyBox("itemCycle", this);
    formula_ = readOnlyBox("itemFormula", this);
    labelled(1, 0, QStringLiteral("项目编号"), number_);
    labelled(1, 2, QStringLiteral("收费名称"), name_);
    labelled(2, 0, QStringLiteral("收费周期"), cycle_);
    labelled(2, 2, QStringLiteral("使用公式"), formula_);
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("itemNotes"));
    notes_->setReadOnly(true);
    notes_->setMaximumHeight(50);
    labelled(3, 0, QStringLiteral("其它说明"), notes_);
    price_ = new QLineEdit(Money().toString(), this);
    price_->setObjectName(QStringLiteral("price"));
    actual_ = new QLineEdit(Money().toString(), this);
    actual_->setObjectName(QStringLiteral("actual"));
    // Kept as a member, unlike the other labels, because quote() shows and hides it together with
    // actual_.
    actualLabel_ = new QLabel(QStringLiteral("实收"), this);
    labelled(4, 0, QStringLiteral("金额单价"), price_);
    itemGrid->addWidget(actualLabel_, 4, 2);
    itemGrid->addWidget(actual_, 4, 3);
    acceptDecimal(price_, 7, 2, true);  // sfd.单价 is N10.2; a negative price is refused at "确定"
    acceptDecimal(actual_, 9, 2, true); // sfd.应交金额 is N12.2; a negative amount is refused at "确定"
    holdWhole(price_, widest::decimal(7, 2, true));
    holdWhole(actual_, widest::decimal(9, 2, true));
    // textEdited reports typing but not setText(), so the values written by onItemChosen() and
    // quote() do not replace the quoted preview with the priced one.
    connect(price_, &QLineEdit::textEdited, this, &FixedChargeGenerationScreen::showPricedPreview);
    connect(actual_, &QLineEdit::textEdited, this, &FixedChargeGenerationScreen::showPricedPreview);
    return itemGrid;
}

QLayout* FixedChargeGenerationScreen::buildMonths()
{
    auto* monthGrid = new QGridLayout;
    monthGrid->addWidget(new QLabel(QStringLiteral("请选择时间"), this), 0, 0);
    for (int m = 1; m <= 12; ++m) {
        auto* box = new QCheckBox(monthCaption(m), this);
        box->setObjectName(QStringLiteral("month%1").arg(m));
        // clicked is not emitted by setChecked(), so refreshMonths() can clear the twelve boxes
        // without twelve quotes.
        connect(box, &QCheckBox::clicked, this, &FixedChargeGenerationScreen::quote);
        // Two rows of six below the heading: month 8 gives row 1 + 7 / 6 = 2 and column 7 % 6 = 1.
        monthGrid->addWidget(box, 1 + (m - 1) / 6, (m - 1) % 6, Qt::AlignLeft); // as wide as its caption
        months_[std::size_t(m - 1)] = box;
    }
    auto* legend = new QHBoxLayout;
    // The swatches take their colours from the same lookStyle() that refreshMonths() uses, so
    // legend and boxes stay in step.
    for (const auto& [caption, look] :
         {std::pair{QStringLiteral("已交费"), BoxLook::Charged}, std::pair{QStringLiteral("未交费"), BoxLook::Open}}) {
        auto* swatch = new QLabel(QStringLiteral("■"), this);
        swatch->setStyleSheet(lookStyle(look));
        legend->addWidget(swatch);
        legend->addWidget(new QLabel(caption, this));
        legend->addSpacing(24);
    }
    legend->addStretch();
    monthGrid->addLayout(legend, 3, 0, 1, 6);
    return monthGrid;
}

QLayout* FixedChargeGenerationScreen::buildRemarkRow()
{
    auto* remarkRow = new QHBoxLayout;
    remarkRow->addWidget(new QLabel(QStringLiteral("收费单据备注"), this));
    remark_ = new QLineEdit(this);
    remark_->setObjectName(QStringLiteral("remark"));
    remarkRow->addWidget(remark_);
    auto* ok = button("generate", QStringLiteral("确定"), this);
    auto* cancel = button("cancel", QStringLiteral("取消"), this);
    remarkRow->addWidget(ok);
    remarkRow->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &FixedChargeGenerationScreen::generateBills);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return remarkRow;
}

FixedChargeGenerationScreen::~FixedChargeGenerationScreen() = default;

// Lists reloaded without narrowing, the chosen entries kept, the items of the chosen community,
// the remark as last built, the month boxes of the chosen room.
void FixedChargeGenerationScreen::onActive()
{
    // index_ is null just until the first activation, which makes it the mark of the opening.
    const bool opening = !index_;
    // Read before setIndex() replaces the lists, so that the same entries can be chosen again
    // afterwards.
    const RangeSelection before = opening ? RangeSelection{} : range_->selection();
    // Read anew on each activation, so that changes made in the meantime show up. refreshMonths()
    // and generate() use this same index.
    index_ = std::make_unique<RangeIndex>(ctx_.db);
    {
        // Without the block, a chosen signal could run onChosen() while the lists are half
        // restored; the steps below do that work once.
        const QSignalBlocker quiet(range_);
        range_->setIndex(*index_);
        range_->choose(before);
    }
    range_->showUnnarrowedLists();
    fillItems();
    // Must follow fillItems(): with no item chosen yet, that call ends in onItemChosen(), which
    // writes its own range text to the preview.
    if (opening)
        preview_->setText(kOpeningPreview);
    // bzsm_ holds the remark of the last quote, so anything typed over it since then is dropped
    // here.
    remark_->setText(bzsm_);
    refreshMonths();
}

// A new community changes the item list, so the items are filled before item() is asked. If the
// item survives, the preview shows it with the price in the box; otherwise it shows the bare
// range. The months are refreshed at every level, since leaving or choosing a room switches
// between range and single-resident mode.
void FixedChargeGenerationScreen::onChosen(RangeLevel level)
{
    if (level == RangeLevel::Community) {
        fillItems();
        if (item())
            showPricedPreview();
        else
            preview_->setText(rangeText());
    } else {
        preview_->setText(rangeText());
    }
    refreshMonths();
}

// The items of the chosen community. An item still among them stays chosen with its boxes as
// they are; otherwise none is chosen (or "无收费项目" when there is none) and the boxes follow.
void FixedChargeGenerationScreen::fillItems()
{
    // Copied as text because item() points into itemList_, which the next lines replace.
    const QString kept = item() ? item()->number : QString();
    const std::optional<QString> community = range_->selection().community;
    itemList_ = fixedItems(ctx_.db, community, ItemOrder::ByName);
    std::vector<ItemCombo::Row> rows;
    int chosen = -1;
    for (const FixedItemInfo& i : itemList_) {
        if (!kept.isEmpty() && i.number == kept)
            chosen = int(rows.size());
        rows.push_back({i.number, i.number, i.name});
    }
    // The placeholder is a row without an item behind it: itemList_ stays empty, so item() finds 0
    // < 0 false and returns null although row 0 is chosen.
    if (itemList_.empty()) {
        rows.push_back({kNoItems, QString(), kNoItems});
        chosen = 0;
    }
    items_->setRows(rows);
    {
        // Keeps a surviving item from passing through onItemChosen(), which would overwrite a
        // price the operator has typed.
        const QSignalBlocker quiet(items_);
        items_->setCurrentIndex(chosen);
    }
    if (!item()) // the item chosen before is gone
        onItemChosen();
}

// Relies on row n of the combo being itemList_[n], so both must be filled in the same order.
// Returns null for row -1 and for the placeholder row. The pointer holds until fillItems() next
// replaces the list.
const FixedItemInfo* FixedChargeGenerationScreen::item() const
{
    const int row = items_->currentIndex();
    return row >= 0 && std::size_t(row) < itemList_.size() ? &itemList_[std::size_t(row)] : nullptr;
}

// Shows the item's fields, or those of an empty FixedItemInfo when none is chosen, which clears
// the boxes. The order matters: quote() reads the price box, the ticks and mj_, so the price is
// set and the months refreshed first.
void FixedChargeGenerationScreen::onItemChosen()
{
    const FixedItemInfo* i = item();
    const FixedItemInfo none;
    const FixedItemInfo& shown = i ? *i : none;
    number_->setText(shown.number);
    name_->setText(shown.name);
    cycle_->setText(shown.cycle);
    formula_->setText(shown.formula);
    notes_->setPlainText(shown.notes);
    price_->setText(shown.price.toString());
    refreshMonths();
    if (i)
        quote();
    else
        preview_->setText(rangeText());
}

void FixedChargeGenerationScreen::refreshMonths()
{
    // A room chosen is one resident, whatever the levels above: with one of them at its "all"
    // entry the number names nobody, and every month stays locked.
    const RangeSelection s = range_->selection();
    const bool single = s.room.has_value();
    // mj_ ends in one of three states: none in range mode, a default Decimal when a room is chosen
    // but its resident is not found, and otherwise the resident's floor area.
    mj_.reset();
    std::optional<std::uint32_t> row;
    MonthRows rows(ctx_.db);
    if (single) {
        mj_ = Decimal();
        if (s.community && s.building && s.unit) {
            const QString resident = keys::residentNumber(*s.community, *s.building, *s.unit, *s.room);
            if (const FixedItemInfo* i = item())
                row = rows.find(resident, i->number);
            // The area is looked up apart from the month row, so it is known even when the
            // resident has no row for this item.
            const Table& zhzl = index_->residents();
            if (const auto found = zhzl.index({u"住户编号"}).first({resident}))
                mj_ = zhzl.at(*found).number(zhzl.field(u"建筑面积"));
        }
    }
    // In range mode the twelve months are enabled and unstyled. For one resident a month opens
    // when its field equals kUnpaid: if just March does, box 3 is enabled in the open colour and
    // the other eleven are locked in the charged one. With no item or no month row, row is empty
    // and the twelve stay locked. Earlier ticks are dropped in either mode.
    for (int m = 1; m <= 12; ++m) {
        QCheckBox* box = months_[std::size_t(m - 1)];
        box->setChecked(false);
        const bool open = !single || (row && rows.table().at(*row).text(rows.monthField(m)) == MonthRows::kUnpaid);
        box->setEnabled(open);
        box->setStyleSheet(!single ? QString() : lookStyle(open ? BoxLook::Open : BoxLook::Charged));
    }
}

// Bit 0 is January, so a tick on March sets bit 2.
Months FixedChargeGenerationScreen::ticked() const
{
    Months m;
    for (int i = 0; i < 12; ++i)
        m.set(std::size_t(i), months_[std::size_t(i)]->isChecked());
    return m;
}

// Empty or unreadable text counts as Money(), so callers get a value while the operator is still
// typing.
Money FixedChargeGenerationScreen::boxMoney(const QLineEdit* box) const
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

// Recomputes amount, remark and preview from the ticks and the unit price, replacing an amount or
// remark typed by hand. Any month click ends here, so manual corrections have to come after the
// last tick.
void FixedChargeGenerationScreen::quote()
{
    // Without an item: no name, no formula, and the cleared unit price.
    const FixedItemInfo* i = item();
    const QString name = i ? i->name : QString();
    const Quote q =
        quoteFor(ctx_.year1, ticked(), name, i ? formulaOf(i->formula) : Formula::Other, boxMoney(price_), mj_);
    // Unchanged leaves the amount box visible or hidden as the previous quote left it.
    if (q.actualBox != Quote::ActualBox::Unchanged) {
        actual_->setVisible(q.actualBox == Quote::ActualBox::Shown);
        actualLabel_->setVisible(q.actualBox == Quote::ActualBox::Shown);
    }
    actual_->setText(q.actual.toString());
    // Remembered so that onActive() can put the remark back after a return to this window.
    bzsm_ = q.remark;
    remark_->setText(q.remark);
    preview_->setText(i ? quotedPreview(rangeText(), q, name) : rangeText());
}

// Does nothing without an item, leaving the preview as it stands.
void FixedChargeGenerationScreen::showPricedPreview()
{
    if (const FixedItemInfo* i = item())
        preview_->setText(pricedPreview(rangeText(), boxMoney(price_), i->name));
}

QString FixedChargeGenerationScreen::rangeText() const
{
    QStringList parts;
    for (RangeLevel level : {RangeLevel::Community, RangeLevel::Building, RangeLevel::Unit, RangeLevel::Room})
        parts << range_->entry(level);
    return parts.join(QLatin1Char(' '));
}

// Runs in fixed order: permission, form check, confirmation, generation, then the way on to
// payment. Each of the first three can end it before anything is written.
void FixedChargeGenerationScreen::generateBills()
{
    if (!permitted(ctx_, Permission::MakeFixedBills, this))
        return;
    const FixedItemInfo* i = item();
    // Built even without an item; the first field tells checkGeneration() so, and the name and
    // formula get neutral values.
    const GenerationForm form{i != nullptr,
                              i ? i->name : QString(),
                              boxMoney(price_),
                              preview_->text(),
                              remark_->text(),
                              ticked(),
                              i ? formulaOf(i->formula) : Formula::Other,
                              boxMoney(actual_)};
    // A refusal puts the focus on the box it names; for any other value the focus stays put.
    if (const auto refusal = checkGeneration(form)) {
        ctx_.platform.inform(this, refusal->message, refusal->title);
        if (refusal->box == GenerationBox::Item)
            items_->setFocus();
        else if (refusal->box == GenerationBox::Actual)
            actual_->setFocus();
        else if (refusal->box == GenerationBox::Preview)
            preview_->setFocus();
        else if (refusal->box == GenerationBox::Remark)
            remark_->setFocus();
        return;
    }
    if (ctx_.platform.message(this, MessageBox{kGenerationQuestion, kGenerationQuestionTitle, MessageBox::Icon::Warning,
                                               MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok}) != MessageBox::Ok)
        return;
    // i is dereferenced from here on, which relies on checkGeneration() having refused a form
    // without an item.
    const GenerationRun run{range_->selection(),       i->number,        i->name,
                            formulaOf(i->formula),     boxMoney(price_), boxMoney(actual_),
                            remark_->text().trimmed(), ticked()};
    const QDate today = ctx_.platform.today();
    // Holds a refusal text or the result. generate() fills it from within runBusy(), and the
    // lambdas capture locals by reference, so the work must be finished when runBusy() returns.
    std::variant<QString, GenerationResult> out;
    BusyProgress progress;
    const auto step = [&progress](int done, int total) {
        progress.total = total;
        progress.done = done;
    };
    GenerationResult result;
    try {
        runBusy(
            this, QStringLiteral("正在生成收费单据,请稍候……"),
            [&] { out = generate(ctx_.db, *index_, run, today, ctx_.year1, step); }, &progress);
        // A refusal text and a StoreError both end the method here, with the ticks and boxes left
        // as entered.
        if (const auto* refusal = std::get_if<QString>(&out)) {
            ctx_.platform.inform(this, *refusal);
            return;
        }
        result = std::get<GenerationResult>(out);
    } catch (const StoreError& e) {
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        return;
    }
    if (result.areaAmount)
        actual_->setText(result.areaAmount->toString()); // the last resident's amount by area
    ctx_.platform.inform(this, generationMessage(result.count));
    // Payment is offered for exactly one bill, because onlyResident names a single resident.
    if (result.count != 1)
        return;
    if (ctx_.platform.message(this, MessageBox{kQuickPaymentQuestion, QStringLiteral("系统提示"),
                                               MessageBox::Icon::Information, MessageBox::Yes | MessageBox::No,
                                               MessageBox::Yes}) == MessageBox::Yes) {
        // The payment window lives on the stack and is run through the hook, so it is gone when
        // this block ends.
        QuickPaymentScreen payment(ctx_, result.onlyResident, this);
        hook_->execChild(payment);
    } else {
        // No child window was opened, so the refresh is called directly: it reads the lists again,
        // clears the ticks and locks the months just billed.
        onActive();
    }
}

} // namespace tv
