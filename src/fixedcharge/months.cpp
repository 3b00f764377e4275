/*
 * Supplies the captions of months and periods and translates between a period and its set of
 * months.
 */
#include "months.h"

namespace tv::fixedcharge {

QString monthCaption(int month)
{
    // Built once, on the first call. A month outside 1..12 makes at() throw std::out_of_range; 0
    // does too, since it wraps to a huge index.
    static const std::array<QString, 12> captions{
        QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),   QStringLiteral("四月"),
        QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"),   QStringLiteral("八月"),
        QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    return captions.at(std::size_t(month - 1));
}

QString periodCaption(Period p)
{
    switch (p) {
    case Period::Q1:
        return QStringLiteral("一季度");
    case Period::Q2:
        return QStringLiteral("二季度");
    case Period::Q3:
        return QStringLiteral("三季度");
    case Period::Q4:
        return QStringLiteral("四季度");
    case Period::FirstHalf:
        return QStringLiteral("上半年");
    case Period::SecondHalf:
        return QStringLiteral("下半年");
    case Period::Year:
        return QStringLiteral("全年");
    }
    return {};
}

// Month m is bit m - 1, so 0x038 sets bits 3, 4 and 5, which are months 4 to 6. Each half-year is
// the union of its quarters: 0x007 with 0x038 gives 0x03F.
Months monthsOf(Period p)
{
    switch (p) {
    case Period::Q1:
        return Months(0x007);
    case Period::Q2:
        return Months(0x038);
    case Period::Q3:
        return Months(0x1C0);
    case Period::Q4:
        return Months(0xE00);
    case Period::FirstHalf:
        return Months(0x03F);
    case Period::SecondHalf:
        return Months(0xFC0);
    case Period::Year:
        return Months(0xFFF);
    }
    return {};
}

// Needs an exact match: months 1 to 4 contain the first quarter but yield no period.
std::optional<Period> periodMatching(const Months& m)
{
    for (Period p :
         {Period::Year, Period::FirstHalf, Period::SecondHalf, Period::Q1, Period::Q2, Period::Q3, Period::Q4})
        if (m == monthsOf(p))
            return p;
    return std::nullopt;
}

} // namespace tv::fixedcharge
