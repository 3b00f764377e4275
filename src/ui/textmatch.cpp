/*
 * Compares two trimmed texts over the length of the shorter: 12 and 123 match, 13 and 123 do not.
 */
#include "textmatch.h"

namespace tv {

bool shorterLengthMatch(const QString& stored, const QString& typed)
{
    const QString a = stored.trimmed(), b = typed.trimmed();
    const qsizetype n = std::min(a.size(), b.size());
    return QStringView(a).first(n) == QStringView(b).first(n);
}

} // namespace tv
