/*
 * Words the remarks of metered bills by joining strings, without any state; the month names are
 * the schema's month field names.
 */
#include "remarktext.h"

#include "store/schema.h"

#include <QStringList>

namespace tv::remarktext {

QString yearText(int year) { return QString::number(year) + QStringLiteral("年"); }

// month must be 1 to 12, since month - 1 indexes the table directly.
QString monthName(int month) { return QString::fromUtf16(schema::kMonthFields[month - 1]); }

QString months(const QString& yearText, const Months& ticked, const QString& charge)
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        if (ticked[std::size_t(m - 1)])
            names << monthName(m);
    return yearText + names.join(QStringLiteral("、")) + QStringLiteral("份") + charge;
}

QString wholeYear(const QString& yearText, const QString& charge) { return yearText + QStringLiteral("全年") + charge; }

} // namespace tv::remarktext
