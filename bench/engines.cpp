/*
 * Sets up both stores on the same data and reads their sync and memory figures. The reading pair
 * works on the generated files, the writing pair on synced scratch copies; each is built on first
 * use and lives until the process ends. The baseline has to be ensured before it is opened or
 * copied.
 */
#include "engines.h"

#include "benchdata.h"
#include "query/summaries.h"
#include "store/io.h"
#include "store/queries.h"

namespace tv::bench {

Engines::Engines(const QString& programDir, const QStringList& searchPath, const QString& baseline)
    : db(programDir), sql(baseline)
{
    // Set before the warm-up, which has to find the tables through it.
    db.setSearchPath(searchPath);
    // As the start-up leaves the store: every index and summary built before the first action.
    queries::warmUp(db);
    warmUpSummaries(db);
    db.settle();
}

Engines& readingEngines()
{
    static Engines engines = []() -> Engines {
        const BenchData& d = benchData();
        SqliteBaseline::ensure(d.programDir, d.searchPath(), d.baseline());
        // The returned object is built straight into the static, with no copy or move of the open
        // stores.
        return Engines(d.programDir, d.searchPath(), d.baseline());
    }();
    return engines;
}

Engines& writingEngines()
{
    static Engines engines = []() -> Engines {
        const BenchData& d = benchData();
        SqliteBaseline::ensure(d.programDir, d.searchPath(), d.baseline());
        const QString program = d.scratch(QStringLiteral("program"));
        const QString baseline = d.scratch(QStringLiteral("baseline.sqlite"));
        // Both copies are complete before either store opens them.
        copySynced(d.programDir, program);
        copySynced(d.baseline(), baseline);
        return Engines(program, d.searchPath(), baseline);
    }();
    return engines;
}

// The count belongs to the io layer and not to this database, so only the difference around a run
// is meaningful.
std::uint64_t syncsOf(const Database&) { return io::syncsDone(); }
std::uint64_t syncsOf(const SqliteBaseline& sql) { return sql.syncs(); }

double memoryMiBOf(Database& db)
{
    std::size_t bytes = 0;
    // Adds up index memory alone, for these four tables; other memory of the store is not in the
    // figure.
    for (const char* t : {"zhzl", "sfd", "new", "gdl"})
        bytes += db.table(QString::fromLatin1(t)).indexMemoryBytes();
    return double(bytes) / (1 << 20);
}

double memoryMiBOf(const SqliteBaseline& sql) { return double(sql.memoryBytes()) / (1 << 20); }

} // namespace tv::bench
