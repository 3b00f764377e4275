/*
 * Checks how the next resident is proposed from the one just saved. nextAddress moves the
 * household, floor, unit and building on like a counter and stays put at the end of the block.
 * nextEntry uses that step for the new form and carries over the values its switches allow. Both
 * are called with plain values, so no database or screen is involved.
 */
#include "masterdata/smartfill.h"

#include <gtest/gtest.h>
#include <set>

using namespace tv;

namespace {
// Gives a form such as 01/01/101, used as the key of the set and in failure messages.
std::string str(const Address& a) { return QString(a.building + u"/" + a.unit + u"/" + a.room).toStdString(); }
} // namespace

TEST(SmartFill, AdvancesHouseholdThenFloorUnitAndBuilding)
{
    struct Case {
        SmartFillSettings block;
        Address saved, proposed;
    };
    const SmartFillSettings standard; // 5 buildings, 2 units, 6 floors, 2 households
    SmartFillSettings large;
    large.buildings = 12, large.units = 3, large.floors = 9, large.households = 4;
    // A room is the floor digit and a two-digit household: 602 is floor 6, household 2.
    const Case cases[] = {
        {standard, {"01", "01", "101"}, {"01", "01", "102"}}, // next household
        {standard, {"01", "01", "102"}, {"01", "01", "201"}}, // household end: next floor
        {standard, {"01", "01", "602"}, {"01", "02", "101"}}, // floor end: next unit
        {standard, {"01", "02", "602"}, {"02", "01", "101"}}, // unit end: next building
        {standard, {"05", "02", "602"}, {"05", "02", "602"}}, // block end: proposed again
        {standard, {"01", "01", "105"}, {"01", "01", "201"}}, // a household past the setting
        {large, {"09", "03", "904"}, {"10", "01", "101"}},    // two-digit building
        {large, {"12", "03", "904"}, {"12", "03", "904"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextAddress(c.block, c.saved), c.proposed) << str(c.saved);
}

TEST(SmartFill, WalksTheWholeBlockOnceWithThreeCharacterRooms)
{
    const SmartFillSettings s;
    std::set<std::string> seen;
    Address a{"01", "01", "101"};
    // Stops when an address comes up again, which the end of the block does by proposing itself;
    // 200 only bounds a walk that never repeats.
    for (int i = 0; i < 200 && seen.insert(str(a)).second; ++i) {
        ASSERT_EQ(a.room.size(), 3);
        a = nextAddress(s, a);
    }
    // 5 * 2 * 6 * 2 = 120 addresses, none left out. The last one is checked too, since a walk that
    // went back to the start would also give 120.
    EXPECT_EQ(seen.size(), std::size_t(s.buildings * s.units * s.floors * s.households));
    EXPECT_EQ(str(a), "05/02/602");
}

TEST(SmartFill, NextEntryCarriesWhatTheSwitchesSay)
{
    const ResidentEntryForm saved{"01",          "0101101", "张三", "85.5", "05711234567",
                                  "13900000000", "01",      "01",   "101",  "某公司"};
    struct Case {
        const char* what;
        bool smartFill;
        bool area, employer, community;
        ResidentEntryForm expected;
    };
    const Case cases[] = {
        {"smart fill off", false, true, true, true, {"01", "", "", "0", "", "", "", "", "", ""}},
        {"defaults", true, true, false, true, {"01", "0101102", "", "85.5", "", "", "01", "01", "102", ""}},
        {"everything carried",
         true,
         true,
         true,
         true,
         {"01", "0101102", "", "85.5", "", "", "01", "01", "102", "某公司"}},
        {"nothing carried", true, false, false, false, {"", "0101102", "", "0", "", "", "01", "01", "102", ""}},
    };
    for (const Case& c : cases) {
        SmartFillSettings s;
        s.carryArea = c.area, s.carryEmployer = c.employer, s.carryCommunity = c.community;
        EXPECT_EQ(nextEntry(saved, c.smartFill ? &s : nullptr), c.expected) << c.what;
    }
}
