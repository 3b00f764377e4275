#pragma once
#include "decimal.h"
#include "money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <variant>

namespace tv {

// One field's value as the program sees it: text for character and memo fields, an exact
// Decimal for numeric fields, bool for logical fields, QDate for dates (invalid = blank).
// Fields of kinds the program never writes (integer, currency, binary …) keep their raw bytes.
using Value = std::variant<std::monostate, QString, Decimal, bool, QDate, QByteArray>;

inline Value money(Money m) { return m.toDecimal(); }

} // namespace tv
