/*
 * Follows the collection of a fixed charge from the ticked boxes to the disk. DetailTicks holds
 * which months are open and ticked, collectionRemark and collectionAmount derive the remark and
 * the sum, checkCollection refuses bad input, and collect writes a bill to sfd and marks the
 * months in gdl. The database tests start from a seeded test::FixedData and compare the stored
 * rows; the last one breaks off the writing at each write and looks at what a restart finds.
 */
#include "cases.h"
#include "fixedcharge/collection.h"
#include "fixedcharge/detailticks.h"
#include "support/fixeddata.h"

#include "store/io.h"
#include "store/storeerror.h"

#include "support/everywrite.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tv;
using namespace tv::fixedcharge;

namespace {

// set() without arguments turns on all twelve bits, so kAll & ~months({2}) reads as every month
// open except February.
const Months kAll = Months().set();

// The looks of the seven period boxes for the open months.
TEST(DetailTicks, LocksFollowTheChargedMonths)
{
    using L = BoxLook;
    // A quarter or half looks charged only when all its months are; with just 二月 charged, 一季度 and
    // 上半年 still look open. 全年 is stricter: one charged month makes it unavailable, and it stays
    // unavailable, not charged, when all twelve are.
    const struct {
        Months open;
        std::array<L, 7> looks; // 一季度 … 四季度, 上半年, 下半年, 全年
    } cases[] = {
        {kAll, {L::Open, L::Open, L::Open, L::Open, L::Open, L::Open, L::Open}},
        {Months(), {L::Charged, L::Charged, L::Charged, L::Charged, L::Charged, L::Charged, L::Unavailable}},
        {kAll & ~months({2}), {L::Open, L::Open, L::Open, L::Open, L::Open, L::Open, L::Unavailable}},
        {kAll & ~months({1, 2, 3}), {L::Charged, L::Open, L::Open, L::Open, L::Open, L::Open, L::Unavailable}},
        {months({10, 11, 12}), {L::Charged, L::Charged, L::Charged, L::Open, L::Charged, L::Open, L::Unavailable}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open.to_string());
        const DetailTicks t(c.open);
        // The looks are matched by position, so the rows above depend on the order of kPeriods.
        for (std::size_t i = 0; i < kPeriods.size(); ++i)
            EXPECT_EQ(t.periodLook(kPeriods[i]), c.looks[i]) << periodCaption(kPeriods[i]).toStdString();
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(t.monthLook(m), c.open.test(std::size_t(m - 1)) ? L::Open : L::Charged);
    }
}

TEST(DetailTicks, APeriodWithAChargedMonthCannotBeTicked)
{
    DetailTicks t(kAll & ~months({2}));
    EXPECT_TRUE(t.clickMonth(1));
    // The box looks open, as the table above shows, yet the click is refused because 二月 is
    // charged. A refused click returns false and leaves the ticks alone, so only 一月 remains below.
    EXPECT_FALSE(t.clickPeriod(Period::Q1));
    EXPECT_FALSE(t.clickPeriod(Period::FirstHalf));
    EXPECT_FALSE(t.clickPeriod(Period::Year));
    EXPECT_EQ(t.ticked(), months({1}));
    EXPECT_EQ(t.tickedPeriod(), std::nullopt);
    EXPECT_FALSE(t.clickMonth(2)); // locked: nothing changes
    EXPECT_TRUE(t.clickMonth(3));
    EXPECT_EQ(t.ticked(), months({1, 3}));
}

// "上半年" then "四月": the period goes, the other five months stay ticked and are listed singly.
TEST(DetailTicks, APeriodThenAMonthLeavesTheOtherMonths)
{
    DetailTicks t(kAll);
    EXPECT_TRUE(t.clickMonth(9));
    EXPECT_TRUE(t.clickPeriod(Period::FirstHalf));
    // 九月, ticked before, is gone: ticking a period replaces the earlier choice and does not add to
    // it.
    EXPECT_EQ(t.ticked(), months({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.monthCount(), 6);
    EXPECT_EQ(collectionRemark("2026", t, "物业费"), "收取2026年上半年 物业费");
    EXPECT_TRUE(t.clickMonth(4));
    EXPECT_EQ(t.tickedPeriod(), std::nullopt);
    EXPECT_EQ(t.ticked(), months({1, 2, 3, 5, 6}));
    EXPECT_EQ(t.monthCount(), 5);
    // The five months are no longer a whole period, so the remark switches from the period's name
    // to single months, each set off by a space.
    EXPECT_EQ(collectionRemark("2026", t, "物业费"), "收取2026年 一月 二月 三月 五月 六月 物业费");
    // Ticking a period again replaces the months; unticking it clears them all.
    EXPECT_TRUE(t.clickPeriod(Period::Q4));
    EXPECT_EQ(t.ticked(), months({10, 11, 12}));
    EXPECT_TRUE(t.clickPeriod(Period::Q4));
    EXPECT_EQ(t.ticked(), Months());
}

TEST(CollectionAmount, ByFormula)
{
    const std::optional<Decimal> area80 = *Decimal::parseText("80");
    // Price × months × area: 1.5 × 3 × 80 = 360. Without an area the same formula has no answer,
    // which is nullopt and not zero.
    EXPECT_EQ(collectionAmount(Formula::PerAreaMonth, yuan("1.5"), 3, area80), yuan("360"));
    EXPECT_EQ(collectionAmount(Formula::PerAreaMonth, yuan("1.5"), 3, std::nullopt), std::nullopt);
    EXPECT_EQ(collectionAmount(Formula::PerMonth, yuan("12.5"), 5, std::nullopt), yuan("62.5"));
    // Formulas that do not multiply by months give no amount, even when an area is known.
    EXPECT_EQ(collectionAmount(Formula::Plain, yuan("30"), 5, area80), std::nullopt);
    EXPECT_EQ(collectionAmount(Formula::PerYear, yuan("30"), 5, area80), std::nullopt);
}

TEST(CollectionChecks, InScreenOrder)
{
    EXPECT_EQ(checkCollection({months({1}), "收取2026年 一月 物业费", yuan("0.01")}), std::nullopt);
    // Each input from here on breaks the rule under test and the later ones too, so the answer
    // shows which check comes first: months, then remark, then amount. The box in the refusal
    // names the field concerned.
    EXPECT_EQ(checkCollection({Months(), "", yuan("0")}),
              (CollectionRefusal{"你选择的范围有误,请重新选择!", CollectionBox::None, "系统提示"}));
    // A remark of blanks alone counts as empty.
    EXPECT_EQ(checkCollection({months({1}), "  ", yuan("0")}),
              (CollectionRefusal{"备注说明不能为空! 请重新输入", CollectionBox::Remark, "系统提示"}));
    EXPECT_EQ(checkCollection({months({1}), "x", yuan("0")}),
              (CollectionRefusal{"收取费用数值错误! 请重新设置", CollectionBox::Amount, "系统提示"}));
    EXPECT_EQ(checkCollection({months({1}), "x", yuan("-5")}),
              (CollectionRefusal{"收取费用数值错误! 请重新设置", CollectionBox::Amount, "系统提示"}));
    EXPECT_EQ(collectionQuestion("张三", yuan("37.5"), "物业费"), "确认要对张三收取38元的物业费吗?");
}

class Detail : public testing::Test {
protected:
    Detail()
    {
        // The seed leaves gaps on purpose for the refusal tests: 010101102 is a resident without a
        // month row, and 010101109 does not exist. 010101101 has 二月 already charged.
        data.putResidents({{"010101101", "张三", "80"}, {"010101102", "李四", "95.5"}});
        data.putItems({{"0002", "01", "物业费", "1.5", "D.单价*面积*月数"}});
        data.putMonthRow("010101101", "0002", {2});
    }
    Collection collection(Months ticked, const char* amount = "37.5", const QString& resident = "010101101")
    {
        // The remark is the same text whatever months are passed, and the amount is not what the
        // item's formula would give; collect is expected to store both as they come.
        return {resident, "0002", "物业费", yuan("1.5"), yuan(amount), "收取2026年 一月 物业费", ticked};
    }
    test::FixedData data;
};

TEST_F(Detail, OpensWithTheItemTheResidentAndTheOpenMonths)
{
    const DetailOpening o = openDetail(data.db(), "010101101", "0002");
    ASSERT_TRUE(o.item && o.resident);
    EXPECT_EQ(o.item->name, "物业费");
    EXPECT_EQ(o.item->formula, "D.单价*面积*月数");
    EXPECT_EQ(o.item->price, yuan("1.5"));
    EXPECT_EQ(o.resident->name, "张三");
    EXPECT_EQ(o.resident->address, "01小区01栋01单元101号房");
    EXPECT_EQ(o.resident->area, *Decimal::parseText("80"));
    // The open months are the complement of the charged ones in the resident's row for this item.
    EXPECT_EQ(o.open, kAll & ~months({2}));

    const DetailOpening missing = openDetail(data.db(), "010101109", "0009");
    EXPECT_FALSE(missing.item || missing.resident);
    EXPECT_EQ(missing.open, Months()); // no row: every month locked
}

// 37.5 is asked as 38 yuan and stored as 37.50; bill and months on disk together; a second
// collection the same day counts on to 101.
TEST_F(Detail, CollectionWritesTheBillAndTheMonths)
{
    const auto out = collect(data.db(), collection(months({1})), test::kFixedToday);
    ASSERT_TRUE(std::holds_alternative<Collected>(out));
    EXPECT_EQ(std::get<Collected>(out).message, "收费单据生成完成! 一共有1个住户产生了收费单据\n下面转入收费窗口!");
    // The first twelve characters stand for the months, x for a charged one: the new 一月 joins the
    // seeded 二月.
    EXPECT_EQ(data.monthRow("010101101", "0002"), "xx.......... 部分 正常 01010110120260002");
    using B = test::FixedData::BillSeen;
    // The bill number is put together from the resident 010101101, the day 20260315, the item 0002
    // and a counter that starts at 100.
    EXPECT_EQ(data.bills(),
              (std::vector<B>{{"010101101202603150002100", "010101101", "张三", "物业费", "收取2026年 一月 物业费",
                               "1.50", "37.50", "0.00", "0.00", false, true, test::kFixedToday}}));

    ASSERT_TRUE(std::holds_alternative<Collected>(collect(data.db(), collection(months({3, 4})), test::kFixedToday)));
    EXPECT_EQ(data.billNumbers().last(), "010101101202603150002101");
    EXPECT_EQ(data.monthRow("010101101", "0002"), "xxxx........ 部分 正常 01010110120260002");
}

// Months charged since the screen opened, a missing month row, nobody at the address, no
// residents at all: refused with nothing written.
TEST_F(Detail, StaleOrMissingMonthsAreRefused)
{
    // Both files are taken as raw bytes before the first attempt, so a bill or a mark written
    // before a refusal would show in the comparison below.
    const QByteArray before = data.bytes("2026/gdl") + data.bytes("2026/sfd");
    const auto refusal = [&](const Collection& c) {
        const auto out = collect(data.db(), c, test::kFixedToday);
        if (!std::holds_alternative<CollectionRefusal>(out))
            return QString("collected");
        const CollectionRefusal& r = std::get<CollectionRefusal>(out);
        return QString(r.message + " | " + r.title); // an empty title: the default one
    };
    // One charged month is enough to refuse the whole collection; 一月, though still open, is not
    // collected by itself.
    EXPECT_EQ(refusal(collection(months({1, 2}))), "所选月份中已有交费记录,请关闭本窗口后重新查询再交费! | 系统提示");
    EXPECT_EQ(refusal(collection(months({1}), "10", "010101102")),
              "没有找到该住户本年度该项目的交费月份记录,不能收费! | 系统提示");
    EXPECT_EQ(refusal(collection(months({1}), "10", "010101109")), "你所选择的范围内没有住户!请重新选择或取消! | ");
    EXPECT_EQ(data.bytes("2026/gdl") + data.bytes("2026/sfd"), before);

    // With no residents at all the message differs from the one for a number that matches nobody.
    // std::get throws if the collection went through, which fails the test.
    test::FixedData empty;
    const auto none = std::get<CollectionRefusal>(collect(empty.db(), collection(months({1})), test::kFixedToday));
    EXPECT_EQ(QString(none.message + " | " + none.title), "住户数据为空! 请先建立住户资料再执行该操作! | ");
}

// A resident listed twice in zhzl: one bill.
TEST_F(Detail, AResidentListedTwiceIsBilledOnce)
{
    // The fixture has already entered this resident, so this makes the second row of the same
    // number.
    data.putResidents({{"010101101", "张三", "80"}});
    ASSERT_TRUE(std::holds_alternative<Collected>(collect(data.db(), collection(months({1})), test::kFixedToday)));
    EXPECT_EQ(data.bills().size(), 1u);
}

// For every k, the k-th write of a collection fails and the process dies: after the next start
// the bill and the marked month are both there or neither is.
TEST(DetailCollection, IsOnDiskWholeOrNotAtAll)
{
    // Shared by all runs, so they differ only in the write that fails.
    const Collection c{"010101101", "0002", "物业费", yuan("30"), yuan("30"), "收取2026年 一月 物业费", months({1})};
    struct Seeded {
        test::FixedData data;
        Seeded()
        {
            data.putResidents({{"010101101", "张三", "80"}});
            data.putMonthRow("010101101", "0002", {});
            // The seed has to be settled on disk before writes begin to fail; otherwise what is
            // missing after the restart could be the seed and not the collection.
            data.db().checkpoint();
        }
    };
    test::failEachWriteInTurn<Seeded>([&](Seeded& s) { collect(s.data.db(), c, test::kFixedToday); },
                                      [](Seeded& s, bool failed) {
                                          // A second Database on the same directory plays the next
                                          // start. recover() comes before any table is read, and
                                          // the search path then lets the bare names gdl and sfd
                                          // be found in the year's directory.
                                          Database again(s.data.dir().path());
                                          again.recover();
                                          again.setSearchPath({QStringLiteral("data"), QStringLiteral("data/2026")});
                                          const Table& gdl = again.table("gdl");
                                          // Row 0 is the only month row, the one seeded above with
                                          // no month charged, so a mark in it can come only from
                                          // this collection.
                                          const bool marked = gdl.at(0).text(gdl.field(u"一月")) == MonthRows::kPaid;
                                          const std::uint32_t bills = again.table("sfd").liveCount();
                                          EXPECT_TRUE((bills == 0 && !marked) || (bills == 1 && marked))
                                              << bills << " " << marked;
                                          // In a run where no write failed the collection must be
                                          // complete; without this, a collect that wrote nothing
                                          // would pass as "neither is there".
                                          if (!failed) {
                                              EXPECT_TRUE(bills == 1 && marked);
                                          }
                                      });
}

} // namespace
