/*
 * Checks the import of meter readings from a sheet, first as a preview that writes nothing and
 * then as written rows. The fixture supplies one base reading and a community without meters, and
 * preview puts the header above a test's rows before they are checked. Rows of one meter build on
 * each other, and a run-over takes part only when its row is ticked. The last test makes writes
 * fail in turn and reopens the database to see that an import is there completely or not at all.
 */
#include "support/everywrite.h"
#include "support/meterdata.h"
#include "support/workbooks.h"

#include "metered/meteritems.h"
#include "metered/readingimport.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::test;

namespace {

const QStringList kHeader{"住户编号", "仪表名称", "本次表数", "备注"};
// Positions in a preview line's cells, which are not the sheet's columns: a new or moved preview
// column has to be matched here.
enum Cell { Result, Resident, Name, Meter, Base, Reading, Usage, Amount, Number, Remark };

class ReadingImport : public testing::Test {
protected:
    ReadingImport()
    {
        // Community 03 has a resident but no metered items, so a row for it gets past the resident
        // check and fails at the meter. The base of 100 lets later 水表 readings of 010101101 give a
        // usage.
        data.putCommunities({{"03", "无表", {}, {}, {}, {}, {}, {}}});
        data.putResidents({OfficeData::resident("030101101", "钱七")});
        data.putReading("010101101", "水表", "100", true, "010101101202602010001100");
    }
    ImportPreview preview(const std::vector<QStringList>& rows, const std::vector<bool>& ticked = {})
    {
        std::vector<QStringList> sheet{kHeader};
        sheet.insert(sheet.end(), rows.begin(), rows.end());
        return checkReadings(data.db(), sheetOf(sheet), kToday, ticked);
    }
    MeterData data;
};

TEST_F(ReadingImport, EachRowGetsTheMessageOfTheCheckItFails)
{
    // The valid row has to stay last: the checks after the loop read it through lines.back().
    // Readings with three decimals are refused just like text, negative numbers and empty cells.
    const struct {
        QStringList row;
        QString problem;
    } cases[] = {
        {{"019999999", "水表", "10", ""}, "编号错误!请重新输入!"},
        {{"0101011", "水表", "10", ""}, "编号错误!请重新输入!"},
        {{"010101101", "燃气表", "10", ""}, "仪表名称有误,请重新输入!"},
        {{"030101101", "水表", "10", ""}, noMeteredItemsMessage("03")},
        {{"010101101", "水表", "十", ""}, "仪表数值有误,请重新输入!"},
        {{"010101101", "水表", "-5", ""}, "仪表数值有误,请重新输入!"},
        {{"010101101", "水表", "1.234", ""}, "仪表数值有误,请重新输入!"},
        {{"010101101", "水表", "", ""}, "仪表数值有误,请重新输入!"},
        {{"010101101", "水表", "120", "三月"}, ""},
    };
    std::vector<QStringList> rows;
    for (const auto& c : cases)
        rows.push_back(c.row);
    const ImportPreview p = preview(rows);
    // An ASSERT, because the loop below indexes the lines by case; with fewer lines it would read
    // past the end.
    ASSERT_EQ(p.lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(p.lines[i].problem, cases[i].problem) << "case " << i;
    }
    const QStringList& ok = p.lines.back().cells;
    EXPECT_EQ(ok[Name], "张三");
    // 120 - 100 = 20, and at 2.50 that costs 50.00. The counter follows the base's 100, hence 101.
    EXPECT_EQ(ok[Base], "100.00");
    EXPECT_EQ(ok[Usage], "20.00");
    EXPECT_EQ(ok[Amount], "50.00");
    EXPECT_EQ(ok[Number], "010101101202603150001101");
    EXPECT_EQ(p.lines.back().amount, Money::fromDecimal(*Decimal::parseText("50")));
}

TEST_F(ReadingImport, RowsOfOneMeterChainAndARunOverCountsOnlyWhenTicked)
{
    // Row 1 is below the base of 100: the meter went round (capacity 10000).
    const std::vector<QStringList> rows{
        {"010101101", "水表", "50", ""}, {"010101101", "水表", "120", ""}, {"010101102", "电表", "8", ""}};
    const ImportPreview unticked = preview(rows);
    EXPECT_TRUE(unticked.lines[0].needsTick);
    // 10000 - 100 + 50 = 9950, and 9950 × 2.50 = 24875.00. The figures are shown although the row
    // cannot be imported yet.
    EXPECT_EQ(unticked.lines[0].cells[Usage], "9950.00");
    EXPECT_EQ(unticked.lines[0].cells[Amount], "24875.00");
    EXPECT_FALSE(unticked.importable(0, {}));
    EXPECT_EQ(unticked.lines[1].cells[Base], "100.00") << "an unticked run-over is no base";
    EXPECT_EQ(unticked.lines[1].cells[Number], "010101101202603150001101");
    EXPECT_EQ(unticked.lines[2].cells[Result], "第一次抄表,作为底数");
    EXPECT_EQ(unticked.lines[2].cells[Remark], "2026年三月份电费") << "the remark the builder proposes for this month";

    const ImportPreview ticked = preview(rows, {true, false, false});
    // Once ticked, the first row is the base for the second: 120 - 50 = 70. It also takes number
    // 101, so the second row moves on to 102.
    EXPECT_EQ(ticked.lines[1].cells[Base], "50.00");
    EXPECT_EQ(ticked.lines[1].cells[Usage], "70.00");
    EXPECT_EQ(ticked.lines[1].cells[Number], "010101101202603150001102");

    std::vector<QStringList> sheet{kHeader};
    sheet.insert(sheet.end(), rows.begin(), rows.end());
    EXPECT_EQ(importReadings(data.db(), sheetOf(sheet), kToday, {true, false, false}), 3u);
    const Table& t = data.db().table("new");
    QStringList bases;
    // A star marks a reading that is still the base. Only the latest of each meter keeps it, so
    // the old base of 100 has lost its mark.
    t.scan(
        [&](const RecordView& r) { bases << r.text(t.field(u"抄表编号")) + (r.logical(t.field(u"底数")) ? "*" : ""); });
    EXPECT_EQ(bases, QStringList({"010101101202602010001100", "010101101202603150001101", "010101101202603150001102*",
                                  "010101102202603150003100*"}));
    // The first reading of 电表 makes no bill, so three imported rows give two.
    EXPECT_EQ(data.db().table("sfd").liveCount(), 2u);
}

TEST(ReadingImportWrites, AllOrNothingUnderAFailureAtEveryWrite)
{
    struct Fixture : MeterData {
        Fixture()
        {
            putReading("010101101", "水表", "100", true, "010101101202602010001100");
            // Ends the setup, so the one base reading belongs to the starting state and not to the
            // import under test.
            db().checkpoint();
        }
    };
    const ReadSheet sheet = sheetOf(
        {kHeader, {"010101101", "水表", "110", ""}, {"010101101", "水表", "125", ""}, {"010101102", "电表", "8", ""}});
    failEachWriteInTurn<Fixture>([&](Fixture& f) { importReadings(f.db(), sheet, kToday, {}); },
                                 [](Fixture& f, bool failed) {
                                     // What the next start finds, after its recovery.
                                     Database again(f.dir().path());
                                     // A second database on the same directory sees only what
                                     // reached the disk. It recovers before the tables are looked
                                     // up and counted.
                                     again.recover();
                                     again.setSearchPath({QStringLiteral("data"), QStringLiteral("data/2026")});
                                     const std::uint32_t readings = again.table("new").liveCount(),
                                                         bills = again.table("sfd").liveCount();
                                     // None means just the base. All means the base plus three
                                     // rows, with bills for 110 and 125 but not for the first
                                     // reading of 电表.
                                     const bool none = readings == 1 && bills == 0, all = readings == 4 && bills == 2;
                                     EXPECT_TRUE(none || all) << "readings " << readings << ", bills " << bills;
                                     // After a failed write either outcome is accepted, but a run
                                     // without a failure must have written everything.
                                     if (!failed) {
                                         EXPECT_TRUE(all);
                                     }
                                 });
}

} // namespace
