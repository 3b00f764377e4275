/*
 * Implements exact decimal arithmetic on a 64-bit count of units and a scale. Parsing yields such
 * a pair; rescaling, formatting and comparison then work by multiplying or dividing by powers of
 * ten from one table. Products are formed in 128 bits, so they can be checked or compared before
 * anything is narrowed.
 */
#include "decimal.h"

#include <cstdlib>

namespace tv {

std::int64_t pow10i(int n)
{
    static constexpr std::int64_t table[] = {1LL,
                                             10LL,
                                             100LL,
                                             1000LL,
                                             10000LL,
                                             100000LL,
                                             1000000LL,
                                             10000000LL,
                                             100000000LL,
                                             1000000000LL,
                                             10000000000LL,
                                             100000000000LL,
                                             1000000000000LL,
                                             10000000000000LL,
                                             100000000000000LL,
                                             1000000000000000LL,
                                             10000000000000000LL,
                                             100000000000000000LL,
                                             1000000000000000000LL};
    // No range check: `n`, often a difference of two scales, must lie in 0 to 18.
    return table[n];
}

std::int64_t divRoundHalfAway(__int128 a, std::int64_t b)
{
    const bool neg = a < 0;
    __int128 m = neg ? -a : a;
    // Works on the magnitude so both signs round alike: 125 / 10 becomes 130 / 10 = 13, and -125
    // gives -13.
    __int128 q = (m + b / 2) / b;
    return static_cast<std::int64_t>(neg ? -q : q);
}

std::optional<Decimal> Decimal::parse(QByteArrayView text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    if (i == n)
        return std::nullopt;
    bool neg = false;
    if (text[i] == '-' || text[i] == '+') {
        neg = text[i] == '-';
        ++i;
    }
    std::int64_t units = 0;
    int scale = 0, digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        // Eighteen digits always fit in 64 bits. Leading zeros count towards the limit too.
        if (++digits > 18)
            return std::nullopt;
        units = units * 10 + (c - '0');
        if (point)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    // "-3.25" arrives here as 325 units with scale 2 and leaves as -325.
    return Decimal(neg ? -units : units, scale);
}

std::optional<Decimal> Decimal::exactAt(int scale) const
{
    if (scale == scale_)
        return *this;
    if (scale > scale_) {
        const __int128 v = static_cast<__int128>(units_) * pow10i(scale - scale_);
        // The lowest 64-bit value is excluded too, so a result can always be negated.
        if (v > INT64_MAX || v < -INT64_MAX)
            return std::nullopt;
        return Decimal(static_cast<std::int64_t>(v), scale);
    }
    const std::int64_t f = pow10i(scale_ - scale);
    // A remainder means a nonzero digit would be dropped: 1250 at scale 3 fits scale 2, 1255 does
    // not.
    if (units_ % f != 0)
        return std::nullopt;
    return Decimal(units_ / f, scale);
}

Decimal Decimal::roundedTo(int scale) const
{
    if (scale >= scale_)
        return exactAt(scale).value_or(*this);
    return Decimal(divRoundHalfAway(units_, pow10i(scale_ - scale)), scale);
}

QByteArray Decimal::format(int decimals) const
{
    const Decimal d = roundedTo(decimals);
    // The sign is taken after rounding, so -0.004 with two decimals prints "0.00" without a minus.
    const bool neg = d.units_ < 0;
    std::uint64_t m = neg ? static_cast<std::uint64_t>(-d.units_) : static_cast<std::uint64_t>(d.units_);
    QByteArray digits = QByteArray::number(static_cast<qulonglong>(m));
    if (decimals > 0) {
        if (digits.size() <= decimals)
            digits.prepend(QByteArray(decimals - digits.size() + 1, '0'));
        digits.insert(digits.size() - decimals, '.');
    }
    if (neg)
        digits.prepend('-');
    return digits;
}

int Decimal::compare(const Decimal& a, const Decimal& b)
{
    // Both sides are brought to the larger scale, so 1.5 and 1.50 compare equal.
    const int s = std::max(a.scale_, b.scale_);
    const __int128 x = static_cast<__int128>(a.units_) * pow10i(s - a.scale_);
    const __int128 y = static_cast<__int128>(b.units_) * pow10i(s - b.scale_);
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace tv
