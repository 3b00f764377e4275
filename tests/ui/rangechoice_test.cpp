/*
 * Drives RangeChoice through its four levels, community, building, unit and room, against a real
 * RangeIndex over a small set of rows. Before each test, init puts in the rows and then builds the
 * index, and each test hands that index to its own RangeChoice before choosing anything. The tests
 * then read the outcome back through the drop-down entries, the current entry of a level and
 * selection().
 */
#include "support/comboentries.h"
#include "support/officedata.h"
#include "support/probe.h"

#include "ui/rangechoice.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace tv;
using test::entries;

// The range choice as the screens other than the resident picker use it: their own "all"
// entries and entry texts, distinct rooms with the resident's name, a community chosen by the
// screen, and the lists shown unnarrowed when the screen becomes active again.
class RangeChoiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::OfficeData> tables;
    // Built from the database that tables owns, so it is declared after tables and destroyed
    // before it.
    std::unique_ptr<RangeIndex> index;

private Q_SLOTS:
    void init()
    {
        using test::OfficeData;
        tables = std::make_unique<OfficeData>();
        tables->putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}, {"02", "河畔", {}, {}, {}, {}, {}, {}}});
        // A resident number is read as community, building, unit and room: 010101101 is 01, 01, 01
        // and 101. Community 01 gets buildings 01 and 02, community 02 gets building 03 alone.
        tables->putResidents({OfficeData::resident("010101101", "张一"), OfficeData::resident("010101102", "张二"),
                              OfficeData::resident("010201301", "王一"), OfficeData::resident("020301101", "赵一")});
        index = std::make_unique<RangeIndex>(tables->db());
    }

    void aScreensOwnEntriesAndAChoiceByValue()
    {
        RangePolicy policy;
        policy.allCommunities = QStringLiteral("00请选择小区");
        policy.roomNames = true;
        // The callback replaces the text of room entries and hands the other levels to the
        // standard text, so room 101 shows as 101号张一 while community 01 still shows as 01阳光.
        policy.entry = [](RangeLevel level, const RangeItem& item) {
            return level == RangeLevel::Room ? item.value + "号" + item.name : RangePolicy::standardEntry(level, item);
        };
        RangeChoice range(policy);
        range.setIndex(*index);
        QSignalSpy chosen(&range, &RangeChoice::chosen);

        QVERIFY(range.choose(RangeLevel::Community, QStringLiteral("01")));
        QCOMPARE(range.entry(RangeLevel::Community), QString("01阳光"));
        QCOMPARE(chosen.count(), 1);
        // Community 01 has no building 09, so choose returns false. The next line shows that a
        // building can still be chosen afterwards.
        QVERIFY(!range.choose(RangeLevel::Building, QStringLiteral("09")));
        QVERIFY(range.choose(RangeLevel::Building, QStringLiteral("01")));
        QVERIFY(range.choose(RangeLevel::Unit, QStringLiteral("01")));
        QCOMPARE(entries(range.dropDown(RangeLevel::Room)), QStringList({"全部住户", "101号张一", "102号张二"}));
        auto* rooms = test::Probe(&range).get<QTableView>("roomList");
        // Row 1, column 1 is the name of the second room, since the room table has no row for the
        // "all" entry.
        QCOMPARE(rooms->model()->index(1, 1).data().toString(), QString("张二"));

        QVERIFY(range.choose(RangeLevel::Room, QStringLiteral("102")));
        const RangeSelection s = range.selection();
        QCOMPARE(QStringList({*s.community, *s.building, *s.unit, *s.room}), QStringList({"01", "01", "01", "102"}));
        // An empty value chooses the "all" entry of the level. It clears the building below as
        // well, and without a community the building list shrinks to its own "all" entry.
        QVERIFY(range.choose(RangeLevel::Community, std::nullopt));
        QCOMPARE(range.entry(RangeLevel::Community), QString("00请选择小区"));
        QVERIFY(!range.selection().community && !range.selection().building);
        QCOMPARE(entries(range.dropDown(RangeLevel::Building)), QStringList({"全部栋"}));
    }

    void unnarrowedListsKeepTheChosenEntries()
    {
        RangeChoice range(RangePolicy{});
        range.setIndex(*index);
        range.choose(RangeLevel::Community, QStringLiteral("01"));
        range.choose(RangeLevel::Building, QStringLiteral("02"));
        range.showUnnarrowedLists();
        // Building 03 exists only in community 02, so its presence shows that the list no longer
        // follows the chosen community 01. The chosen entry 02栋 must survive the refill.
        QCOMPARE(entries(range.dropDown(RangeLevel::Building)), QStringList({"全部栋", "01栋", "02栋", "03栋"}));
        QCOMPARE(range.entry(RangeLevel::Building), QString("02栋"));
        QCOMPARE(entries(range.dropDown(RangeLevel::Room)), QStringList({"全部住户", "101号", "102号", "301号"}));
        QCOMPARE(range.entry(RangeLevel::Room), QString("全部住户"));
        // A choice from an unnarrowed list narrows again below it.
        range.choose(RangeLevel::Building, QStringLiteral("03"));
        // No resident of community 01 lives in building 03, so only the "all" entry is left for
        // the units.
        QCOMPARE(entries(range.dropDown(RangeLevel::Unit)), QStringList({"全部单元"}));
    }
};

QTEST_MAIN(RangeChoiceTest)
#include "rangechoice_test.moc"
