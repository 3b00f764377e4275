// The charge status of one fixed item: the check and the durable repair for a community of
// 2,000 residents against a month table of 400,000 rows (40,000 residents x 10 items).
#include "masterdata/chargestatus.h"
#include "masterdata/monthrows.h"
#include "store/database.h"
#include "store/rollover.h"
#include "store/schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tv;

namespace {

const QString kYear = QStringLiteral("2026");
// The product gives the month rows: 20 x 2,000 x 10 = 400,000.
constexpr int kCommunities = 20, kPerCommunity = 2000, kItems = 10;

// Builds a nine-digit number that is unique for i below 2,000: two digits of community, two for
// each 200 residents, two for the half of those, three for the place in it. resident(7, 350) gives
// 07, 02, 02, 151, so "070202151".
QString resident(int community, int i)
{
    return QStringLiteral("%1%2%3%4")
        .arg(community, 2, 10, QLatin1Char('0'))
        .arg(i / 200 + 1, 2, 10, QLatin1Char('0'))
        .arg(i / 100 % 2 + 1, 2, 10, QLatin1Char('0'))
        .arg(i % 100 + 101, 3, 10, QLatin1Char('0'));
}

QString item(int i)
{
    return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
}

// A program directory with the residents and the month rows, made once.
struct Office {
    // Declared before db, so that the database is destroyed first and the directory is removed
    // after it.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    Office()
    {
        const QString data = dir.path() + QStringLiteral("/data");
        QDir().mkpath(dir.path() + QLatin1Char('/') + yearly::yearDirName(kYear));
        for (const auto& t : schema::dataTables())
            Database::createTableFile(data + QLatin1Char('/') + t.name + QStringLiteral(".dbf"), t.fields, {});
        std::vector<Row> residents, months;
        const FieldList& z = schema::zhzl();
        for (int c = 1; c <= kCommunities; ++c)
            for (int i = 0; i < kPerCommunity; ++i) {
                // Columns are set by position. Column 5 holds the community in the same two digits
                // that start the resident number, which is the form the benchmarks pass as "07".
                Row r(z.size());
                r[0] = resident(c, i);
                r[1] = QStringLiteral("住户");
                r[5] = QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
                residents.push_back(r);
            }
        Database::createTableFile(data + QStringLiteral("/zhzl.dbf"), z, residents);
        // An empty month table first: the database needs a table to open while MonthRows makes the
        // rows.
        Database::createTableFile(dir.path() + QLatin1Char('/') + yearly::yearDirName(kYear) + QStringLiteral("/gdl.dbf"),
                                  schema::gdl(), {});
        db = std::make_unique<Database>(dir.path());
        // The yearly directory has to be on the search path before gdl is looked up by name.
        QStringList path = db->searchPath();
        path << yearly::yearDirName(kYear);
        db->setSearchPath(path);
        MonthRows m(*db);
        for (int c = 1; c <= kCommunities; ++c)
            for (int i = 0; i < kPerCommunity; ++i)
                for (int k = 1; k <= kItems; ++k)
                    months.push_back(m.newRow(resident(c, i), kYear, item(k)));
        // Closed before the file is replaced, so that later reads open the full table and not the
        // empty one.
        db->closeAll();
        Database::createTableFile(dir.path() + QLatin1Char('/') + yearly::yearDirName(kYear) + QStringLiteral("/gdl.dbf"),
                                  schema::gdl(), months);
    }
};

Office& office()
{
    // Built on the first call and shared by both benchmarks, so rows that Repair adds stay in the
    // table for whatever runs later.
    static Office o;
    return o;
}

void Check(benchmark::State& state)
{
    Database& db = *office().db;
    // Made outside the loop, so only check() is timed. Item 3 is one of the ten that every
    // resident has a row for.
    ChargeStatus status(db, kYear, QStringLiteral("07"), item(3));
    for (auto _ : state)
        benchmark::DoNotOptimize(status.check());
    state.counters["gdl_rows"] = double(db.table(QStringLiteral("gdl")).liveCount());
}
BENCHMARK(Check)->Unit(benchmark::kMillisecond);

// Each run starts an item that has no rows yet: 2,000 rows added and synced.
void Repair(benchmark::State& state)
{
    Database& db = *office().db;
    // Starts above items 1 to 10, which the office already holds rows for.
    int next = 100;
    for (auto _ : state)
        ChargeStatus(db, kYear, QStringLiteral("07"), item(next++)).repair();
    state.counters["gdl_rows"] = double(db.table(QStringLiteral("gdl")).liveCount());
}
// The run count is fixed because each run enlarges the table: ten runs add 20,000 rows.
BENCHMARK(Repair)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
