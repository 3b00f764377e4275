#pragma once
#include "outcome.h"

#include <cstdint>
#include <optional>

namespace tv {

class Database;
class Table;

// The delete of the list screens: a table keeps at least one row ("不能删除,最少必须有一条记录!");
// the row found (`recno`, nothing: "删除失败,没有找到该记录!") is removed and the table purged
// in one unit of work, and "该记录删除成功!" is reported once that is on disk.
Outcome removeKeepingOne(Database& db, Table& t, std::optional<std::uint32_t> recno);

} // namespace tv
