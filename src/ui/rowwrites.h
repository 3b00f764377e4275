#pragma once
#include "outcome.h"

#include "store/table.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace tv {

class Database;

// The change of the list screens: the row found (`recno`; nothing: "该记录没有找到!", nothing
// written) is overwritten with `row` in one unit of work.
Outcome overwriteRow(Database& db, Table& t, std::optional<std::uint32_t> recno, const Row& row);
// The add of the list screens: `row` is appended in one unit of work and "录入成功!" reported
// with the new row's recno once that is on disk.
Outcome appendRow(Database& db, Table& t, const Row& row);

// A number typed into a panel box, trimmed; anything that does not read as one counts as zero.
Decimal typedNumber(const QString& typed);

} // namespace tv
