#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace tv::keys {

// New numbers of 小区号, 项目编号 and 管理员编号: the greatest existing number
// plus one, zero-padded to `width`; "0…01" when there is none. Nothing when the next number no
// longer fits the width: it is never cut.
std::optional<QString> nextNumber(const QStringList& existing, int width);

// 住户编号: community + building + unit + room (2 + 2 + 2 + 3).
QString residentNumber(const QString& community, const QString& building, const QString& unit, const QString& room);
// 单据号 / 抄表编号: resident + yyyymmdd + item + three-digit counter. Empty when the counter
// is outside 100..999 or a part has the wrong width.
QString billNumber(const QString& resident, const QString& dateStamp, const QString& item, int counter);
// 编号 of gdl: resident + year + item.
QString monthRowKey(const QString& resident, const QString& year, const QString& item);
// Zero-pads a typed number on the left to `width` ("1" → "01"); longer text is left as it is.
QString padded(const QString& digits, int width);

} // namespace tv::keys
