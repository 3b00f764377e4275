/*
 * Turns typed text into fen and does the roundings that need a division.
 */
#include "money.h"

namespace tv {

std::optional<Money> Money::parse(const QString& text)
{
    const auto d = Decimal::parseText(text);
    if (!d)
        return std::nullopt;
    const auto exact = d->exactAt(2);
    if (!exact)
        return std::nullopt;
    return Money(exact->units());
}

std::int64_t Money::roundedYuan() const { return divRoundHalfAway(fen_, 100); }

Money Money::times(Money price, const Decimal& quantity)
{
    // Widened before multiplying, so that only the final division rounds: 250 fen × 1.5 (15 units,
    // scale 1) is 3750 / 10 = 375 fen.
    const __int128 product = static_cast<__int128>(price.fen_) * quantity.units();
    return Money(divRoundHalfAway(product, pow10i(quantity.scale())));
}

} // namespace tv
