#pragma once
#include <QComboBox>
#include <QStringList>

namespace tv::test {

// Every entry of a drop-down, in its order.
inline QStringList entries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace tv::test
