#pragma once
#include <QString>
#include <array>

namespace tv {

// The remarks of metered bills: a year, months and the charge name ("2007年三月、四月份水费").
// The fixed-charge bills word their remarks differently.
namespace remarktext {

using Months = std::array<bool, 12>; // ticked months, January first

// "2007年"
QString yearText(int year);
// The year text, the ticked months' names in calendar order joined with "、", "份", the charge.
QString months(const QString& yearText, const Months& ticked, const QString& charge);
// The year text, "全年", the charge.
QString wholeYear(const QString& yearText, const QString& charge);
// "一月" … "十二月"
QString monthName(int month);

} // namespace remarktext
} // namespace tv
