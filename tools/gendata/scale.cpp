/*
 * Holds the fixed list of office sizes and finds one by its exact name; an unknown name gives an
 * empty optional, and names come back in list order.
 */
#include "scale.h"

namespace tv::gendata {

const QList<Scale>& scales()
{
    static const QList<Scale> all{
        {QStringLiteral("small"), 2, 200},
        {QStringLiteral("office"), 5, 2000},
        {QStringLiteral("stress"), 50, 100000},
    };
    return all;
}

std::optional<Scale> scaleNamed(const QString& name)
{
    for (const Scale& s : scales())
        if (s.name == name)
            return s;
    return std::nullopt;
}

QStringList scaleNames()
{
    QStringList out;
    for (const Scale& s : scales())
        out << s.name;
    return out;
}

} // namespace tv::gendata
