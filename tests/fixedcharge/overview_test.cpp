/*
 * Checks the paged overview of residents' fixed charges and the listings written to the work table
 * dy_gdl_temp, against small hand-made data. A test first puts residents and month rows through
 * FixedData, then either builds a RangeIndex and an Overview on it and turns the pages, or calls
 * fillListing and reads the work table back. The expected values follow from the rows put, where a
 * month row belongs to one resident and one item and lists the months paid.
 */
#include "fixedcharge/listing.h"
#include "fixedcharge/overview.h"
#include "support/fixeddata.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::fixedcharge;

namespace {

class OverviewTest : public testing::Test {
protected:
    test::FixedData data;
    Overview overview(const RangeSelection& range, const QString& community = "01", const QString& item = "0002")
    {
        // A second call destroys the index handed to the earlier Overview, so a test here builds
        // just one.
        index.emplace(data.db());
        return Overview(data.db(), *index, range, community, item);
    }
    std::optional<RangeIndex> index;
};

// no row / 停止 / 已交 / 未交 / 部分 → state and colour; the community counts take every row of
// the item in the community (stopped included) and none of another community or item.
TEST_F(OverviewTest, StatesColoursAndCounts)
{
    data.putResidents({{"010101101", "甲", "1"},
                       {"010101102", "乙", "1"},
                       {"010101103", "丙", "1"},
                       {"010101104", "丁", "1"},
                       {"010101105", "戊", "1"},
                       {"010201101", "己", "1"},
                       {"020101101", "庚", "1"}});
    const std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // All twelve months are paid and the row is stopped: stopped wins, so the button is not Paid.
    data.putMonthRow("010101102", "0002", all, MonthRows::kStopped);
    data.putMonthRow("010101103", "0002", all);
    data.putMonthRow("010101104", "0002", {});
    data.putMonthRow("010101105", "0002", {5});
    data.putMonthRow("010201101", "0002", {}); // building 02: in the community counts only
    data.putMonthRow("020101101", "0002", {});
    // Another item of a resident already counted: if it leaked in, totalUnpaid() would be 3.
    data.putMonthRow("010101104", "0003", {});

    const Overview o = overview({QString("01"), QString("01")});
    const OverviewPage p = o.page();
    const struct {
        ResidentState state;
        Rgb colour;
    } expected[] = {
        {ResidentState::Stopped, {222, 194, 3}}, {ResidentState::Stopped, {222, 194, 3}},
        {ResidentState::Paid, {155, 155, 255}},  {ResidentState::Unpaid, {255, 0, 0}},
        {ResidentState::Partly, {0, 0, 0}},
    };
    // Asserted, because the loop indexes expected by the page's size.
    ASSERT_EQ(p.buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < p.buttons.size(); ++i) {
        EXPECT_EQ(p.buttons[i].state, expected[i].state) << i;
        EXPECT_EQ(colourOf(p.buttons[i].state), expected[i].colour) << i;
    }
    EXPECT_EQ(p.buttons[0].caption, "01栋01单元101号");
    // The page counts residents, so 010101101 without a row is stopped here beside 010101102.
    EXPECT_EQ((std::array{p.unpaid, p.paid, p.partly, p.stopped}), (std::array{1, 1, 1, 2}));
    // The range holds five residents, while the totals below go by month rows in community 01.
    // They overlap: 010101102 is in both the paid and the stopped total.
    EXPECT_EQ(o.residentCount(), 5);
    EXPECT_EQ(o.totalUnpaid(), 2);  // 010101104 and 010201101
    EXPECT_EQ(o.totalPaid(), 2);    // the stopped row counts too
    EXPECT_EQ(o.totalStopped(), 1); // rows, not residents without a row
    EXPECT_EQ(stoppedCount(p, o), "当前2/总1");
}

TEST_F(OverviewTest, TwentyToAPage)
{
    std::vector<test::AreaResident> rs;
    // i = 21 gives 121, padded to 00121, so resident 010100121.
    for (int i = 21; i >= 1; --i) // stored backwards: pages go by resident number
        rs.push_back({QString("0101%1").arg(100 + i, 5, 10, QChar('0')), "某", "1"});
    data.putResidents(rs);
    Overview o = overview({QString("01")});
    EXPECT_EQ(o.pageCount(), 2);
    EXPECT_EQ(pageLine(o), "1/2");
    EXPECT_FALSE(o.canGoBack());
    EXPECT_TRUE(o.canGoOn());
    EXPECT_EQ(o.page().buttons.size(), 20u);
    EXPECT_EQ(o.page().buttons.front().resident, "010100101");
    EXPECT_FALSE(o.back());
    EXPECT_TRUE(o.forward());
    EXPECT_EQ(pageLine(o), "2/2");
    EXPECT_FALSE(o.canGoOn());
    ASSERT_EQ(o.page().buttons.size(), 1u);
    EXPECT_EQ(o.page().buttons[0].resident, "010100121");
    // No month row was put, so the residents all count as stopped: one here, twenty on the first
    // page.
    EXPECT_EQ(o.page().stopped, 1);
    EXPECT_FALSE(o.forward());
    EXPECT_TRUE(o.back());
    EXPECT_EQ(o.page().stopped, 20);
}

TEST_F(OverviewTest, AnEmptyRange)
{
    Overview o = overview({QString("09")});
    EXPECT_EQ(o.residentCount(), 0);
    EXPECT_EQ(pageLine(o), "1/0");
    EXPECT_TRUE(o.page().buttons.empty());
    EXPECT_FALSE(o.canGoBack());
    // canGoOn() is no promise that forward() succeeds: with no pages it is true, yet forward()
    // returns false and the line stays 1/0.
    EXPECT_TRUE(o.canGoOn());
    EXPECT_FALSE(o.forward());
    EXPECT_EQ(pageLine(o), "1/0");
}

TEST(StoppedMessage, Text)
{
    EXPECT_EQ(stoppedMessage("0002物业费"), "\n该住户的0002物业费已停止计费或不在系统监测中! "
                                            "若要使用\n该功能,请在收费项目管理中将该收费项目设置为\"开始计费\"");
}

class ListingTest : public testing::Test {
protected:
    ListingTest()
    {
        data.putResidents(
            {{"010101101", "甲", "1", "5551", "1390001"}, {"010102101", "乙", "1"}, {"020101101", "丙", "1"}});
        data.putItems({{"0002", "01", "物业费", "30", "B.单价*月数"}, {"0003", "01", "电视费", "20", "A.不使用公式"}});
        data.putMonthRow("010101101", "0002", {});
        // Stopped with one month paid: the listings go by the months, so this row is found as
        // Owing and as Partly.
        data.putMonthRow("010102101", "0002", {1}, MonthRows::kStopped);
        data.putMonthRow("020101101", "0002", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        data.putMonthRow("010101101", "0003", {4});
        data.putMonthRow("010109109", "0009", {}); // a resident and item that no longer exist
        data.putMonthRow("070101101", "0002", {}); // a community that no longer exists
    }
    // 编号 of the rows listed, in order.
    QStringList listed(const ListingRange& range, Listing l)
    {
        const int n = fillListing(data.db(), range, l);
        const QStringList rows = data.onDisk("dy_gdl_temp", u"编号");
        EXPECT_EQ(n, rows.size());
        return rows;
    }
    test::FixedData data;
};

TEST_F(ListingTest, SelectsByStateRangeAndItem)
{
    // An empty field sets no limit. A row number is resident, year and item: 010101101, 2026,
    // 0002. A row needs no resident record to be selected: 010109109 is still listed under
    // building 01.
    const struct {
        ListingRange range;
        Listing listing;
        QStringList rows;
    } cases[] = {
        {{"01", {}, {}, {}, "0002"}, Listing::Owing, {"01010110120260002", "01010210120260002"}},
        {{"01", {}, {}, {}, "0002"}, Listing::NeverPaid, {"01010110120260002"}},
        {{"01", {}, {}, {}, "0002"}, Listing::Partly, {"01010210120260002"}},
        {{}, Listing::Paid, {"02010110120260002"}},
        {{"01", "01", "01", {}, {}}, Listing::All, {"01010110120260002", "01010110120260003"}},
        {{"01", "01", {}, {}, {}},
         Listing::All,
         {"01010110120260002", "01010210120260002", "01010110120260003", "01010910920260009"}},
        {{"01", "01", "02", "101", "0002"}, Listing::All, {"01010210120260002"}},
        {{"02", {}, {}, {}, "0002"}, Listing::NeverPaid, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(listingCaption(c.listing).toStdString() + " " + c.range.community.toStdString());
        EXPECT_EQ(listed(c.range, c.listing), c.rows);
    }
}

TEST_F(ListingTest, FillsAddressNamePhonesAndItemAndLeavesUnknownsEmpty)
{
    ASSERT_EQ(fillListing(data.db(), {}, Listing::NeverPaid), 3);
    const auto column = [&](const char16_t* f) { return data.onDisk("dy_gdl_temp", f); };
    EXPECT_EQ(column(u"编号"), QStringList({"01010110120260002", "01010910920260009", "07010110120260002"}));
    // The address joins the community's name to the parts of the resident number, so it needs no
    // resident record; without the community it stays empty.
    EXPECT_EQ(column(u"住址"), QStringList({"阳光01栋01单元101号", "阳光01栋09单元109号", ""}));
    EXPECT_EQ(column(u"姓名"), QStringList({"甲", "", ""}));
    EXPECT_EQ(column(u"电话"), QStringList({"5551", "", ""}));
    EXPECT_EQ(column(u"手机"), QStringList({"1390001", "", ""}));
    // The item is looked up apart from the resident: the last row has neither community nor
    // resident, yet gets its item name.
    EXPECT_EQ(column(u"收费名称"), QStringList({"物业费", "", "物业费"}));
    EXPECT_EQ(column(u"十二月"), QStringList(3, "未交"));

    // An empty selection leaves the work table empty.
    EXPECT_EQ(fillListing(data.db(), {"03", {}, {}, {}, {}}, Listing::All), 0);
    // The three rows of the first call are gone: a new filling replaces the last one.
    EXPECT_TRUE(column(u"编号").isEmpty());
}

} // namespace
