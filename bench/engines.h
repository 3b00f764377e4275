#pragma once
#include "sqlite_baseline.h"

#include "store/database.h"

namespace tv::bench {

// Both stores on the same data, side by side in this process.
struct Engines {
    Engines(const QString& programDir, const QStringList& searchPath, const QString& baseline);
    Database db;
    SqliteBaseline sql;
};

// On the generated data itself, for the actions that only read.
Engines& readingEngines();
// On copies of the generated data and of its baseline, made once per process, for the actions
// that write.
Engines& writingEngines();

// Forced syncs so far and memory in use, per store: the indexes of the store's yearly tables and
// residents, SQLite's heap.
std::uint64_t syncsOf(const Database& db);
std::uint64_t syncsOf(const SqliteBaseline& sql);
double memoryMiBOf(Database& db);
double memoryMiBOf(const SqliteBaseline& sql);

} // namespace tv::bench
