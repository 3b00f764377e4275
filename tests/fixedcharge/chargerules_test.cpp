/*
 * Checks, table by table, the pure rules that turn ticked months, a formula and a price into texts
 * and amounts. periodDescription names the months, quoteFor builds on it the remark, the amount
 * and the state of the "实收" box, and the preview functions put the result into a sentence about a
 * range of residents. No database is involved.
 */
#include "cases.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::fixedcharge;

namespace {

TEST(PeriodDescription, NamesWholePeriodsElseListsTheMonths)
{
    // A period is named only when the ticked months are exactly its own: months 1 to 4 contain the
    // first quarter and are still listed one by one. In a list the separator also stands before
    // the first month.
    const struct {
        Months ticked;
        const char* text;
    } cases[] = {
        {months({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), "2026年全年物业费"},
        {months({1, 2, 3, 4, 5, 6}), "2026年上半年物业费"},
        {months({7, 8, 9, 10, 11, 12}), "2026年下半年物业费"},
        {months({1, 2, 3}), "2026年一季度物业费"},
        {months({4, 5, 6}), "2026年二季度物业费"},
        {months({7, 8, 9}), "2026年三季度物业费"},
        {months({10, 11, 12}), "2026年四季度物业费"},
        {months({1, 5}), "2026年、一月、五月物业费"},
        {months({1, 2, 3, 4}), "2026年、一月、二月、三月、四月物业费"},
        {months({11, 12}), "2026年、十一月、十二月物业费"},
        {months({}), "2026年物业费"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(periodDescription("2026", c.ticked, "物业费"), QString::fromUtf8(c.text));
}

// The amount rule of each formula in single-resident mode (with the resident's floor area) and
// in range mode, the remark it builds and what the "实收" box receives.
TEST(Quote, FormulaByMode)
{
    using Box = Quote::ActualBox;
    // The second optional is left empty, and a missing area is what stands for range mode in the
    // calls below.
    const std::optional<Decimal> area80 = *Decimal::parseText("80"), range;
    const struct {
        const char* formula;
        const char* price;
        Months ticked;
        std::optional<Decimal> area;
        const char* remark;
        const char* amount;
        const char* actual;
        Box box;
        // True only for the area formula without an area: no single total exists then, so the
        // amount stays 0.00 and "actual" carries the unit price.
        bool perResident;
    } cases[] = {
        {"D.单价*面积*月数", "1.5", months({7, 8, 9}), area80, "2026年三季度物业费360", "360.00", "360.00", Box::Shown,
         false},
        {"D.单价*面积*月数", "1.5", months({7, 8, 9}), range, "2026年三季度物业费单价*面积*月数", "0.00", "1.50",
         Box::Hidden, true},
        {"D.单价*面积*月数", "0", months({7, 8, 9}), area80, "2026年三季度物业费", "0.00", "0.00", Box::Unchanged,
         false},
        {"B.单价*月数", "30", months({1, 5}), range, "2026年、一月、五月物业费60", "60.00", "60.00", Box::Unchanged,
         false},
        {"B.单价*月数", "30", months({1, 5}), area80, "2026年、一月、五月物业费60", "60.00", "60.00", Box::Unchanged,
         false},
        {"B.单价*月数", "0", months({1, 2}), range, "2026年、一月、二月物业费", "0.00", "0.00", Box::Unchanged, false},
        {"A.不使用公式", "30.4", months({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), range, "2026年全年物业费30", "30.40",
         "30.40", Box::Unchanged, false},
        {"C.单价*年", "120.5", months({2}), area80, "2026年、二月物业费121", "120.50", "120.50", Box::Unchanged, false},
        {"C.单价*年", "0", months({2}), range, "2026年、二月物业费", "0.00", "0.00", Box::Unchanged, false},
        {"E.单价*(数量+分摊系数)", "10", months({2}), range, "2026年、二月物业费", "0.00", "10.00", Box::Unchanged,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.formula << " " << c.price << " " << c.remark);
        const Quote q =
            quoteFor("2026", c.ticked, "物业费", formulaOf(QString::fromUtf8(c.formula)), yuan(c.price), c.area);
        EXPECT_EQ(q.remark, QString::fromUtf8(c.remark));
        EXPECT_EQ(q.amount.toString(), c.amount);
        EXPECT_EQ(q.actual.toString(), c.actual);
        EXPECT_EQ(q.actualBox, c.box);
        EXPECT_EQ(q.perResidentArea, c.perResident);
    }
}

TEST(Preview, TellsWhatEachResidentIsCharged)
{
    const QString range = "01阳光小区 02栋 全部单元 全部住户";
    Quote q = quoteFor("2026", months({1}), "物业管理费", Formula::Plain, yuan("30"), std::nullopt);
    EXPECT_EQ(quotedPreview(range, q, "物业管理费"), "01阳光小区 02栋 全部单元 全部住户 每户收取30元 物业管理费");
    q = quoteFor("2026", months({1}), "物业管理费", Formula::PerAreaMonth, yuan("1.5"), std::nullopt);
    EXPECT_EQ(quotedPreview(range, q, "物业管理费"), "01阳光小区 02栋 全部单元 全部住户 实收 物业管理费");
    // A half is rounded up, 2.5 to 3; rounding to the even neighbour would give 2.
    EXPECT_EQ(pricedPreview(range, yuan("2.5"), "物业管理费"),
              "01阳光小区 02栋 全部单元 全部住户 每户收取3元 物业管理费");
}

} // namespace
