#pragma once
#include "reports/receiptlayout.h"
#include "store/money.h"

#include <optional>

namespace tv {

using reports::CapitalDigits;

// The amount in capital numerals, one numeral per place from 万 down to 分, zeros written as
// "零" and never merged: 234.50 gives 零 零 贰 叁 肆 伍 零. Nothing for an amount below 0 or
// above 99999.99, which seven places cannot hold.
std::optional<CapitalDigits> capitalDigits(Money amount);

// The message shown for an amount without a capital form.
inline constexpr const char16_t* kOutOfRange = u"数据超出范围!";

} // namespace tv
