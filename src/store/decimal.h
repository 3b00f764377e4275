#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace tv {

// An exact decimal number: units × 10^-scale. Numeric table fields are read into and written
// from this type, so no binary floating point ever touches a stored value.
class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}
    static constexpr Decimal integer(std::int64_t v) { return Decimal(v, 0); }

    // Parses "12", "-3.25", " 0.5 ", ".5"; blanks around are allowed, nothing else.
    static std::optional<Decimal> parse(QByteArrayView text);
    static std::optional<Decimal> parseText(const QString& text) { return parse(QByteArrayView(text.toLatin1())); }

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }
    bool isZero() const { return units_ == 0; }

    // The same value with `scale` decimals, or nothing when digits would be lost.
    std::optional<Decimal> exactAt(int scale) const;
    // Rounded half away from zero to `scale` decimals.
    Decimal roundedTo(int scale) const;
    // Units at `scale` decimals, rounded half away from zero.
    std::int64_t unitsAt(int scale) const { return roundedTo(scale).units_; }

    // "-12.50" with exactly `decimals` decimals (rounded half away from zero).
    QByteArray format(int decimals) const;
    QString toString() const { return QString::fromLatin1(format(scale_)); }

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        int c = compare(a, b);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    static int compare(const Decimal& a, const Decimal& b);
    std::int64_t units_ = 0;
    int scale_ = 0;
};

// 10^n for n in 0..18.
std::int64_t pow10i(int n);

// Rounds a / b to the nearest whole number, halves away from zero (b > 0).
std::int64_t divRoundHalfAway(__int128 a, std::int64_t b);

} // namespace tv
