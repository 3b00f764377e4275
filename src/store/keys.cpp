#include "keys.h"

namespace tv::keys {

std::optional<QString> nextNumber(const QStringList& existing, int width)
{
    QString greatest;
    for (const QString& e : existing) {
        const QString t = e.trimmed();
        if (t > greatest)
            greatest = t;
    }
    qlonglong next = 1;
    if (!greatest.isEmpty()) {
        bool ok = false;
        const qlonglong v = greatest.toLongLong(&ok);
        next = (ok ? v : 0) + 1;
    }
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
    if (counter < 100 || counter > 999 || resident.size() != 9 || dateStamp.size() != 8 || item.size() != 4)
        return {};
    return resident + dateStamp + item + QString::number(counter);
}

QString monthRowKey(const QString& resident, const QString& year, const QString& item)
{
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
