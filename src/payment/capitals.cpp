/*
 * Splits an amount into seven capital numerals by taking decimal digits off its count of fen,
 * lowest place first.
 */
#include "capitals.h"

namespace tv {

std::optional<CapitalDigits> capitalDigits(Money amount)
{
    static constexpr char16_t kNumerals[] = u"零壹贰叁肆伍陆柒捌玖";
    std::int64_t fen = amount.fen();
    if (fen < 0 || fen > 9'999'999)
        return std::nullopt;
    CapitalDigits out;
    // 23450 fen puts 零 at index 6, 伍 at 5, 肆 at 4, and fills 1 and 0 with 零.
    for (int place = 6; place >= 0; --place, fen /= 10)
        out[std::size_t(place)] = QString(QChar(kNumerals[fen % 10]));
    return out;
}

} // namespace tv
