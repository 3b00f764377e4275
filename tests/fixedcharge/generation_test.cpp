/*
 * Checks the generation of fixed-charge bills without a screen: first the checks on the form, then
 * whole runs against a seeded database. A run takes a range, an item, the ticked months and the
 * quoted amount, and gives either a refusal text or a count of billed residents; the tests then
 * read the bills in sfd and the month rows in gdl. A resident already charged for a ticked month
 * is skipped whole, and a refused run must leave both tables byte for byte as they were. The last
 * test makes the writes of a run fail in turn and reopens the database from disk.
 */
#include "cases.h"
#include "fixedcharge/fixedbill.h"
#include "fixedcharge/generation.h"
#include "store/unitofwork.h"
#include "support/fixeddata.h"

#include "store/io.h"
#include "store/storeerror.h"

#include "support/everywrite.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tv;
using namespace tv::fixedcharge;

namespace {

TEST(GenerationChecks, InScreenOrderWithTheirFocus)
{
    // A form that passes every check; the cases below each spoil a copy of it. Several spoil two
    // fields at once, and the refusal that comes back shows which check runs first: item, unit
    // price, 实收, preview, remark, months.
    const GenerationForm good{
        true,        "物业费",          yuan("30"), "全部小区 全部栋 全部单元 全部住户", "2026年、一月物业费30",
        months({1}), Formula::PerMonth, yuan("30")};
    EXPECT_EQ(checkGeneration(good), std::nullopt);
    // Zero is a valid price and a valid amount; the refusals start below zero.
    EXPECT_EQ(checkGeneration(
                  {true, "物业费", yuan("0"), good.preview, good.remark, good.months, Formula::PerMonth, yuan("0")}),
              std::nullopt);

    // f is a fresh copy at each call, so no change carries over into the next case.
    const auto with = [&](auto change) {
        GenerationForm f = good;
        change(f);
        return checkGeneration(f);
    };
    const GenerationRefusal noItem{
        "你选择的范围内没有忝加固定类收费项目,请先忝加后再执行该操作!", GenerationBox::Item, {}};
    const GenerationRefusal badItem{"你选择的固定类收费项目有误! 请先更改后再执行该操作!", GenerationBox::Item, {}};
    // The remark is emptied too, yet the missing item is what gets reported.
    EXPECT_EQ(with([](GenerationForm& f) {
                  f.hasItem = false;
                  f.remark.clear();
              }),
              noItem);
    // A name of nothing but spaces counts as no name, and shares its message with a negative
    // price.
    EXPECT_EQ(with([](GenerationForm& f) { f.itemName = "  "; }), badItem);
    EXPECT_EQ(with([](GenerationForm& f) { f.price = yuan("-0.01"); }), badItem);
    // A negative "实收" is refused after the unit price, wherever the bills take their amount from
    // it: every case but formula D with a price, whose bills go by each resident's floor area.
    const GenerationRefusal negativeActual{"实收金额不能为负数!请重新输入!", GenerationBox::Actual, {}};
    EXPECT_EQ(with([](GenerationForm& f) {
                  f.price = yuan("-1");
                  f.actual = yuan("-1");
              }),
              badItem);
    // The preview is emptied as well, which shows that the negative amount is refused before the
    // preview is looked at.
    for (const Formula formula : {Formula::Plain, Formula::PerMonth, Formula::PerYear, Formula::Other})
        EXPECT_EQ(with([&](GenerationForm& f) {
                      f.formula = formula;
                      f.actual = yuan("-0.01");
                      f.preview.clear();
                  }),
                  negativeActual);
    // Formula D with a default-constructed price falls back on 实收, so the minus sign matters here;
    // with the price of 30 two cases further down it does not.
    EXPECT_EQ(with([](GenerationForm& f) {
                  f.formula = Formula::PerAreaMonth;
                  f.price = Money();
                  f.actual = yuan("-30");
              }),
              negativeActual);
    EXPECT_EQ(with([](GenerationForm& f) {
                  f.formula = Formula::PerAreaMonth;
                  f.actual = yuan("-30");
              }),
              std::nullopt);
    EXPECT_EQ(with([](GenerationForm& f) { f.actual = Money(); }), std::nullopt);
    // Preview and months are both missing, and the preview is reported first.
    EXPECT_EQ(with([](GenerationForm& f) {
                  f.preview.clear();
                  f.months.reset();
              }),
              (GenerationRefusal{"你选择的类收费项目或范围有误! 请重新选择!", GenerationBox::Preview, {}}));
    EXPECT_EQ(with([](GenerationForm& f) {
                  f.remark = "   ";
                  f.months.reset();
              }),
              (GenerationRefusal{"收费单备注不能为空! 请重新输入或选择!", GenerationBox::Remark, {}}));
    // The last check: the one refusal here that names no box to focus and brings its own title.
    EXPECT_EQ(with([](GenerationForm& f) { f.months.reset(); }),
              (GenerationRefusal{"你选择的月份有误,请重新选择!", GenerationBox::None, "系统提示"}));
}

class Generation : public testing::Test {
protected:
    Generation()
    {
        data.putResidents({{"010101101", "张三", "80"},
                           {"010101102", "李四", "95.5"},
                           {"010102101", "王五", "60"},
                           {"020101101", "赵六", "70"}});
        data.putItems({{"0002", "01", "物业费", "30", "B.单价*月数"}});
    }

    // A run of item 0002 over `range` with the "实收" box as quoteFor would set it.
    GenerationRun run(RangeSelection range, Months ticked, Formula formula = Formula::PerMonth,
                      const char* price = "30")
    {
        // Amount and remark come from quoteFor, so they agree with the ticked months: 30 over two
        // months gives 60. With nullopt as the last argument, a formula D remark ends in the
        // formula's text and not in an amount.
        const Quote q = quoteFor(test::kYear1, ticked, "物业费", formula, yuan(price), std::nullopt);
        return {std::move(range), "0002", "物业费", formula, yuan(price), q.actual, q.remark, ticked};
    }
    std::variant<QString, GenerationResult> generateNow(const GenerationRun& r, const QDate& today = test::kFixedToday,
                                                        const QString& year1 = test::kYear1)
    {
        // The index is built anew for each run, so residents put in by a test after the fixture's
        // constructor are found.
        RangeIndex residents(data.db());
        return generate(data.db(), residents, r, today, year1);
    }
    GenerationResult billed(const GenerationRun& r, const QDate& today = test::kFixedToday)
    {
        auto out = generateNow(r, today);
        // ADD_FAILURE records the refusal text but does not leave the function; std::get then
        // throws std::bad_variant_access, which ends the test.
        if (auto* refusal = std::get_if<QString>(&out))
            ADD_FAILURE() << refusal->toStdString();
        return std::get<GenerationResult>(out);
    }
    // The bytes of every table the run may touch.
    QByteArray tables() { return data.bytes("2026/gdl") + data.bytes("2026/sfd"); }

    test::FixedData data;
    const RangeSelection community01{QString("01")};
};

// Over building 01 of community 01: 张三 already charged for 二月 is skipped whole, 李四 without
// a month row gets one, the stopped row of 王五 (unit 02 here, so inside building 01) is billed
// and keeps 停止; community 02 is untouched.
TEST_F(Generation, BillsTheRangeSkippingResidentsAlreadyChargedForATickedMonth)
{
    // Month 2 is among the ticked 1 and 2, so this resident is skipped for month 1 too and the row
    // keeps its single x.
    data.putMonthRow("010101101", "0002", {2});
    data.putMonthRow("010102101", "0002", {}, MonthRows::kStopped);
    const GenerationResult r = billed(run({QString("01"), QString("01")}, months({1, 2})));
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.onlyResident, QString());
    EXPECT_EQ(generationMessage(r.count), "收费单据生成完成! 一共有2个住户产生了收费单据");

    // The row's key at the end is the resident's number, the working year and the item: 010101101,
    // 2026, 0002.
    EXPECT_EQ(data.monthRow("010101101", "0002"), ".x.......... 部分 正常 01010110120260002");
    EXPECT_EQ(data.monthRow("010101102", "0002"), "xx.......... 部分 正常 01010110220260002");
    EXPECT_EQ(data.monthRow("010102101", "0002"), "xx.......... 部分 停止 01010210120260002");
    EXPECT_EQ(data.monthRow("020101101", "0002"), QString());

    using B = test::FixedData::BillSeen;
    // A bill number is the resident, the day, the item and a three-digit counter that starts at
    // 100: 010101102, 20260315, 0002, 100. The amount is 30 × 2 months.
    EXPECT_EQ(data.bills(),
              (std::vector<B>{
                  {"010101102202603150002100", "010101102", "李四", "物业费", "2026年、一月、二月物业费60", "30.00",
                   "60.00", "0.00", "0.00", false, true, test::kFixedToday},
                  {"010102101202603150002100", "010102101", "王五", "物业费", "2026年、一月、二月物业费60", "30.00",
                   "60.00", "0.00", "0.00", false, true, test::kFixedToday},
              }));
}

TEST_F(Generation, AllTwelveMonthsMakeTheRowPaidAndEveryoneSkippedCountsZero)
{
    const Months year = months({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // All four levels are given, so the range is the single room 101.
    const GenerationResult first = billed(run({QString("01"), QString("01"), QString("01"), QString("101")}, year));
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.onlyResident, "010101101");
    EXPECT_EQ(data.monthRow("010101101", "0002"), "xxxxxxxxxxxx 已交 正常 01010110120260002");

    const QByteArray before = tables();
    // Month 5 is already marked by the first run. Skipping everybody is not a refusal: the run
    // succeeds with a count of 0, names no resident and writes nothing.
    const GenerationResult again =
        billed(run({QString("01"), QString("01"), QString("01"), QString("101")}, months({5})));
    EXPECT_EQ(again.count, 0);
    EXPECT_EQ(again.onlyResident, QString());
    EXPECT_EQ(tables(), before);
}

// Quick payment is offered for exactly one billed resident, even out of a larger range.
TEST_F(Generation, TheOneBilledResidentOfARangeIsHandedOn)
{
    data.putMonthRow("010101101", "0002", {3});
    data.putMonthRow("010102101", "0002", {3});
    // Three residents are in building 01 and two have month 3 charged, which leaves 李四.
    const GenerationResult r = billed(run({QString("01"), QString("01")}, months({3})));
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.onlyResident, "010101102");
}

TEST_F(Generation, FormulaDUsesEachResidentsOwnFloorArea)
{
    // July to September make up a full quarter, which the remark names as 三季度 instead of listing
    // the months.
    const Months q3 = months({7, 8, 9});
    const GenerationResult r = billed(run({QString("01")}, q3, Formula::PerAreaMonth, "1.5"));
    EXPECT_EQ(r.count, 3);
    QStringList amounts, remarks;
    for (const auto& b : data.bills()) {
        amounts << b.amount;
        remarks << b.remark;
    }
    EXPECT_EQ(amounts, QStringList({"360.00", "429.75", "270.00"})); // 80, 95.5, 60 m² × 1.5 × 3
    EXPECT_EQ(remarks, QStringList(3, "2026年三季度物业费单价*面积*月数"));
}

TEST_F(Generation, UnitPriceZeroBillsZero)
{
    // 70 m² × 0 × 1 month is 0, but the bill is still written and the resident counted; the remark
    // then carries no amount.
    const GenerationResult r = billed(run({QString("02")}, months({4}), Formula::PerAreaMonth, "0"));
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(data.bills().size(), 1u);
    EXPECT_EQ(data.bills()[0].amount, "0.00");
    EXPECT_EQ(data.bills()[0].price, "0.00");
    EXPECT_EQ(data.bills()[0].remark, "2026年、四月物业费");
}

TEST_F(Generation, ASecondRunTheSameDayCountsOn)
{
    const RangeSelection one{QString("02")};
    billed(run(one, months({1})));
    // Month 1 is marked by now, but month 2 is free, so the resident is billed again. The day and
    // item are the same, so the counter moves on from 100 to 101.
    billed(run(one, months({2})));
    EXPECT_EQ(data.billNumbers(), QStringList({"020101101202603150002100", "020101101202603150002101"}));
}

// All 900 counters of 赵六 taken today: the run is refused naming him, and nobody of the range
// (李四 and the others come first in zhzl) gets a bill or a marked month.
TEST_F(Generation, NoFreeBillNumberRefusesTheWholeRun)
{
    {
        // Fills counters 100 to 999 for this resident, day and item. The inner block ends the unit
        // of work before the run under test begins.
        Table& sfd = data.db().table("sfd");
        UnitOfWork u(data.db());
        for (int c = 100; c <= 999; ++c)
            u.append(sfd, fixedcharge::billRow(sfd, {QString("020101101202603150002%1").arg(c), "020101101", "赵六",
                                                     "物业费", "旧", yuan("1"), yuan("1"), test::kFixedToday}));
        u.commit();
    }
    // Taken after the commit, so the 900 bills belong to the state the refused run has to
    // preserve.
    const QByteArray before = tables();
    // The empty range means every community, so residents with free numbers come into the run as
    // well.
    const auto out = generateNow(run({}, months({6})));
    ASSERT_TRUE(std::holds_alternative<QString>(out));
    EXPECT_TRUE(std::get<QString>(out).contains("020101101 赵六")) << std::get<QString>(out).toStdString();
    EXPECT_TRUE(std::get<QString>(out).contains("本次没有生成任何收费单据"));
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(data.monthRow("010101101", "0002"), QString());
}

TEST_F(Generation, RefusesAnEmptyTableAndAnEmptyRange)
{
    // Community 03 has no residents, while the database has some; that gives a different text from
    // a database without any.
    EXPECT_EQ(std::get<QString>(generateNow(run({QString("03")}, months({1})))), kNoneInRange);
    test::FixedData empty;
    // Called directly because generateNow is bound to the fixture's seeded data.
    RangeIndex none(empty.db());
    EXPECT_EQ(std::get<QString>(generate(empty.db(), none, run({}, months({1})), test::kFixedToday, test::kYear1)),
              kNoResidents);
}

// The working year decides the month row's key even when the run happens on 1 January of the
// next year before the roll-over (the bill number carries the day it was made).
TEST_F(Generation, TheWorkingYearKeysTheMonthRow)
{
    // The day passed is in 2027, while the working year stays at the default kYear1. The row's key
    // therefore holds 2026 and the bill number 20270101.
    billed(run({QString("02")}, months({12})), QDate(2027, 1, 1));
    EXPECT_EQ(data.monthRow("020101101", "0002"), "...........x 部分 正常 02010110120260002");
    EXPECT_EQ(data.billNumbers(), QStringList({"020101101202701010002100"}));
}

// A resident listed twice in zhzl is billed once: the second listing finds the months marked.
TEST_F(Generation, AResidentListedTwiceIsBilledOnce)
{
    data.putResidents({{"020101101", "赵六", "70"}});
    // The counter stops at 100: a second bill would have taken 101.
    EXPECT_EQ(billed(run({QString("02")}, months({1}))).count, 1);
    EXPECT_EQ(data.billNumbers(), QStringList({"020101101202603150002100"}));
}

// For every k, the k-th write of a run over five residents fails and the process dies: after
// the next start the rows and bills are all there or none is.
TEST(GenerationRun, IsOnDiskWholeOrNotAtAll)
{
    struct Seeded {
        test::FixedData data;
        Seeded()
        {
            data.putResidents({{"010101101", "张三", "80"},
                               {"010101102", "李四", "95"},
                               {"010102101", "王五", "60"},
                               {"010102102", "钱七", "60"},
                               {"010102103", "孙八", "60"}});
            // One resident starts with an unmarked month row and four with none, so a run both
            // changes an existing row and adds new ones.
            data.putMonthRow("010101101", "0002", {});
            data.db().checkpoint();
        }
    };
    // No item is seeded: the run itself carries the item's number, name, formula, price and
    // amount.
    const GenerationRun r{{QString("01")},        "0002",     "物业费", Formula::PerMonth, yuan("30"), yuan("30"),
                          "2026年、一月物业费30", months({1})};
    test::failEachWriteInTurn<Seeded>(
        [&](Seeded& s) {
            const RangeIndex residents(s.data.db());
            generate(s.data.db(), residents, r, test::kFixedToday, test::kYear1);
        },
        [](Seeded& s, bool failed) {
            // A second Database on the same directory sees what reached the disk, not what the
            // first one still holds in memory.
            Database again(s.data.dir().path());
            again.recover();
            // sfd and gdl belong to the working year and are found under data/2026.
            again.setSearchPath({QStringLiteral("data"), QStringLiteral("data/2026")});
            const std::uint32_t bills = again.table("sfd").liveCount(), rows = again.table("gdl").liveCount();
            const Table& gdl = again.table("gdl");
            // Row 0 is the seeded one. Looking at its January mark catches a run whose new rows
            // were undone but whose change to this row was kept.
            const bool firstMarked = gdl.at(0).text(gdl.field(u"一月")) == MonthRows::kPaid;
            // Nothing done means the seed as it was: no bill, its one row, January unmarked. A
            // whole run gives five bills and five rows, the seeded one marked; any mixture of the
            // two fails.
            const bool none = bills == 0 && rows == 1 && !firstMarked;
            const bool all = bills == 5 && rows == 5 && firstMarked;
            EXPECT_TRUE(none || all) << "bills " << bills << ", rows " << rows;
            // When no write was made to fail, the untouched state is not good enough: the run must
            // be there in full.
            if (!failed) {
                EXPECT_TRUE(all);
            }
        });
}

} // namespace
