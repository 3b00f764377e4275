/*
 * Keeps four drop-downs and their lists in step, so that a choice at one level refills the levels
 * below it. Choices made in a drop-down or a list, and those made through choose(), all end in
 * pick(): it records the row in Level::chosen, shows it in both widgets, refills the lower levels
 * from the RangeIndex and emits chosen(). fill() and show() write to the widgets under applying_,
 * which keeps the widgets' own change signals from starting another pick(). setIndex() has to come
 * before a choice, since narrowed() reads index_, which starts null.
 */
#include "rangechoice.h"

#include "colours.h"
#include "columnfit.h"
#include "rangelistmodel.h"

#include "store/schema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace tv {

namespace {

constexpr RangeLevel kLevels[] = {RangeLevel::Community, RangeLevel::Building, RangeLevel::Unit, RangeLevel::Room};

struct LevelLook {
    const char* name;       // object names: <name>List, <name>Choice
    const char16_t* label;  // of the drop-down
    const char16_t* header; // of the list's value column
    int valueBytes;         // the stored widths of the value and the name
    int nameBytes;
};
// Indexed by int(level), so the entries stand in the enum's order. A nameBytes of 0 belongs to the
// levels that have no name column.
constexpr LevelLook kLooks[] = {
    {"community", u"小区", u"小区号", 2, schema::width::communityName},
    {"building", u"栋", u"栋号", 2, 0},
    {"unit", u"单元", u"单元", 2, 0},
    {"room", u"房号", u"房号", 3, schema::width::personName},
};

// setModel() also gives the view a new selection model, so it has to run before the constructor
// connects to selectionModel().
QTableView* makeList(RangeListModel* model, const char* name, QWidget* parent)
{
    auto* list = new QTableView(parent);
    list->setObjectName(QString::fromLatin1(name) + QStringLiteral("List"));
    list->setModel(model);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFocusPolicy(Qt::ClickFocus); // the lists are not in the tab order
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setStyleSheet(QStringLiteral("QTableView { selection-background-color: %1; selection-color: black; }")
                            .arg(colours::kHighlight.name()));
    return list;
}

} // namespace

// Building value 03 reads 03栋 and room value 101 reads 101号; a community has its name straight
// after the number.
QString RangePolicy::standardEntry(RangeLevel level, const RangeItem& item)
{
    switch (level) {
    case RangeLevel::Community:
        return item.value + item.name;
    case RangeLevel::Building:
        return item.value + QStringLiteral("栋");
    case RangeLevel::Unit:
        return item.value + QStringLiteral("单元");
    case RangeLevel::Room:
        return item.value + QStringLiteral("号");
    }
    return {};
}

RangeChoice::RangeChoice(RangePolicy policy, QWidget* parent) : QWidget(parent), policy_(std::move(policy))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (RangeLevel level : kLevels) {
        const LevelLook& look = kLooks[int(level)];
        Level& l = at(level);
        QStringList headers{QString::fromUtf16(look.header)};
        if (level == RangeLevel::Community)
            headers << QStringLiteral("小区名");
        if (level == RangeLevel::Room && policy_.roomNames)
            headers << QStringLiteral("姓名");
        l.model = new RangeListModel(headers, this);
        l.list = makeList(l.model, look.name, this);
        fitColumns(l.list, {look.valueBytes, look.nameBytes});
        // The list is as wide as its columns, so that no value is cut.
        int columns =
            2 * l.list->frameWidth() + l.list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l.list);
        for (int c = 0; c < l.model->columnCount(); ++c)
            columns += l.list->columnWidth(c);
        l.list->setMinimumWidth(columns);
        l.box = new QComboBox(this);
        l.box->setObjectName(QString::fromLatin1(look.name) + QStringLiteral("Choice"));
        // The "all" entry takes index 0, so in a filled box the index is the list row plus one.
        l.box->addItem(allEntry(level));

        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QString::fromUtf16(look.label), this);
        label->setBuddy(l.box);
        row->addWidget(label);
        row->addWidget(l.box, 1);
        const int column = int(level);
        grid->addWidget(l.list, 0, column);
        grid->addLayout(row, 1, column);
        grid->setColumnStretch(column, level == RangeLevel::Community ? 2 : 1);

        // Index 0 becomes row -1, the "all" entry, and index 3 becomes row 2. Clearing and
        // refilling the box change its index too, which applying_ keeps from counting as a choice.
        connect(l.box, &QComboBox::currentIndexChanged, this, [this, level](int i) {
            if (!applying_)
                pick(level, i - 1);
        });
        // The current index is invalid after show() has cleared the selection for the "all" entry;
        // there is no row to pick then.
        connect(l.list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, level](const QModelIndex& current) {
                    if (!applying_ && current.isValid())
                        pick(level, current.row());
                });
        // A press on the current row moves nothing, so choosing it again has to be read from the
        // click itself. The filter sits on the viewport because that is where the view receives
        // its mouse events.
        if (level == RangeLevel::Community && policy_.communityClickChoosesAgain) {
            l.list->viewport()->installEventFilter(this);
            connect(l.list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
                if (pressOnChosenCommunity_ && index.isValid())
                    pick(RangeLevel::Community, index.row());
                pressOnChosenCommunity_ = false;
            });
        }
    }
    setTabOrder(at(RangeLevel::Community).box, at(RangeLevel::Building).box);
    setTabOrder(at(RangeLevel::Building).box, at(RangeLevel::Unit).box);
    setTabOrder(at(RangeLevel::Unit).box, at(RangeLevel::Room).box);
}

RangeChoice::~RangeChoice() = default;

// Whether a click begins on the community row already chosen (which moves no current row).
bool RangeChoice::eventFilter(QObject* watched, QEvent* event)
{
    const Level& c = at(RangeLevel::Community);
    if (watched == c.list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex at = c.list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Compared at the press, before the view moves its current row: by the time of clicked() a
        // newly chosen row is already the chosen one, and a test made there would pick it twice.
        pressOnChosenCommunity_ = at.isValid() && at.row() == c.chosen;
    }
    return QWidget::eventFilter(watched, event);
}

QString RangeChoice::allEntry(RangeLevel level) const
{
    switch (level) {
    case RangeLevel::Community:
        return policy_.allCommunities;
    case RangeLevel::Building:
        return policy_.allBuildings;
    case RangeLevel::Unit:
        return policy_.allUnits;
    case RangeLevel::Room:
        return policy_.allRooms;
    }
    return {};
}

// Keeps only the address of the index. Works through fill() and not pick(), so chosen() is not
// emitted.
void RangeChoice::setIndex(const RangeIndex& index)
{
    index_ = &index;
    fill(RangeLevel::Community, index.communities(), -1);
    for (RangeLevel level : {RangeLevel::Building, RangeLevel::Unit, RangeLevel::Room})
        fill(level, {}, -1);
}

// A level below the community has items only when every level above it has a chosen entry;
// otherwise the result is empty and its drop-down is left with the "all" entry.
std::vector<RangeItem> RangeChoice::narrowed(RangeLevel level) const
{
    const RangeItem* c = chosenItem(RangeLevel::Community);
    const RangeItem* b = chosenItem(RangeLevel::Building);
    const RangeItem* u = chosenItem(RangeLevel::Unit);
    switch (level) {
    case RangeLevel::Building:
        return c ? index_->buildings(c->value) : std::vector<RangeItem>{};
    case RangeLevel::Unit:
        return c && b ? index_->units(c->value, b->value) : std::vector<RangeItem>{};
    case RangeLevel::Room:
        return c && b && u ? index_->rooms(c->value, b->value, u->value, policy_.rooms) : std::vector<RangeItem>{};
    case RangeLevel::Community:
        break;
    }
    return index_->communities();
}

// The row is recorded first because narrowed() reads it. The downward order matters too: picking a
// building lists its units with Unit at -1, so the next narrowed() finds no unit and leaves the
// rooms empty. chosen() comes last, once the lower levels are settled.
void RangeChoice::pick(RangeLevel level, int row)
{
    at(level).chosen = row;
    show(level);
    for (int below = int(level) + 1; below <= int(RangeLevel::Room); ++below)
        fill(RangeLevel(below), narrowed(RangeLevel(below)), -1);
    Q_EMIT chosen(level);
}

// Only the given value is trimmed, not the list's values. Among entries of equal value, such as a
// room listed once per resident, the first is taken. No value gives row -1, which succeeds at
// every level.
bool RangeChoice::choose(RangeLevel level, const std::optional<QString>& value)
{
    int row = -1;
    if (value) {
        const auto& items = at(level).model->items();
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const RangeItem& i) { return i.value == value->trimmed(); });
        if (found == items.end())
            return false;
        row = int(found - items.begin());
    }
    pick(level, row);
    return true;
}

// Runs from the top because each successful pick resets the levels below it. chosen() is emitted
// for each level that succeeds, so up to four times.
void RangeChoice::choose(const RangeSelection& selection)
{
    choose(RangeLevel::Community, selection.community);
    choose(RangeLevel::Building, selection.building);
    choose(RangeLevel::Unit, selection.unit);
    choose(RangeLevel::Room, selection.room);
}

// The drop-down entries are made before the items are moved into the model. The rollback restores
// the earlier value, so the nested show() leaves applying_ true until fill() ends.
void RangeChoice::fill(RangeLevel level, std::vector<RangeItem> items, int chosen)
{
    Level& l = at(level);
    const QScopedValueRollback guard(applying_, true);
    l.box->clear();
    l.box->addItem(allEntry(level));
    for (const RangeItem& item : items)
        l.box->addItem(policy_.entry(level, item));
    l.model->setItems(std::move(items));
    l.chosen = chosen;
    show(level);
}

void RangeChoice::show(RangeLevel level)
{
    Level& l = at(level);
    const QScopedValueRollback guard(applying_, true);
    l.box->setCurrentIndex(l.chosen + 1);
    if (l.chosen < 0) {
        // clear() drops the current index along with the selection, so a later click on the same
        // row counts as a change again.
        l.list->selectionModel()->clear();
    } else {
        const QModelIndex row = l.model->index(l.chosen, 0);
        l.list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        l.list->scrollTo(row);
    }
}

// Goes through fill() and not pick(), so chosen() is not emitted and no level resets another. A
// chosen value that the new list does not hold falls back to the "all" entry.
void RangeChoice::showUnnarrowedLists()
{
    const auto keep = [this](RangeLevel level, std::vector<RangeItem> items) {
        const RangeItem* chosenNow = chosenItem(level);
        // A copy, because chosenItem() points into the model's items, which fill() replaces.
        const std::optional<RangeItem> was = chosenNow ? std::optional<RangeItem>(*chosenNow) : std::nullopt;
        int row = -1;
        for (std::size_t i = 0; was && i < items.size() && row < 0; ++i)
            if (items[i].value == was->value)
                row = int(i);
        if (row >= 0)
            items[std::size_t(row)] = *was; // the very entry chosen (its resident), not another of that value
        fill(level, std::move(items), row);
    };
    keep(RangeLevel::Community, index_->communities());
    keep(RangeLevel::Building, index_->allBuildings());
    keep(RangeLevel::Unit, index_->allUnits());
    keep(RangeLevel::Room, index_->allRooms());
}

QString RangeChoice::entry(RangeLevel level) const { return at(level).box->currentText(); }

// The "all" entry becomes an empty optional, which RangeIndex::inRange() takes as no limit at that
// level.
RangeSelection RangeChoice::selection() const
{
    const auto value = [this](RangeLevel level) -> std::optional<QString> {
        const RangeItem* item = chosenItem(level);
        return item ? std::optional<QString>(item->value) : std::nullopt;
    };
    return {value(RangeLevel::Community), value(RangeLevel::Building), value(RangeLevel::Unit),
            value(RangeLevel::Room)};
}

// The pointer leads into the model's items, so it holds only until this level is filled again.
const RangeItem* RangeChoice::chosenItem(RangeLevel level) const
{
    const Level& l = at(level);
    return l.chosen < 0 ? nullptr : &l.model->items()[std::size_t(l.chosen)];
}

const std::vector<RangeItem>& RangeChoice::items(RangeLevel level) const { return at(level).model->items(); }

QComboBox* RangeChoice::dropDown(RangeLevel level) const { return at(level).box; }

} // namespace tv
