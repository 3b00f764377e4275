// Speed and memory of the table store itself on the generated data (benchdata.h): opening the
// tables, a full scan against plain reading of the file, the indexes' memory and the yearly
// roll-over. The user actions, against SQLite, are in store_actions.cpp.
#include "benchdata.h"
#include "resident_tally.h"

#include "query/summaries.h"
#include "store/database.h"
#include "store/io.h"
#include "store/queries.h"
#include "store/rollover.h"
#include "store/scramble.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tv;
using bench::benchData;
using bench::BenchData;
using bench::ResidentTally;

namespace {

constexpr std::size_t kChunk = 1 << 20;

std::int64_t fileSize(const QString& path) { return QFileInfo(path).size(); }

// Reads the whole file in chunks through read() and sums its 64-bit words.
std::uint64_t checksum(const io::File& file, std::vector<std::uint64_t>& buffer)
{
    std::uint64_t sum = 0;
    ::lseek(file.fd(), 0, SEEK_SET);
    ssize_t n;
    while ((n = ::read(file.fd(), buffer.data(), kChunk)) > 0)
        for (ssize_t i = 0; i < n / 8; ++i)
            sum += buffer[i];
    return sum;
}

// The generated data, both big yearly tables read once so that they are in the page cache.
const BenchData& data()
{
    static const BenchData& d = []() -> const BenchData& {
        const BenchData& made = benchData();
        std::vector<std::uint64_t> buffer(kChunk / 8);
        for (const QString& p : {made.table(QStringLiteral("sfd")), made.table(QStringLiteral("new"))})
            benchmark::DoNotOptimize(checksum(io::File(p, io::File::Mode::ReadOnly), buffer));
        return made;
    }();
    return d;
}

// This process's resident memory (VmRSS), the mapped pages of table files included.
std::int64_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

void tallyOpenBills(const Table& sfd, ResidentTally& tally)
{
    const int settled = sfd.field(u"处理情况"), resident = sfd.field(u"住户编号"), due = sfd.field(u"应交金额");
    tally.clear();
    sfd.scan([&](const RecordView& r) {
        if (!r.logical(settled))
            tally.addSoon(r.key(resident), r.money(due));
    });
    tally.flush();
}

std::uint32_t countWhere(const Table& t, const char16_t* logicalField, bool wanted)
{
    const int f = t.field(logicalField);
    std::uint32_t n = 0;
    t.scan([&](const RecordView& r) { n += r.logical(f) == wanted; });
    return n;
}

bool datesAscending(const Table& bills)
{
    const int date = bills.field(u"交费日期");
    QByteArrayView last;
    bool ascending = true;
    bills.scan([&](const RecordView& r) {
        ascending = ascending && !(r.raw(date) < last);
        last = r.raw(date);
    });
    return ascending;
}

double mib(double bytes) { return bytes / (1 << 20); }

// ---- opening --------------------------------------------------------------------------------

// A Database made and both big yearly tables opened by name, as at start-up: only the headers
// are read, so the time does not grow with the tables.
void OpenBillsAndReadings(benchmark::State& state)
{
    const BenchData& d = data();
    std::uint32_t rows = 0;
    for (auto _ : state) {
        Database db(d.programDir);
        db.setSearchPath(d.searchPath());
        rows = db.table(QStringLiteral("sfd")).rowCount() + db.table(QStringLiteral("new")).rowCount();
    }
    if (rows == 0)
        state.SkipWithError("the yearly tables are empty");
    state.counters["rows"] = rows;
}
BENCHMARK(OpenBillsAndReadings)->Unit(benchmark::kMicrosecond);

// ---- scanning -------------------------------------------------------------------------------

// The yardstick of the scan: the bytes of sfd.dbf read from the page cache.
void ReadBillFile(benchmark::State& state)
{
    const QString path = data().table(QStringLiteral("sfd"));
    const io::File file(path, io::File::Mode::ReadOnly);
    std::vector<std::uint64_t> buffer(kChunk / 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(checksum(file, buffer));
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}
BENCHMARK(ReadBillFile)->Unit(benchmark::kMillisecond);

// Every bill tested for 处理情况; the open ones' 住户编号 and 应交金额 summed per resident. The
// table stays open between scans, as it does for a run of the program. Checked against the
// indexed open bills of every resident.
void ScanOpenBills(benchmark::State& state)
{
    const BenchData& d = data();
    Database db(d.programDir);
    db.setSearchPath(d.searchPath());
    const Table& sfd = db.table(QStringLiteral("sfd"));
    const Table& zhzl = db.table(QStringLiteral("zhzl"));
    ResidentTally tally(zhzl.rowCount());
    tallyOpenBills(sfd, tally);
    std::size_t bills = 0, residents = 0;
    Money due;
    const int number = zhzl.field(u"住户编号"), amount = sfd.field(u"应交金额");
    zhzl.scan([&](const RecordView& r) {
        const std::vector<std::uint32_t> open = queries::openBillsOf(db, r.text(number));
        residents += open.empty() ? 0 : 1;
        bills += open.size();
        for (const std::uint32_t recno : open)
            due += sfd.at(recno).money(amount);
    });
    if (tally.bills() != bills || tally.total() != due || tally.residents() != residents || bills == 0) {
        state.SkipWithError("the scan's open bills differ from the indexed open bills of the residents");
        return;
    }
    for (auto _ : state) {
        tallyOpenBills(sfd, tally);
        benchmark::DoNotOptimize(tally);
    }
    state.SetBytesProcessed(state.iterations() * fileSize(sfd.path()));
    state.counters["open_bills"] = double(tally.bills());
    state.counters["residents"] = double(tally.residents());
}
BENCHMARK(ScanOpenBills)->Unit(benchmark::kMillisecond);

// ---- indexes: memory ------------------------------------------------------------------------

// Both big tables opened and indexed as the payment and meter-reading screens need them; the
// process grows by the touched pages of the mapped files plus the indexes.
void IndexBothTables(benchmark::State& state)
{
    const BenchData& d = data();
    const QString bills = d.table(QStringLiteral("sfd")), readings = d.table(QStringLiteral("new"));
    const double disk = double(fileSize(bills) + fileSize(readings));
    double grown = 0, indexes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0); // freed heap left over from earlier benchmarks is not counted as ours
        const std::int64_t before = residentBytes();
        state.ResumeTiming();
        Database db(d.programDir);
        const Table& sfd = db.tableAt(bills);
        const Table& meters = db.tableAt(readings);
        sfd.index({u"住户编号"});
        meters.index({u"住户编号", u"项目"});
        state.PauseTiming();
        grown = double(residentBytes() - before);
        indexes = double(sfd.indexMemoryBytes() + meters.indexMemoryBytes());
        db.closeAll();
        state.ResumeTiming();
    }
    state.counters["disk_mib"] = mib(disk);
    state.counters["rss_mib"] = mib(grown);
    state.counters["index_mib"] = mib(indexes);
    state.counters["rss_per_disk"] = grown / disk;
}
BENCHMARK(IndexBothTables)->Unit(benchmark::kMillisecond);

// The summaries the start-up builds on worker threads (warmUpSummaries), on tables just opened,
// until they are all in place: the communities and residents by range and by number, the month
// rows counted with the index of their 编号, the open bills by resident.
void BuildSummaries(benchmark::State& state)
{
    const BenchData& d = data();
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const std::int64_t before = residentBytes();
        state.ResumeTiming();
        Database db(d.programDir);
        db.setSearchPath(d.searchPath());
        warmUpSummaries(db);
        db.settle();
        state.PauseTiming();
        grown = double(residentBytes() - before);
        db.closeAll();
        state.ResumeTiming();
    }
    state.counters["rss_mib"] = mib(grown);
}
BENCHMARK(BuildSummaries)->Unit(benchmark::kMillisecond);

// ---- roll-over ------------------------------------------------------------------------------

// The first start of the next year: the base readings and the open bills (sorted by date) are
// carried into the new yearly directory. Each run works on a fresh copy of the data, made and
// synced outside the timing.
void RollOverYear(benchmark::State& state)
{
    const BenchData& d = data();
    std::uint32_t openBills = 0, baseReadings = 0;
    {
        Database db(d.programDir);
        db.setSearchPath(d.searchPath());
        openBills = countWhere(db.table(QStringLiteral("sfd")), u"处理情况", false);
        baseReadings = countWhere(db.table(QStringLiteral("new")), u"底数", true);
    }
    const QDate nextYear(d.year.toInt() + 1, 1, 2);
    for (auto _ : state) {
        QTemporaryDir scratch(QFileInfo(d.programDir).absolutePath() + QStringLiteral("/.rollover-XXXXXX"));
        const QString copy = scratch.path() + QStringLiteral("/program");
        bench::copySynced(d.programDir, copy);
        Database db(copy);
        const auto start = std::chrono::steady_clock::now();
        const auto result = yearly::rollover(db, nextYear);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const Table& bills = db.table(QStringLiteral("sfd"));
        if (!result.created || bills.rowCount() != openBills || !datesAscending(bills) ||
            db.table(QStringLiteral("new")).rowCount() != baseReadings) {
            state.SkipWithError("the new year does not hold the open bills, oldest first, and the base readings");
            break;
        }
    }
    state.counters["carried_bills"] = openBills;
    state.counters["carried_readings"] = baseReadings;
}
BENCHMARK(RollOverYear)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- start-up and exit ----------------------------------------------------------------------

// The store's steps of the start-up up to the login window, as the program takes them: the
// journal and the work tables checked, the year rolled over when it is new, gly.dbf made plain,
// every table closed, and the indexes of the lookups and the summaries set to be built on
// worker threads.
void startUp(Database& db, const QDate& today)
{
    db.recover();
    yearly::rollover(db, today);
    scramble::bringTo(db, scramble::Form::Plain);
    db.table(QStringLiteral("gly"));
    db.closeAll();
    queries::warmUp(db);
    warmUpSummaries(db);
}

// The exit: the checkpoint and every table closed, gly.dbf scrambled, the store's memory freed.
void exitStore(std::unique_ptr<Database>& db)
{
    db->closeAll();
    scramble::bringTo(*db, scramble::Form::Scrambled);
    db.reset();
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One copy of the data for the start-ups and exits that follow each other on it (neither
// changes what the next one finds).
const QString& startUpCopy()
{
    static const QString copy = [] {
        const QString c = benchData().scratch(QStringLiteral("program"));
        bench::copySynced(benchData().programDir, c);
        return c;
    }();
    return copy;
}

QDate workDay() { return QDate(benchData().year.toInt(), 12, 20); }

void StartUpToLogin(benchmark::State& state)
{
    const QString& copy = startUpCopy();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto db = std::make_unique<Database>(copy);
        startUp(*db, workDay());
        state.SetIterationTime(seconds(start));
        exitStore(db);
    }
}
BENCHMARK(StartUpToLogin)->UseManualTime()->Unit(benchmark::kMillisecond);

// From the launch until every index and summary built ahead is in place: the soonest a screen
// opens without waiting (the login window has been up meanwhile).
void StartUpUntilReady(benchmark::State& state)
{
    const QString& copy = startUpCopy();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto db = std::make_unique<Database>(copy);
        startUp(*db, workDay());
        db->settle();
        state.SetIterationTime(seconds(start));
        exitStore(db);
    }
}
BENCHMARK(StartUpUntilReady)->UseManualTime()->Unit(benchmark::kMillisecond);

// The start-up on the first day of a new year: the roll-over runs (on a fresh copy each time).
void StartUpWithRollOver(benchmark::State& state)
{
    const BenchData& d = data();
    const QDate nextYear(d.year.toInt() + 1, 1, 2);
    for (auto _ : state) {
        QTemporaryDir scratch(QFileInfo(d.programDir).absolutePath() + QStringLiteral("/.rollover-XXXXXX"));
        const QString copy = scratch.path() + QStringLiteral("/program");
        bench::copySynced(d.programDir, copy);
        const auto start = std::chrono::steady_clock::now();
        auto db = std::make_unique<Database>(copy);
        startUp(*db, nextYear);
        state.SetIterationTime(seconds(start));
        if (!io::isDir(copy + QStringLiteral("/data/") + QString::number(nextYear.year()))) {
            state.SkipWithError("the start-up did not roll the year over");
            break;
        }
    }
}
BENCHMARK(StartUpWithRollOver)->UseManualTime()->Unit(benchmark::kMillisecond);

// The exit after a start-up, once its builds are done.
void ExitProgram(benchmark::State& state)
{
    const QString& copy = startUpCopy();
    for (auto _ : state) {
        auto db = std::make_unique<Database>(copy);
        startUp(*db, workDay());
        db->settle();
        const auto start = std::chrono::steady_clock::now();
        exitStore(db);
        state.SetIterationTime(seconds(start));
    }
}
BENCHMARK(ExitProgram)->UseManualTime()->Unit(benchmark::kMillisecond);

// The exit at the login window, the builds ahead still underway: they are stopped.
void ExitDuringBuilds(benchmark::State& state)
{
    const QString& copy = startUpCopy();
    for (auto _ : state) {
        auto db = std::make_unique<Database>(copy);
        startUp(*db, workDay());
        const auto start = std::chrono::steady_clock::now();
        exitStore(db);
        state.SetIterationTime(seconds(start));
    }
}
BENCHMARK(ExitDuringBuilds)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
