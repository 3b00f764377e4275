#pragma once
#include "decimal.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace tv {

// An amount of money as a whole number of fen. Every amount the program stores, adds or prints
// goes through this type; rounding is half away from zero and happens once, where a rule says.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromFen(std::int64_t fen) { return Money(fen); }
    static constexpr Money fromYuan(std::int64_t yuan) { return Money(yuan * 100); }
    // Rounded half away from zero to the fen.
    static Money fromDecimal(const Decimal& d) { return Money(d.unitsAt(2)); }
    // Exact text "12.34", "-0.5", "7"; nothing when it is not a number or has more than two
    // decimals that are not zero.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t fen() const { return fen_; }
    Decimal toDecimal() const { return Decimal(fen_, 2); }
    // "1234.50"
    QString toString() const { return QString::fromLatin1(toDecimal().format(2)); }
    // Whole yuan, rounded half away from zero (amounts shown rounded in messages and previews).
    std::int64_t roundedYuan() const;

    // price × quantity, rounded once to the fen.
    static Money times(Money price, const Decimal& quantity);

    constexpr Money operator+(Money o) const { return Money(fen_ + o.fen_); }
    constexpr Money operator-(Money o) const { return Money(fen_ - o.fen_); }
    constexpr Money operator-() const { return Money(-fen_); }
    Money& operator+=(Money o)
    {
        fen_ += o.fen_;
        return *this;
    }
    Money& operator-=(Money o)
    {
        fen_ -= o.fen_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t fen) : fen_(fen) {}
    std::int64_t fen_ = 0;
};

} // namespace tv
