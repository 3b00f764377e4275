/*
 * Shows how the residents of a range stand with one fixed item, as pages of coloured buttons with
 * counts, and opens a resident's detail on a click. Range and item choices meet in compute(),
 * which builds overview_; showPage() then draws its current page, and the paging buttons just move
 * within it. shown_ ties each button position to the resident it displays. Before a detail opens,
 * the community and item are remembered, and onActive() uses them to rebuild the view on return.
 * Printing and exporting take a separate path through withListing(), which works from the current
 * selection and not from the page.
 */
#include "fixedchargeoverviewscreen.h"

#include "fixedchargedetailscreen.h"
#include "listinglines.h"

#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/storeerror.h"
#include "ui/blinker.h"
#include "ui/formwidgets.h"
#include "ui/listexport.h"
#include "ui/rangechoice.h"
#include "ui/screenheading.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tv {

using namespace fixedcharge;

namespace {

// The leading digits match the layout of real entries: compute() takes the first two characters of
// a community entry as its code, and rangeLine() skips the first four of an item entry.
const QString kChooseCommunity = QStringLiteral("00请选择小区");
// Compared as a whole string in itemChosen() and openResident(), so the entry added by fillItems()
// must be this same constant.
const QString kChooseItem = QStringLiteral("0000请选择项目");
const QString kTitle = QStringLiteral("系统提示");

RangePolicy overviewPolicy()
{
    RangePolicy p;
    p.allCommunities = kChooseCommunity;
    p.communityClickChoosesAgain = true; // every click on a community row recomputes
    return p;
}

} // namespace

// Builds the widgets without reading the database; the first onActive() loads the index and
// chooses the community. The blinker's condition reads items_, which buildRange() creates, so it
// comes after the layout.
FixedChargeOverviewScreen::FixedChargeOverviewScreen(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("gdlyl"));
    setWindowTitle(QStringLiteral("固定类收费预览收取"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("固定类收费预览及收取"), this));
    layout->addWidget(buildRange());
    layout->addWidget(buildResidentButtons());
    layout->addWidget(buildCounts());
    layout->addLayout(buildButtons());

    new Blinker(itemPrompt_, [this] { return !itemChosen(); });
    hook_ = new ActivationHook(this, [this] { onActive(); });
}

QWidget* FixedChargeOverviewScreen::buildRange()
{
    auto* rangeGroup = new QGroupBox(QStringLiteral("范围和条件"), this);
    auto* rangeLayout = new QVBoxLayout(rangeGroup);
    range_ = new RangeChoice(overviewPolicy(), rangeGroup);
    range_->setMinimumHeight(150);
    connect(range_, &RangeChoice::chosen, this, &FixedChargeOverviewScreen::onChosen);
    rangeLayout->addWidget(range_);
    auto* itemRow = new QHBoxLayout;
    itemPrompt_ = new QLabel(QStringLiteral("* 请选择项目："), rangeGroup);
    itemPrompt_->setObjectName(QStringLiteral("itemPrompt"));
    items_ = new QComboBox(rangeGroup);
    items_->setObjectName(QStringLiteral("items"));
    // Fires for changes made by code as well, which is why fillItems() blocks it and compute()
    // checks that there is an item and an index.
    connect(items_, &QComboBox::currentIndexChanged, this, &FixedChargeOverviewScreen::compute);
    preview_ = readOnlyBox("preview", rangeGroup);
    itemRow->addWidget(itemPrompt_);
    itemRow->addWidget(items_, 1);
    itemRow->addWidget(new QLabel(QStringLiteral("结果预览："), rangeGroup));
    itemRow->addWidget(preview_, 2);
    rangeLayout->addLayout(itemRow);
    return rangeGroup;
}

// Creates one page of buttons once, hidden; showPage() fills and reveals as many as it needs. Each
// click carries the position and not a resident, because the resident behind a button changes with
// the page.
QWidget* FixedChargeOverviewScreen::buildResidentButtons()
{
    auto* buttonsGroup = new QGroupBox(QStringLiteral("交费情况一览"), this);
    auto* grid = new QGridLayout(buttonsGroup);
    for (int i = 0; i < kPageSize; ++i) {
        // The pointer from qPrintable() is valid until the end of this statement, so the name
        // cannot be stored as a pointer.
        QPushButton* b = button(qPrintable(QStringLiteral("resident%1").arg(i)), QString(), buttonsGroup);
        b->setVisible(false);
        connect(b, &QPushButton::clicked, this, [this, i] { openResident(i); });
        // Five to a row: button 7 lands in row 1, column 2.
        grid->addWidget(b, i / 5, i % 5);
        residents_[std::size_t(i)] = b;
    }
    return buttonsGroup;
}

QWidget* FixedChargeOverviewScreen::buildCounts()
{
    auto* countsGroup = new QGroupBox(QStringLiteral("小计"), this);
    auto* countsGrid = new QGridLayout(countsGroup);
    // The names, captions and widest texts here and the values in showPage() are matched by
    // position, so a count that is added or moved must change in all four arrays.
    const std::array<const char*, 8> names{"pageUnpaid",    "pagePaid",    "pagePartly", "stopped",
                                           "residentCount", "totalUnpaid", "totalPaid",  "pages"};
    const std::array<QString, 8> captions{QStringLiteral("当前页未交费"), QStringLiteral("当前页已交费"),
                                          QStringLiteral("部份交费"),     QStringLiteral("停止"),
                                          QStringLiteral("总户数"),       QStringLiteral("总未交费户数"),
                                          QStringLiteral("总已交费户数"), QStringLiteral(" 当前页/总页数")};
    // arg() replaces each occurrence of the lowest marker, so one call fills both numbers.
    const QString stopped = QStringLiteral("当前%1/总%1").arg(widest::count);
    const std::array<QString, 8> widestTexts{widest::count, widest::count, widest::count, stopped,
                                             widest::count, widest::count, widest::count, widest::page};
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        counts_[i] = readOnlyBox(names[i], countsGroup);
        holdWhole(counts_[i], widestTexts[i]);
        // Four pairs to a row, each a label and a box: count 5 has its label in row 1, column 2
        // and its box in column 3.
        countsGrid->addWidget(new QLabel(captions[i], countsGroup), int(i / 4), int(i % 4) * 2);
        countsGrid->addWidget(counts_[i], int(i / 4), int(i % 4) * 2 + 1);
    }
    return countsGroup;
}

QLayout* FixedChargeOverviewScreen::buildButtons()
{
    auto* buttons = new QHBoxLayout;
    previous_ = button("previous", QStringLiteral("上一页"), this);
    next_ = button("next", QStringLiteral("下一页"), this);
    auto* print = button("print", QStringLiteral("打印数据"), this);
    auto* exportButton = button("exportButton", QStringLiteral("导出数据"), this);
    auto* close = button("close", QStringLiteral("关 闭"), this);
    for (QPushButton* b : {previous_, next_, print, exportButton, close})
        buttons->addWidget(b);
    // overview_ is empty until an item has been chosen, so it is tested first; the page is redrawn
    // when back() reports a move.
    connect(previous_, &QPushButton::clicked, this, [this] {
        if (overview_ && overview_->back())
            showPage();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        if (overview_ && overview_->forward())
            showPage();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("gdldycd"));
    // l is captured by value, since the loop variable is gone by the time an entry is clicked.
    for (Listing l : {Listing::Owing, Listing::NeverPaid, Listing::Partly, Listing::Paid, Listing::All})
        menu_->addAction(listingCaption(l), this, [this, l] { printListing(l); });
    connect(print, &QPushButton::clicked, this, [this] { menu_->popup(QCursor::pos()); });
    exportMenu_ = new QMenu(this);
    exportMenu_->setObjectName(QStringLiteral("exportMenu"));
    // The export captions are derived from the print captions by swapping the verb, so the two
    // menus keep the same wording and order.
    for (Listing l : {Listing::Owing, Listing::NeverPaid, Listing::Partly, Listing::Paid, Listing::All})
        exportMenu_->addAction(listingCaption(l).replace(QStringLiteral("打印"), QStringLiteral("导出")), this,
                               [this, l] { exportListing(l); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportMenu_->popup(QCursor::pos()); });
    return buttons;
}

FixedChargeOverviewScreen::~FixedChargeOverviewScreen() = default;

// At opening the login's community; on the return from a resident's detail the remembered
// community and item, all buildings, units and rooms, page 1. Any other return (nothing
// remembered yet) keeps the range, the item and the page on screen.
void FixedChargeOverviewScreen::onActive()
{
    const bool opening = !index_;
    // Both parts are needed to rebuild the view; openResident() sets or clears them together.
    const bool remembered = !rememberedCommunity_.isEmpty() && !rememberedItem_.isEmpty();
    // Read before the new index replaces the lists.
    const RangeSelection before = opening ? RangeSelection{} : range_->selection();
    index_ = std::make_unique<RangeIndex>(ctx_.db);
    {
        // Holds back onChosen() while the lists are restored; it would reset the item to its
        // prompt. With a remembered community the old range is not restored, as that community is
        // chosen further down.
        const QSignalBlocker quiet(range_);
        range_->setIndex(*index_);
        if (!remembered)
            range_->choose(before);
    }
    // The block above has ended, so a chosen signal from choose() reaches onChosen() and fills the
    // items. The preview is written last so that it stands over any text set on the way.
    if (opening) {
        range_->choose(RangeLevel::Community, ctx_.login.xqh);
        range_->showUnnarrowedLists();
        preview_->setText(range_->entry(RangeLevel::Community) +
                          QStringLiteral("  全部栋 全部单元 全部住户 全部收费项目"));
        return;
    }
    range_->showUnnarrowedLists();
    // Nothing is recomputed here, so the page on screen still shows the figures from the last
    // compute().
    if (!remembered)
        return;
    // The remembered text is the whole entry; its first two characters are the community code.
    range_->choose(RangeLevel::Community, rememberedCommunity_.left(2));
    // findText() returns -1 when the item is no longer listed, and the current row is then left
    // alone.
    const int row = items_->findText(rememberedItem_);
    if (row >= 0)
        items_->setCurrentIndex(row);
    // Called explicitly because setCurrentIndex() emits nothing when the row is already the
    // current one, and the figures must still be read again after the detail window.
    compute();
}

// A community choice refills the items and puts them back to the prompt, so compute() returns at
// once and the old page stays until an item is chosen. The other levels keep the item and
// recompute.
void FixedChargeOverviewScreen::onChosen(RangeLevel level)
{
    if (level == RangeLevel::Community)
        fillItems();
    compute();
}

// Each entry shows number and name together and carries the number alone as its data, which
// compute(), the detail window and the listings use. Without a community just the prompt is
// listed.
void FixedChargeOverviewScreen::fillItems()
{
    // clear(), the first addItem() and setCurrentIndex() can each change the current row; the
    // block keeps compute() from running on a half-filled list.
    const QSignalBlocker quiet(items_);
    items_->clear();
    items_->addItem(kChooseItem, QString());
    if (const auto community = range_->selection().community)
        for (const FixedItemInfo& i : fixedItems(ctx_.db, community, ItemOrder::ByNumber))
            items_->addItem(i.number + i.name, i.number);
    items_->setCurrentIndex(0);
}

QString FixedChargeOverviewScreen::itemEntry() const { return items_->currentText(); }

// The empty text covers the time before the first fillItems(), when the combo has no rows.
bool FixedChargeOverviewScreen::itemChosen() const { return !itemEntry().isEmpty() && itemEntry() != kChooseItem; }

// Replaces overview_ as a whole, so the page position of the old one is lost. Without an item or
// an index it leaves the overview and the screen untouched.
void FixedChargeOverviewScreen::compute()
{
    if (!itemChosen() || !index_)
        return;
    overview_.emplace(ctx_.db, *index_, range_->selection(), range_->entry(RangeLevel::Community).left(2),
                      items_->currentData().toString());
    showPage();
    preview_->setText(rangeLine());
}

// The four range entries and the item's name (every item when none is chosen).
QString FixedChargeOverviewScreen::rangeLine() const
{
    QStringList parts;
    for (RangeLevel level : {RangeLevel::Community, RangeLevel::Building, RangeLevel::Unit, RangeLevel::Room})
        parts << range_->entry(level);
    // Drops the four-character number and keeps up to 30 characters of the name: "0007" followed
    // by a name yields the name alone.
    parts << (itemChosen() ? itemEntry().mid(4, 30) : QStringLiteral("全部收费项目"));
    return parts.join(QLatin1Char(' '));
}

// Needs overview_ to hold a value; compute() and the paging buttons see to that before calling.
void FixedChargeOverviewScreen::showPage()
{
    const OverviewPage page = overview_->page();
    for (std::size_t i = 0; i < residents_.size(); ++i) {
        QPushButton* b = residents_[i];
        // Positions past the end of a short page are hidden. Their shown_ entries keep the old
        // resident, which does no harm to clicks because a hidden button receives none.
        if (i >= page.buttons.size()) {
            b->setVisible(false);
            continue;
        }
        shown_[i] = page.buttons[i];
        const Rgb c = colourOf(shown_[i].state);
        b->setText(shown_[i].caption);
        b->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3);").arg(c.red).arg(c.green).arg(c.blue));
        b->setVisible(true);
    }
    const std::array<QString, 8> values{QString::number(page.unpaid),
                                        QString::number(page.paid),
                                        QString::number(page.partly),
                                        stoppedCount(page, *overview_),
                                        QString::number(overview_->residentCount()),
                                        QString::number(overview_->totalUnpaid()),
                                        QString::number(overview_->totalPaid()),
                                        pageLine(*overview_)};
    for (std::size_t i = 0; i < counts_.size(); ++i)
        counts_[i]->setText(values[i]);
    previous_->setEnabled(overview_->canGoBack());
    next_->setEnabled(overview_->canGoOn());
}

// Turns the button position into a resident through shown_, then refuses without an item or for a
// stopped resident. Neither refusal touches what is remembered.
void FixedChargeOverviewScreen::openResident(int button)
{
    const ResidentButton& r = shown_[std::size_t(button)];
    // Can happen with buttons on screen: choosing a community resets the item but leaves the old
    // page standing.
    if (!itemChosen()) {
        ctx_.platform.inform(this, kChooseItemFirst, kTitle);
        items_->setFocus();
        return;
    }
    if (r.state == ResidentState::Stopped) {
        ctx_.platform.inform(this, stoppedMessage(itemEntry()), kTitle);
        return;
    }
    rememberedCommunity_ = range_->entry(RangeLevel::Community).trimmed();
    rememberedItem_ = itemEntry().trimmed();
    // A prompt text is no real choice, so both are cleared, and onActive() then treats the return
    // like any other.
    if (rememberedCommunity_ == kChooseCommunity || rememberedItem_ == kChooseItem) {
        rememberedCommunity_.clear();
        rememberedItem_.clear();
    }
    // The window is modeless and show() returns at once, so refreshing afterwards is left to the
    // hook and onActive(). The parent passed here owns it.
    auto* detail = new FixedChargeDetailScreen(ctx_, r.resident, items_->currentData().toString(), this);
    hook_->watchChild(detail);
    detail->show();
}

// Shared by printing and exporting: fills the listing for the current range, and hands its lines
// to `use` unless the count is 0. Because `use` runs inside the try block, a StoreError raised
// while printing or exporting is reported here too.
void FixedChargeOverviewScreen::withListing(Listing listing, const std::function<void(std::vector<QStringList>)>& use)
{
    const RangeSelection s = range_->selection();
    // A level at its "all" entry goes in as an empty string, and so does the item while its prompt
    // is chosen; a listing therefore does not require an item.
    const ListingRange range{s.community.value_or(QString()), s.building.value_or(QString()),
                             s.unit.value_or(QString()), s.room.value_or(QString()), items_->currentData().toString()};
    try {
        if (fillListing(ctx_.db, range, listing) == 0) {
            ctx_.platform.inform(this, kNothingListed, kNothingListedTitle);
            return;
        }
        use(listingLines(ctx_.db));
    } catch (const StoreError& e) {
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
    }
}

void FixedChargeOverviewScreen::printListing(Listing listing)
{
    withListing(listing, [this](std::vector<QStringList> lines) {
        reports::preview(ctx_.platform, this, QStringLiteral("固定类收费情况一览"),
                         dyGdlLayout(std::move(lines), rangeLine()));
    });
}

void FixedChargeOverviewScreen::exportListing(Listing listing)
{
    // The sheet title joins the listing name, the caption without its "打印", and the range line.
    // listing is captured by value along with this.
    withListing(listing, [this, listing](std::vector<QStringList> lines) {
        const QString name = QStringLiteral("固定类收费情况一览");
        exportList(ctx_, this, name,
                   listingSheet(std::move(lines), name + QLatin1Char(' ') +
                                                      listingCaption(listing).remove(QStringLiteral("打印")) +
                                                      QLatin1Char(' ') + rangeLine()));
    });
}

} // namespace tv
