#include "metered/remarktext.h"

#include <gtest/gtest.h>

using namespace tv;

TEST(RemarkText, MonthsYearAndCharge)
{
    const auto ticked = [](std::initializer_list<int> months) {
        remarktext::Months m{};
        for (int i : months)
            m[std::size_t(i - 1)] = true;
        return m;
    };
    const struct {
        remarktext::Months months;
        int year;
        const char* text;
    } cases[] = {
        {ticked({3}), 2007, "2007年三月份水费"},
        {ticked({3, 4}), 2007, "2007年三月、四月份水费"},
        {ticked({4, 3}), 2006, "2006年三月、四月份水费"},
        {ticked({}), 2007, "2007年份水费"},
        {ticked({1, 11, 12}), 2008, "2008年一月、十一月、十二月份水费"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remarktext::months(remarktext::yearText(c.year), c.months, "水费"), QString::fromUtf8(c.text));
    EXPECT_EQ(remarktext::wholeYear("2007年", "水费"), "2007年全年水费");
}
