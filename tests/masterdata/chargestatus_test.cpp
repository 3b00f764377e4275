// The charge status of a fixed item: the check's rules in their order, repair and stop on disk,
// and the working bar's steps.
#include "support/chargedata.h"

#include "masterdata/chargestatus.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace Qt::StringLiterals;
using test::ChargeData;
using State = ChargeStatus::State;

namespace {

// Ends each row key: resident 010101101, year 2026 and item 0001 make "01010110120260001", the
// form the disk checks below expect.
const QString kItem = u"0001"_s;

// Residents 010101101 and 010101102 of community 01, one resident of 02.
void putResidents(ChargeData& data, bool withCommunity01 = true)
{
    // Community 02 keeps its resident even when community 01 has none, so "no residents" has to
    // come from the community's number and not from an empty table.
    std::vector<Resident> r{ChargeData::resident(u"020101101"_s, u"王五"_s)};
    if (withCommunity01) {
        r.push_back(ChargeData::resident(u"010101101"_s, u"张三"_s));
        r.push_back(ChargeData::resident(u"010101102"_s, u"李四"_s));
    }
    data.putResidents(r);
}

struct CheckCase {
    const char* name;
    bool residents;
    std::vector<ChargeData::MonthRow> rows;
    State state;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class Check : public testing::TestWithParam<CheckCase> {};

TEST_P(Check, FirstRuleThatApplies)
{
    ChargeData data;
    putResidents(data, GetParam().residents);
    data.putMonthRows(GetParam().rows);
    EXPECT_EQ(ChargeStatus(data.db(), u"2026"_s, u"01"_s, kItem).check(), GetParam().state);
}

const QString kStop = MonthRows::kStopped;
// The cases fix the order of the rules. Without residents the rows do not count. Stopped comes
// next and needs just that no running row exists: one resident stopped and the other missing is
// Stopped, not Irregular. Irregular means residents and rows of the year differ in either
// direction; "one_missing_one_orphan" has two residents and two rows, so comparing counts would
// let it pass while comparing resident numbers does not. Charged is what remains, even with one
// row stopped.
INSTANTIATE_TEST_SUITE_P(
    ChargeStatus, Check,
    testing::Values(
        CheckCase{"no_residents", false, {{u"010101101"_s, kItem}}, State::NoResidents},
        CheckCase{"no_rows", true, {{u"010101101"_s, u"0002"_s}, {u"020101101"_s, kItem}}, State::Stopped},
        CheckCase{
            "all_stopped", true, {{u"010101101"_s, kItem, kStop}, {u"010101102"_s, kItem, kStop}}, State::Stopped},
        CheckCase{"one_stopped_one_missing", true, {{u"010101101"_s, kItem, kStop}}, State::Stopped},
        CheckCase{"some_missing", true, {{u"010101101"_s, kItem}}, State::Irregular},
        CheckCase{"only_orphans",
                  true,
                  {{u"010101101"_s, kItem}, {u"010101102"_s, kItem}, {u"010199101"_s, kItem}},
                  State::Irregular},
        CheckCase{"one_missing_one_orphan", true, {{u"010101101"_s, kItem}, {u"010199101"_s, kItem}}, State::Irregular},
        CheckCase{"row_of_another_year",
                  true,
                  {{u"010101101"_s, kItem}, {u"010101102"_s, kItem, MonthRows::kCharged, {}, u"2025"_s}},
                  State::Irregular},
        CheckCase{"all_present", true, {{u"010101101"_s, kItem}, {u"010101102"_s, kItem}}, State::Charged},
        CheckCase{"all_present_one_stopped",
                  true,
                  {{u"010101101"_s, kItem, kStop}, {u"010101102"_s, kItem}},
                  State::Charged}),
    [](const auto& info) { return std::string(info.param.name); });

// The row of 010101101 goes from 停止 to 正常 with its two paid months kept, and 010101102 gets a new
// unpaid row at the end. The rows of community 02 and of item 0002 must stay stopped.
TEST(ChargeStatus, RepairAddsOnlyTheMissingRowsAndChargesStoppedRowsKeepingTheirMonths)
{
    ChargeData data;
    putResidents(data);
    data.putMonthRows(
        {{u"010101101"_s, kItem, kStop, {1, 2}}, {u"020101101"_s, kItem, kStop}, {u"010101101"_s, u"0002"_s, kStop}});
    ChargeStatus status(data.db(), u"2026"_s, u"01"_s, kItem);
    status.repair();
    EXPECT_EQ(
        data.monthRowsOnDisk(),
        (QStringList{u"01010110120260001 正常 部分 已交 已交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交"_s,
                     u"02010110120260001 停止 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交"_s,
                     u"01010110120260002 停止 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交"_s,
                     u"01010110220260001 正常 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交 未交"_s}));
    EXPECT_EQ(status.check(), State::Charged);
    // A second repair finds nothing to add or change, so the rows must come out the same, order
    // included.
    const QStringList once = data.monthRowsOnDisk();
    status.repair();
    EXPECT_EQ(data.monthRowsOnDisk(), once);
}

// Both entries give the same resident, year and item, so a row for each of them would put one key
// on disk twice.
TEST(ChargeStatus, RepairWritesOneRowForAResidentListedTwice)
{
    ChargeData data;
    data.putResidents(
        {ChargeData::resident(u"010101101"_s, u"张三"_s), ChargeData::resident(u"010101101"_s, u"张三"_s)});
    ChargeStatus(data.db(), u"2026"_s, u"01"_s, kItem).repair();
    EXPECT_EQ(data.monthRowsOnDisk().size(), 1);
}

// Stop goes by the rows, not by the residents: 010199101 has no resident entry and is stopped all
// the same. Community 02 and the 2025 row keep 正常, and the paid third month keeps 部分.
TEST(ChargeStatus, StopStopsEveryRowOfTheItemInTheCommunityForTheYear)
{
    ChargeData data;
    putResidents(data);
    data.putMonthRows({{u"010101101"_s, kItem, MonthRows::kCharged, {3}},
                       {u"010199101"_s, kItem},
                       {u"020101101"_s, kItem},
                       {u"010101102"_s, kItem, MonthRows::kCharged, {}, u"2025"_s}});
    ChargeStatus status(data.db(), u"2026"_s, u"01"_s, kItem);
    status.stop();
    QStringList statuses;
    // Sections 0 to 2 are the key, the charge status and the paid state of the year; the twelve
    // months are cut off.
    for (const QString& row : data.monthRowsOnDisk())
        statuses << row.section(u' ', 0, 2);
    EXPECT_EQ(statuses, (QStringList{u"01010110120260001 停止 部分"_s, u"01019910120260001 停止 未交"_s,
                                     u"02010110120260001 正常 未交"_s, u"01010110220250001 正常 未交"_s}));
}

TEST(ChargeStatus, NoResidentsRepairsNothing)
{
    ChargeData data;
    putResidents(data, false);
    ChargeStatus(data.db(), u"2026"_s, u"01"_s, kItem).repair();
    EXPECT_TRUE(data.monthRowsOnDisk().isEmpty());
}

TEST(WorkingBar, GrowsByFiveEveryTickAndBlinksTheText)
{
    WorkingBar bar;
    bar.restart();
    // The text still shows at 5; after that the multiples of 10 show it, and 15 and 25 hide it.
    const struct {
        int width;
        bool shown;
    } steps[] = {{5, true}, {10, true}, {15, false}, {20, true}, {25, false}, {30, true}};
    for (const auto& s : steps) {
        bar.tick();
        EXPECT_EQ(bar.width(), s.width);
        EXPECT_EQ(bar.textShown(), s.shown) << s.width;
    }
    // Six ticks gave 30 and forty more add 200, so the bar lands exactly on 230. The tick after
    // that must not push it further.
    for (int i = 0; i < 40; ++i)
        bar.tick();
    EXPECT_EQ(bar.width(), WorkingBar::kFullWidth);
    EXPECT_TRUE(bar.textShown()); // 230: remainder 0
    bar.tick();
    EXPECT_EQ(bar.width(), WorkingBar::kFullWidth);
    bar.restart();
    EXPECT_EQ(bar.width(), 0);
    // Called at width 0: finish has to fill the bar at once, without ticks in between.
    bar.finish();
    EXPECT_EQ(bar.width(), WorkingBar::kFullWidth);
    EXPECT_TRUE(bar.textShown());
}

TEST(ChargeStatus, ResultColoursAndTexts)
{
    const struct {
        State state;
        QColor colour;
        QString text;
    } cases[] = {{State::NoResidents, {192, 192, 192}, u"该小区无住户!"_s},
                 {State::Stopped, {255, 119, 119}, u"已停止收费"_s},
                 {State::Irregular, {242, 231, 4}, u"收费状态异常"_s},
                 {State::Charged, {0, 0, 255}, u"正常收费"_s}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChargeStatus::colour(c.state), c.colour);
        EXPECT_EQ(ChargeStatus::text(c.state), c.text);
    }
}

} // namespace
