/*
 * Turns a QDate into the display and stamp texts.
 */
#include "dates.h"

namespace tv {

QString dottedDate(const QDate& d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }

QString dateStamp(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QString weekdayName(const QDate& d)
{
    static const char16_t* const names[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                            u"星期五", u"星期六", u"星期日"};
    // `d` must be valid: dayOfWeek() counts Monday as 1, hence the minus one.
    return QString::fromUtf16(names[d.dayOfWeek() - 1]);
}

} // namespace tv
