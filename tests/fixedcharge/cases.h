#pragma once
// Shorthands of the fixed-charge test tables: a set of months by number, an amount by text.
#include "fixedcharge/chargerules.h"
#include "store/money.h"

#include <initializer_list>

namespace tv::fixedcharge {

inline Months months(std::initializer_list<int> ms)
{
    Months m;
    for (int i : ms)
        m.set(std::size_t(i - 1));
    return m;
}

inline Money yuan(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace tv::fixedcharge
