#pragma once
#include "rangeindex.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QTableView;

namespace tv {

class RangeListModel;

enum class RangeLevel { Community, Building, Unit, Room };

// What a screen makes of the cascading range choice: its "all" entries, how a list row reads in
// the drop-down, and what the room list holds.
struct RangePolicy {
    QString allCommunities = QStringLiteral("00全部小区"); // or "00请选择小区"
    QString allBuildings = QStringLiteral("全部栋");
    QString allUnits = QStringLiteral("全部单元");
    QString allRooms = QStringLiteral("全部住户");
    RangeIndex::Rooms rooms = RangeIndex::Rooms::Distinct;
    bool roomNames = false;                  // the room list shows the resident's 姓名 beside the room
    bool communityClickChoosesAgain = false; // a click on the chosen community row chooses it again

    // The drop-down entry of a list row: 小区号 + 小区名, 栋号 + "栋", 单元 + "单元", 房号 + "号".
    static QString standardEntry(RangeLevel level, const RangeItem& item);
    std::function<QString(RangeLevel, const RangeItem&)> entry = standardEntry;
};

// Community → building → unit → room: four drop-down lists (choice from the list only), each with
// a list beside it. Choosing an entry in a drop-down, or moving to a row of its list, narrows the
// level below, which starts again at its "all" entry; an "all" entry leaves every level below it
// with its "all" entry only.
class RangeChoice : public QWidget {
    Q_OBJECT
public:
    explicit RangeChoice(RangePolicy policy, QWidget* parent = nullptr);
    ~RangeChoice() override;

    // Lists the communities of `index` (which outlives its use here) with the "all" entry chosen.
    void setIndex(const RangeIndex& index);
    // Chooses the entry of `level` whose value is `value`, or the "all" entry, as the operator
    // would; false (nothing changed) when the drop-down has no such entry.
    bool choose(RangeLevel level, const std::optional<QString>& value);
    // Chooses each level of `selection` in turn, from the community down; a level whose value
    // the lists no longer hold keeps what it has.
    void choose(const RangeSelection& selection);
    // Refills the lists without narrowing: all communities and the distinct buildings, units and
    // rooms of all residents. The drop-downs offer what their lists show; chosen entries stay.
    void showUnnarrowedLists();

    // The drop-down's text.
    QString entry(RangeLevel level) const;
    RangeSelection selection() const;
    // The list row of the chosen entry; none for the "all" entry.
    const RangeItem* chosenItem(RangeLevel level) const;
    const std::vector<RangeItem>& items(RangeLevel level) const;
    QComboBox* dropDown(RangeLevel level) const;

Q_SIGNALS:
    // An entry of `level` was chosen; the levels below are narrowed and at their "all" entries.
    void chosen(RangeLevel level);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Level {
        RangeListModel* model = nullptr;
        QTableView* list = nullptr;
        QComboBox* box = nullptr;
        int chosen = -1; // row of the list; -1: the "all" entry
    };
    Level& at(RangeLevel level) { return levels_[std::size_t(level)]; }
    const Level& at(RangeLevel level) const { return levels_[std::size_t(level)]; }
    QString allEntry(RangeLevel level) const;
    std::vector<RangeItem> narrowed(RangeLevel level) const;
    void pick(RangeLevel level, int row);
    void fill(RangeLevel level, std::vector<RangeItem> items, int chosen);
    void show(RangeLevel level);

    RangePolicy policy_;
    const RangeIndex* index_ = nullptr;
    std::array<Level, 4> levels_;
    bool applying_ = false;
    bool pressOnChosenCommunity_ = false;
};

} // namespace tv
