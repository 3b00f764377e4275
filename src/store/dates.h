#pragma once
#include <QDate>
#include <QString>

namespace tv {

// "2026.12.22", as every screen shows a date.
QString dottedDate(const QDate& d);
// "20261222", the stamp inside numbers and file names.
QString dateStamp(const QDate& d);
// "星期二"
QString weekdayName(const QDate& d);

} // namespace tv
