#include "support/officedata.h"

#include "metered/residentorder.h"

#include <gtest/gtest.h>

using namespace tv;

TEST(ResidentOrder, WalksByUnitBuildingRoomAcrossCommunities)
{
    test::OfficeData data;
    // Stored out of order; 02's 0101101 ties with 01's and follows it by number.
    data.putResidents({test::OfficeData::resident("010201101", "甲"), test::OfficeData::resident("020101101", "乙"),
                       test::OfficeData::resident("010101102", "丙"), test::OfficeData::resident("010101101", "丁"),
                       test::OfficeData::resident("010102101", "戊")});
    const ResidentOrder order(data.db());
    // unit 01: 010101101, 020101101, 010101102, 010201101; unit 02: 010102101
    const struct {
        const char* from;
        bool descending;
        std::optional<QString> next;
    } cases[] = {
        {"010101101", false, "020101101"}, {"020101101", false, "010101102"},  {"010101102", false, "010201101"},
        {"010201101", false, "010102101"}, {"010102101", false, std::nullopt}, {"010102101", true, "010201101"},
        {"020101101", true, "010101101"},  {"010101101", true, std::nullopt},  {"019999999", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(order.after(QString::fromLatin1(c.from), c.descending), c.next)
            << c.from << (c.descending ? " descending" : " ascending");
}
