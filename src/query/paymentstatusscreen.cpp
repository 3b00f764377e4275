/*
 * Lets the user pick a range of residents and a charge item, and shows page by page who in that
 * range still owes. Changes of range or item and each activation end in compute(), which stores
 * the filter in tj2_ and the result in status_, goes back to page 1 and calls showPage(). Turning
 * a page redraws from status_ without computing again. Printing and exporting make their own lists
 * from index_, open_ and tj2_. Before opening quick payment, openResident() remembers the
 * community, the item list and the item, so that onActive() can put them back.
 */
#include "paymentstatusscreen.h"

#include "arrearslist.h"
#include "reports/arrearslayout.h"

#include "payment/quickpaymentscreen.h"
#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "ui/formwidgets.h"
#include "ui/itemcombo.h"
#include "ui/listexport.h"
#include "ui/rangechoice.h"
#include "ui/screenheading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tv {

namespace {

// Four characters long like the item numbers: itemFilter() and compute() split an entry after its
// fourth character.
const QString kAllItemsNumber = QStringLiteral("0000");
const QString kAllItemsName = QStringLiteral("全部项目");
const QString kTitle = QStringLiteral("系统提示");
const QString kNoArrears = QStringLiteral("你选择的范围内无欠费数据!");
const QColor kOwes(255, 0, 0);
const QColor kPaid(0, 0, 255);

QLineEdit* countBox(const char* name, const QString& widest, QWidget* parent)
{
    QLineEdit* box = readOnlyBox(name, parent, Qt::NoFocus);
    box->setMaximumWidth(110);
    holdWhole(box, widest);
    return box;
}

} // namespace

PaymentStatusScreen::PaymentStatusScreen(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("chax"));
    setWindowTitle(QStringLiteral("收费情况浏览查询"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("收费情况浏览查询"), this));

    range_ = new RangeChoice(RangePolicy{}, this);
    range_->setMinimumHeight(170);
    connect(range_, &RangeChoice::chosen, this, &PaymentStatusScreen::onChosen);
    layout->addWidget(range_);

    layout->addLayout(buildConditions());

    QWidget* overview = buildResidentButtons();
    QWidget* counts = buildCounts();
    auto* middle = new QHBoxLayout;
    middle->addWidget(overview, 1);
    middle->addWidget(counts);
    layout->addLayout(middle, 1);

    layout->addLayout(buildActions());

    // Set up last, since onActive() works on the range choice, the item box and the count boxes
    // made above.
    hook_ = new ActivationHook(this, [this] { onActive(); });
}

QLayout* PaymentStatusScreen::buildConditions()
{
    // The item box: the entry "number + name" shown in the box, number and name in its list.
    items_ = new ItemCombo("itemChoice", this);
    connect(items_, &QComboBox::currentIndexChanged, this, &PaymentStatusScreen::onItemChosen);
    summary_ = readOnlyBox("summary", this, Qt::NoFocus);
    auto* conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("收费项目过滤："), this));
    conditions->addWidget(items_);
    conditions->addSpacing(20);
    conditions->addWidget(new QLabel(QStringLiteral("结果预览："), this));
    conditions->addWidget(summary_, 1);
    return conditions;
}

QWidget* PaymentStatusScreen::buildResidentButtons()
{
    auto* overview = new QGroupBox(QStringLiteral("交费情况一览"), this);
    auto* grid = new QGridLayout(overview);
    for (int i = 0; i < PaymentStatus::kPerPage; ++i) {
        QPushButton* b = button(qPrintable(QStringLiteral("resident%1").arg(i + 1)), QString(), overview);
        b->setMinimumWidth(130);
        keepPlaceWhenHidden(b); // the twenty places stay where they are
        // The button carries its place on the page, not a resident; openResident() finds the
        // resident in page_ at the time of the click.
        connect(b, &QPushButton::clicked, this, [this, i] { openResident(i); });
        // Five to a row: place 7 lands in row 1, column 2.
        grid->addWidget(b, i / 5, i % 5);
        residents_[std::size_t(i)] = b;
    }
    return overview;
}

QWidget* PaymentStatusScreen::buildCounts()
{
    auto* counts = new QGroupBox(QStringLiteral("小计"), this);
    auto* form = new QGridLayout(counts);
    unpaidOnPage_ = countBox("unpaidOnPage", widest::count, counts);
    paidOnPage_ = countBox("paidOnPage", widest::count, counts);
    residentCount_ = countBox("residentCount", widest::count, counts);
    arrearsCount_ = countBox("arrearsCount", widest::count, counts);
    paidCount_ = countBox("paidCount", widest::count, counts);
    arrearsTotal_ = countBox("arrearsTotal", widest::amount, counts);
    pageOfPages_ = countBox("pageOfPages", widest::page, counts);
    const std::pair<const char16_t*, QLineEdit*> rows[] = {
        {u"当前页未交费", unpaidOnPage_},  {u"当前页已交费", paidOnPage_}, {u"总户数", residentCount_},
        {u"总欠费户数", arrearsCount_},    {u"总已交费户数", paidCount_},  {u"欠费总额", arrearsTotal_},
        {u" 当前页/总页数", pageOfPages_},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        form->addWidget(new QLabel(QString::fromUtf16(rows[i].first), counts), i, 0);
        form->addWidget(rows[i].second, i, 1);
    }
    return counts;
}

QLayout* PaymentStatusScreen::buildActions()
{
    previous_ = button("previousPage", QStringLiteral("上一页"), this);
    next_ = button("nextPage", QStringLiteral("下一页"), this);
    QPushButton* print = button("printArrears", QStringLiteral("打印欠费住户"), this);
    byHousehold_ = new QCheckBox(QStringLiteral("按户汇总"), this);
    byHousehold_->setObjectName(QStringLiteral("byHousehold"));
    // Asks for Households::All, where the arrears lists leave that argument out; the range and the
    // filter are read when the function runs, not when the button is made.
    QPushButton* exportRange = makeExportButton(ctx_, this, QStringLiteral("收费情况浏览查询"), [this] {
        return householdSheet(QStringLiteral("收费情况浏览查询 范围：") + summary_->text().trimmed(),
                              householdArrears(ctx_.db, *index_, *open_, range_->selection(), tj2_, Households::All));
    });
    QPushButton* exportArrears = button("exportArrears", QStringLiteral("导出欠费住户"), this);
    connect(exportArrears, &QPushButton::clicked, this, &PaymentStatusScreen::exportArrears);
    QPushButton* close = button("close", QStringLiteral("关 闭"), this);
    connect(previous_, &QPushButton::clicked, this, [this] { turnPage(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { turnPage(+1); });
    connect(print, &QPushButton::clicked, this, &PaymentStatusScreen::printArrears);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    for (QPushButton* b : {previous_, next_, exportRange})
        actions->addWidget(b);
    actions->addWidget(byHousehold_);
    for (QPushButton* b : {print, exportArrears, close})
        actions->addWidget(b);
    return actions;
}

PaymentStatusScreen::~PaymentStatusScreen() = default;

// The open bills and the residents are read again and the lists shown unnarrowed; after quick
// payment the remembered community and item are chosen again and the counts computed anew.
// At opening the login community is chosen and the item list holds the items of every community.
void PaymentStatusScreen::onActive()
{
    const bool opening = !index_;
    // Saved before range_ gets the new index, so the four levels can be chosen again in it.
    const RangeSelection before = opening ? RangeSelection{} : range_->selection();
    // Replacing the pointer destroys the index range_ was last given, so each path below calls
    // setIndex() before anything else on range_.
    index_ = std::make_unique<RangeIndex>(ctx_.db);
    open_ = std::make_unique<OpenArrears>(ctx_.db);
    if (opening) {
        range_->setIndex(*index_);
        range_->choose(RangeLevel::Community, ctx_.login.xqh);
        // Comes after choose(): a chosen signal for the community fills the box with that
        // community's items, and the opening list has to replace them.
        fillItems(itemChoices(ctx_.db, std::nullopt));
        range_->showUnnarrowedLists();
        compute();
        return;
    }
    {
        // Without the blocker a chosen signal for the community would run onChosen(), which
        // refills the item box and so could lose the item in use, and compute() would run for
        // half-restored ranges.
        const QSignalBlocker quiet(range_);
        range_->setIndex(*index_);
        if (!remembered_) {
            range_->choose(RangeLevel::Community, before.community);
            range_->choose(RangeLevel::Building, before.building);
            range_->choose(RangeLevel::Unit, before.unit);
            range_->choose(RangeLevel::Room, before.room);
        }
    }
    if (remembered_) {
        // Only the community is put back here; building, unit and room are not among the
        // remembered values.
        range_->choose(RangeLevel::Community, rememberedCommunity_);
        // The item list as it was: under "00全部小区" the item came from the opening list.
        fillItems(rememberedItems_);
        // The signal is blocked because compute() follows in any case. findText() gives -1 for an
        // entry that is gone, which max() turns into 0, the row for all items.
        const QSignalBlocker quiet(items_);
        items_->setCurrentIndex(std::max(items_->findText(rememberedItem_), 0));
    }
    range_->showUnnarrowedLists();
    compute();
}

void PaymentStatusScreen::onChosen(RangeLevel level)
{
    // With no community entry chosen the box keeps just the row for all items. A change of
    // building, unit or room leaves the items alone.
    if (level == RangeLevel::Community) {
        const RangeItem* c = range_->chosenItem(RangeLevel::Community);
        fillItems(c ? itemChoices(ctx_.db, c->value) : std::vector<ItemChoice>{});
    }
    compute();
}

void PaymentStatusScreen::fillItems(const std::vector<ItemChoice>& items)
{
    itemList_ = items;
    // This row comes first so that onActive() can fall back on index 0.
    std::vector<ItemCombo::Row> rows{{kAllItemsNumber + kAllItemsName, kAllItemsNumber, kAllItemsName}};
    for (const ItemChoice& i : items)
        rows.push_back({i.number + i.name, i.number, i.name});
    items_->setRows(rows);
}

void PaymentStatusScreen::onItemChosen(int) { compute(); }

ItemFilter PaymentStatusScreen::itemFilter() const
{
    // "0003水费" gives the filter "0003", and "0000全部项目" gives none. An empty box also has to give
    // none, since ItemCondition would let an empty item number match no bill.
    const QString number = items_->currentText().left(4);
    if (items_->currentText().isEmpty() || number == kAllItemsNumber)
        return std::nullopt;
    return number;
}

QString PaymentStatusScreen::itemText() const { return items_->currentText().trimmed(); }

void PaymentStatusScreen::compute()
{
    // The boxes can signal a change before the first activation, when there is no index yet.
    if (!index_)
        return;
    // Stored, so that clicks, printing and exporting use the filter behind the counts on screen.
    tj2_ = itemFilter();
    status_ = paymentStatus(*index_, *open_, range_->selection(), tj2_);
    // A new result may have fewer pages than the page shown, so it starts from the first.
    dqy_ = 1;
    residentCount_->setText(QString::number(status_.countZh()));
    arrearsCount_->setText(QString::number(status_.zqf));
    paidCount_->setText(QString::number(status_.zyjf()));
    arrearsTotal_->setText(status_.arrearsText());
    QStringList parts;
    for (RangeLevel level : {RangeLevel::Community, RangeLevel::Building, RangeLevel::Unit, RangeLevel::Room})
        parts << range_->entry(level).trimmed();
    // Cuts the number off: "0003水费" adds "水费". A level without text still adds an empty part, so
    // the summary can hold extra spaces and is trimmed where it becomes a title.
    parts << itemText().mid(4).trimmed();
    summary_->setText(parts.join(u' '));
    showPage();
}

void PaymentStatusScreen::showPage()
{
    page_ = statusPage(status_, *index_, dqy_);
    for (std::size_t i = 0; i < residents_.size(); ++i) {
        QPushButton* b = residents_[i];
        // Places past the last resident are hidden, so a click cannot hand openResident() an index
        // beyond page_.buttons.
        b->setVisible(i < page_.buttons.size());
        if (i >= page_.buttons.size())
            continue;
        const StatusPage::Button& r = page_.buttons[i];
        b->setText(r.caption);
        // QColor::name() gives the "#rrggbb" form a style sheet takes, so red becomes "color:
        // #ff0000;".
        b->setStyleSheet(QStringLiteral("color: %1;").arg((r.owes ? kOwes : kPaid).name()));
    }
    unpaidOnPage_->setText(QString::number(page_.wjf));
    paidOnPage_->setText(QString::number(page_.yjf));
    pageOfPages_->setText(page_.pageText());
    previous_->setEnabled(page_.previousEnabled());
    next_->setEnabled(page_.nextEnabled());
}

void PaymentStatusScreen::turnPage(int step)
{
    const int to = dqy_ + step;
    // For an empty range pages() is 0, so no step gets through.
    if (to < 1 || to > status_.pages())
        return;
    dqy_ = to;
    showPage();
}

void PaymentStatusScreen::openResident(int i)
{
    const StatusPage::Button& r = page_.buttons[std::size_t(i)];
    // tj2_ has to be tested first, because the look-up below dereferences it.
    if (!tj2_) {
        ctx_.platform.inform(this, QStringLiteral("请先选择收费项目后再执行本操作! "), kTitle);
        items_->setFocus();
        return;
    }
    const QString item = itemText();
    // A number with no row in sfxm is not treated as fixed and goes on to the next check.
    if (const std::optional<ItemChoice> found = itemByNumber(ctx_.db, *tj2_); found && found->fixed) {
        ctx_.platform.inform(this,
                             QStringLiteral("\n") + item +
                                 QStringLiteral("是固定类收费,若要查看固定类收费情况\n请使用") +
                                 QStringLiteral("\"固定类收费预览\"功能!"),
                             kTitle);
        return;
    }
    if (!r.owes) {
        ctx_.platform.inform(this, QStringLiteral("\n该住户的") + item + QStringLiteral("已交清! "), kTitle);
        return;
    }
    // Set before the payment screen runs, because onActive() reads these values when this screen
    // becomes active again. The entry is remembered by its text, which findText() uses to find it
    // in the refilled box.
    remembered_ = true;
    const RangeItem* c = range_->chosenItem(RangeLevel::Community);
    rememberedCommunity_ = c ? std::optional<QString>(c->value) : std::nullopt;
    rememberedItems_ = itemList_;
    rememberedItem_ = items_->currentText();
    // The resident's own number: right under "00全部小区" and for any numbering.
    QuickPaymentScreen payment(ctx_, r.number, this);
    hook_->execChild(payment);
}

// The arrears list per bill, or by household when "按户汇总" is ticked.
void PaymentStatusScreen::printArrears()
{
    const QString fw = summary_->text().trimmed();
    const QDate today = ctx_.platform.today();
    if (byHousehold_->isChecked()) {
        std::vector<HouseholdArrearsRow> lines = householdArrears(ctx_.db, *index_, *open_, range_->selection(), tj2_);
        // Tested before the preview, as the rows are moved into the layout there; hook_->fire() is
        // not reached in that case.
        if (lines.empty()) {
            ctx_.platform.inform(this, kNoArrears);
            return;
        }
        reports::preview(ctx_.platform, this, QStringLiteral("欠费住户清单(按户汇总)"),
                         householdArrearsLayout(std::move(lines), fw, today));
    } else {
        std::vector<ArrearsRow> rows = arrearsList(ctx_.db, *index_, *open_, range_->selection(), tj2_);
        if (rows.empty()) {
            ctx_.platform.inform(this, kNoArrears);
            return;
        }
        reports::preview(ctx_.platform, this, QStringLiteral("欠费住户清单"),
                         arrearsLayout(std::move(rows), fw, today));
    }
    hook_->fire();
}

// The list is made behind the busy dialog: every community's open bills take a while.
void PaymentStatusScreen::exportArrears()
{
    // zqf from the last compute() answers this without making the list.
    if (status_.zqf == 0) {
        ctx_.platform.inform(this, kNoArrears);
        return;
    }
    const QString name =
        byHousehold_->isChecked() ? QStringLiteral("欠费住户清单(按户汇总)") : QStringLiteral("欠费住户清单");
    const QString title = name + QStringLiteral(" 范围：") + summary_->text().trimmed();
    // The title, the tick, the range and the filter are copied now, so later changes on the screen
    // do not alter the list; index_ and open_ are read through the dialog when the function runs.
    exportList(ctx_, this, name,
               std::function<Sheet()>(
                   [this, title, households = byHousehold_->isChecked(), selection = range_->selection(), item = tj2_] {
                       return households
                                  ? householdSheet(title, householdArrears(ctx_.db, *index_, *open_, selection, item))
                                  : arrearsSheet(title, arrearsList(ctx_.db, *index_, *open_, selection, item));
                   }));
}

} // namespace tv
