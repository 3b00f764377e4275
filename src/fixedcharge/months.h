#pragma once
#include <QString>
#include <array>
#include <bitset>
#include <optional>

namespace tv::fixedcharge {

// A set of months of the year: bit 0 is 一月, bit 11 is 十二月.
using Months = std::bitset<12>;

// "一月" … "十二月" for 1..12.
QString monthCaption(int month);

// The seven periods a detail screen offers, each with its months.
enum class Period { Q1, Q2, Q3, Q4, FirstHalf, SecondHalf, Year };
inline constexpr std::array kPeriods{Period::Q1,        Period::Q2,         Period::Q3,  Period::Q4,
                                     Period::FirstHalf, Period::SecondHalf, Period::Year};
QString periodCaption(Period p); // "一季度" … "全年"
Months monthsOf(Period p);

// The period whose months are exactly `m`, in the order whole year, half-years, quarters.
std::optional<Period> periodMatching(const Months& m);

// The months of `m` in calendar order, 1..12.
template <class F> void forEachMonth(const Months& m, F&& f)
{
    for (int i = 0; i < 12; ++i)
        if (m.test(std::size_t(i)))
            f(i + 1);
}

} // namespace tv::fixedcharge
