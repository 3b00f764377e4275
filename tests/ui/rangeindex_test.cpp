/*
 * Checks the lists and record selections that RangeIndex derives from resident numbers, with rows
 * stored in a mixed order. The fixture fills the tables first and builds the index from them
 * afterwards, so each test starts from a finished index. Two helpers turn results into comparable
 * text: values takes the value of each list item, and numbers looks record numbers up in the
 * residents table. Most expectations sit in case tables whose label is printed when a case fails.
 */
#include "support/officedata.h"

#include "ui/rangeindex.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tv;

namespace {

// Written out of order on purpose: every list must come out sorted.
const QStringList kResidents{
    QStringLiteral("010201102"), QStringLiteral("010101201"), QStringLiteral("011001101"),
    QStringLiteral("010101102"), QStringLiteral("020101101"), QStringLiteral("010102201"),
    QStringLiteral("010101101"), QStringLiteral("010201101"), QStringLiteral("030101101"),
};

class RangeIndexTest : public testing::Test {
protected:
    // Returns a value only so that it can serve as the initializer of a member, which makes it run
    // between the construction of tables and that of index.
    static bool fill(test::OfficeData& tables)
    {
        tables.putCommunities({{"02", "河畔", {}, {}, {}, {}, {}, {}}, {"01", "阳光", {}, {}, {}, {}, {}, {}}});
        std::vector<Resident> rows;
        for (const QString& n : kResidents)
            rows.push_back(test::OfficeData::resident(n, QStringLiteral("住户") + n));
        tables.putResidents(rows);
        return true;
    }

    // Keeps the order of the items, so a comparison checks sorting as well as content.
    static QStringList values(const std::vector<RangeItem>& items)
    {
        QStringList out;
        for (const RangeItem& i : items)
            out << i.value;
        return out;
    }
    // Record numbers depend on the order in which rows were stored, so the tests compare the
    // resident numbers found in those records instead.
    QStringList numbers(const std::vector<std::uint32_t>& recnos) const
    {
        QStringList out;
        const Table& zhzl = index.residents();
        for (std::uint32_t r : recnos)
            out << zhzl.at(r).text(zhzl.field(u"住户编号"));
        return out;
    }

    // The order of these three members matters: members are initialized as declared, so the rows
    // are in the tables before index is built from the database.
    test::OfficeData tables;
    bool filled = fill(tables);
    RangeIndex index{tables.db()};
};

} // namespace

TEST_F(RangeIndexTest, CommunitiesInNumberOrder)
{
    // The communities were put in as 02, 01 and must come out as 01, 02, with the name still
    // attached to its own number.
    EXPECT_EQ(values(index.communities()), QStringList({"01", "02"}));
    EXPECT_EQ(index.communities().front().name, QStringLiteral("阳光"));
}

TEST_F(RangeIndexTest, EachLevelHoldsTheDistinctSortedValuesOfTheLevelAbove)
{
    using R = RangeIndex::Rooms;
    // The query is kept as a function, so it runs inside the checking loop, where a wrong result
    // is reported with the label of its case.
    struct Case {
        const char* what;
        std::function<std::vector<RangeItem>()> items;
        QStringList expected;
    };
    // Community 01 has residents numbered 0101, 0102 and 0110 onwards, hence buildings 01, 02 and
    // 10. Community 03 has a resident but no community row, and its building is still listed.
    // Values that match no resident give an empty list, not a failure.
    const Case cases[] = {
        {"buildings of 01", [&] { return index.buildings("01"); }, {"01", "02", "10"}},
        {"buildings of a community without an xq row", [&] { return index.buildings("03"); }, {"01"}},
        {"buildings of the 00 entry", [&] { return index.buildings("00"); }, {}},
        {"buildings of a text wider than the field", [&] { return index.buildings(QStringLiteral("全部")); }, {}},
        {"units of 01/01", [&] { return index.units("01", "01"); }, {"01", "02"}},
        {"units of a building of another community", [&] { return index.units("02", "02"); }, {}},
        {"rooms of 01/01/01", [&] { return index.rooms("01", "01", "01", R::PerResident); }, {"101", "102", "201"}},
        {"rooms of 01/02/01", [&] { return index.rooms("01", "02", "01", R::Distinct); }, {"101", "102"}},
        {"rooms of an unknown unit", [&] { return index.rooms("01", "01", "09", R::PerResident); }, {}},
        {"all buildings", [&] { return index.allBuildings(); }, {"01", "02", "10"}},
        {"all units", [&] { return index.allUnits(); }, {"01", "02"}},
        {"all rooms", [&] { return index.allRooms(); }, {"101", "102", "201"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values(c.items()), c.expected) << c.what;
}

TEST_F(RangeIndexTest, RoomRowsCarryTheirResident)
{
    // With PerResident each item carries the record number of its resident as well as the name, so
    // the test can check that both belong to the same row.
    const auto rooms = index.rooms("01", "01", "01", RangeIndex::Rooms::PerResident);
    ASSERT_EQ(rooms.size(), 3u);
    QStringList got;
    for (const RangeItem& r : rooms)
        got << numbers({r.recno}).front() + QLatin1Char(' ') + r.name;
    EXPECT_EQ(got, QStringList({"010101101 住户010101101", "010101102 住户010101102", "010101201 住户010101201"}));
}

TEST_F(RangeIndexTest, RangeMatchesEveryLevelThatIsNotAll)
{
    using O = RangeIndex::Order;
    struct Case {
        const char* what;
        RangeSelection s;
        QStringList expected;
    };
    // The values of a selection stand in the order community, building, unit, room, and those left
    // out mean "all". So an empty community with building 01 takes residents of 01, 02 and 03, and
    // room 201 alone finds 010101201 and 010102201.
    const Case cases[] = {
        {"all",
         {},
         {"010101101", "010101102", "010101201", "010102201", "010201101", "010201102", "011001101", "020101101",
          "030101101"}},
        {"one community", {"02"}, {"020101101"}},
        {"a building in every community",
         {std::nullopt, "01"},
         {"010101101", "010101102", "010101201", "010102201", "020101101", "030101101"}},
        {"one unit", {"01", "01", "02"}, {"010102201"}},
        {"one room", {"01", "01", "01", "102"}, {"010101102"}},
        {"a room in every unit", {std::nullopt, std::nullopt, std::nullopt, "201"}, {"010101201", "010102201"}},
        {"the 00 entry", {"00"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbers(index.inRange(c.s, O::ByNumber)), c.expected) << c.what;

    // Resident 010201102 was stored before 010201101, so Stored order gives the higher number
    // first, where ByNumber would turn the two round.
    EXPECT_EQ(numbers(index.inRange({"01", "02"}, O::Stored)), QStringList({"010201102", "010201101"}))
        << "stored order";
}
