/*
 * Builds and pads the numbers the tables are keyed by, as plain text joined from parts. No table
 * is touched, so a number is unique only against the list a caller passes in.
 */
#include "keys.h"

#include <algorithm>

namespace tv::keys {

std::optional<QString> nextNumber(const QStringList& existing, int width)
{
    // Compared as numbers, so "9" typed without its zero and text that is no number can never
    // make the next number one that already exists.
    qlonglong greatest = 0;
    for (const QString& e : existing) {
        const QString t = e.trimmed();
        bool digits = !t.isEmpty();
        for (QChar c : t)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digits)
            greatest = std::max(greatest, t.toLongLong());
    }
    const qlonglong next = greatest + 1;
    // rightJustified pads but does not cut, so an overflow shows in the length: with width 2, 8
    // gives "09", while 99 gives "100" and so no number.
    const QString text = QString::number(next).rightJustified(width, QLatin1Char('0'));
    if (text.size() > width)
        return std::nullopt;
    return text;
}

QString residentNumber(const QString& community, const QString& building, const QString& unit, const QString& room)
{
    return community.trimmed() + building.trimmed() + unit.trimmed() + room.trimmed();
}

QString billNumber(const QString& resident, const QString& dateStamp, const QString& item, int counter)
{
    // 9 + 8 + 4 + 3 characters make 24, the width of 单据号 and 抄表编号. The parts are not trimmed here;
    // nextBillNumber trims resident and item first.
    if (counter < 100 || counter > 999 || resident.size() != 9 || dateStamp.size() != 8 || item.size() != 4)
        return {};
    return resident + dateStamp + item + QString::number(counter);
}

QString monthRowKey(const QString& resident, const QString& year, const QString& item)
{
    // 9 + 4 + 4 characters fill the 17 of 编号 in gdl; no width is checked here.
    return resident + year + item;
}

QString padded(const QString& digits, int width)
{
    const QString t = digits.trimmed();
    if (t.isEmpty() || t.size() >= width)
        return t;
    return t.rightJustified(width, QLatin1Char('0'));
}

} // namespace tv::keys
