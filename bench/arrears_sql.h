#pragma once
// The arrears list of one community (empty: of every one) as SQLite gives it: the same rows, in
// the same order, as the query screen's own list (resident number, then bill order); a limit
// below 0 takes every row.
#include "sqlite_baseline.h"

#include "query/arrearslist.h"

#include <vector>

namespace tv::bench {

std::vector<ArrearsRow> arrearsRowsOf(SqliteBaseline& sql, const QString& community, int limit);

} // namespace tv::bench
