// Speed and memory of the table store on one generated busy year (synthetic_year.h): opening
// the tables, a full scan against plain reading of the file, the indexes' memory, keyed
// lookups and the yearly roll-over.
#include "resident_tally.h"
#include "synthetic_year.h"

#include "store/database.h"
#include "store/io.h"
#include "store/rollover.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tv;
using bench::ResidentTally;
using bench::SyntheticYear;

namespace {

constexpr std::size_t kChunk = 1 << 20;

std::int64_t fileSize(const QString& path)
{
    return QFileInfo(path).size();
}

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

// The generated year, both tables read once so that they are in the page cache.
const SyntheticYear& year()
{
    static const SyntheticYear& y = []() -> const SyntheticYear& {
        const SyntheticYear& made = bench::syntheticYear();
        std::vector<std::uint64_t> buffer(kChunk / 8);
        for (const QString& p : {made.sfdPath(), made.newPath()})
            benchmark::DoNotOptimize(checksum(io::File(p, io::File::Mode::ReadOnly), buffer));
        return made;
    }();
    return y;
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
            tally.add(r.key(resident), r.money(due));
    });
}

// A copy of the program directory at `to`, synced, so that nothing of the copy is still on its
// way to the disk while the copy is used.
void copySynced(const QString& from, const QString& to)
{
    namespace fs = std::filesystem;
    fs::copy(from.toStdString(), to.toStdString(), fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(to.toStdString()))
        if (e.is_regular_file())
            io::File(QString::fromStdString(e.path().string()), io::File::Mode::ReadOnly).sync();
        else if (e.is_directory())
            io::syncDir(QString::fromStdString(e.path().string()));
    io::syncDir(to);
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

double mib(double bytes)
{
    return bytes / (1 << 20);
}

// ---- opening --------------------------------------------------------------------------------

// A Database made and both yearly tables opened by name, as at start-up: only the headers
// are read, so the time does not grow with the tables.
void OpenBillsAndReadings(benchmark::State& state)
{
    const SyntheticYear& y = year();
    for (auto _ : state) {
        Database db(y.programDir);
        db.setSearchPath(bench::searchPath2025());
        if (db.table(QStringLiteral("sfd")).rowCount() != y.bills || db.table(QStringLiteral("new")).rowCount() != y.readings) {
            state.SkipWithError("the opened tables do not hold the generated rows");
            break;
        }
    }
    state.counters["rows"] = y.bills + y.readings;
}
BENCHMARK(OpenBillsAndReadings)->Unit(benchmark::kMicrosecond);

// ---- scanning -------------------------------------------------------------------------------

// The yardstick of the scan: the bytes of sfd.dbf read from the page cache.
void ReadBillFile(benchmark::State& state)
{
    const SyntheticYear& y = year();
    const io::File file(y.sfdPath(), io::File::Mode::ReadOnly);
    std::vector<std::uint64_t> buffer(kChunk / 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(checksum(file, buffer));
    state.SetBytesProcessed(state.iterations() * fileSize(y.sfdPath()));
}
BENCHMARK(ReadBillFile)->Unit(benchmark::kMillisecond);

// Every bill tested for 处理情况; the open ones' 住户编号 and 应交金额 summed per resident.
// The table stays open between scans, as it does for a run of the program.
void ScanOpenBills(benchmark::State& state)
{
    const SyntheticYear& y = year();
    Database db(y.programDir);
    const Table& sfd = db.tableAt(y.sfdPath());
    ResidentTally tally(y.residents);
    tallyOpenBills(sfd, tally);
    if (tally.bills() != y.openBills || tally.total().fen() != y.openFen || tally.residents() != y.residentsWithOpenBills) {
        state.SkipWithError("the scan's open bills differ from the generated ones");
        return;
    }
    for (auto _ : state) {
        tallyOpenBills(sfd, tally);
        benchmark::DoNotOptimize(tally);
    }
    state.SetBytesProcessed(state.iterations() * fileSize(y.sfdPath()));
    state.counters["open_bills"] = double(tally.bills());
    state.counters["residents"] = double(tally.residents());
}
BENCHMARK(ScanOpenBills)->Unit(benchmark::kMillisecond);

// ---- indexes: memory and lookups ---------------------------------------------------------------

// Both tables opened and indexed as the payment and meter-reading screens need them; the
// process grows by the touched pages of the mapped files plus the indexes.
void IndexBothTables(benchmark::State& state)
{
    const SyntheticYear& y = year();
    const double disk = double(fileSize(y.sfdPath()) + fileSize(y.newPath()));
    double grown = 0, indexes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);   // freed heap left over from earlier benchmarks is not counted as ours
        const std::int64_t before = residentBytes();
        state.ResumeTiming();
        Database db(y.programDir);
        const Table& sfd = db.tableAt(y.sfdPath());
        const Table& readings = db.tableAt(y.newPath());
        sfd.index({u"住户编号"});
        readings.index({u"住户编号", u"项目"});
        state.PauseTiming();
        grown = double(residentBytes() - before);
        indexes = double(sfd.indexMemoryBytes() + readings.indexMemoryBytes());
        db.closeAll();
        state.ResumeTiming();
    }
    state.counters["disk_mib"] = mib(disk);
    state.counters["rss_mib"] = mib(grown);
    state.counters["index_mib"] = mib(indexes);
    state.counters["rss_per_disk"] = grown / disk;
}
BENCHMARK(IndexBothTables)->Unit(benchmark::kMillisecond);

// One resident's open bills, as the payment screen lists them.
void LookUpOpenBills(benchmark::State& state)
{
    const SyntheticYear& y = year();
    Database db(y.programDir);
    const Table& sfd = db.tableAt(y.sfdPath());
    const int settled = sfd.field(u"处理情况"), due = sfd.field(u"应交金额");
    const Index& byResident = sfd.index({u"住户编号"});
    const auto openBillsOf = [&](const QString& resident) {
        ResidentTally::Owed owed;
        for (std::uint32_t recno : byResident.find({resident})) {
            const RecordView r = sfd.at(recno);
            if (!r.logical(settled)) {
                ++owed.bills;
                owed.due += r.money(due);
            }
        }
        return owed;
    };

    std::vector<QString> residents;
    ResidentTally scanned(y.residents);
    tallyOpenBills(sfd, scanned);
    for (std::uint32_t i = 0; i < y.residents; ++i) {
        residents.push_back(bench::residentNumber(i));
        const auto viaIndex = openBillsOf(residents.back());
        const auto viaScan = scanned.owed(QByteArrayView(residents.back().toLatin1()));
        if (viaIndex.bills != viaScan.bills || viaIndex.due != viaScan.due) {
            state.SkipWithError("the index and the scan find different open bills");
            return;
        }
    }
    std::size_t next = 0, found = 0;
    for (auto _ : state) {
        const auto owed = openBillsOf(residents[next++ % residents.size()]);
        found += owed.bills;
        benchmark::DoNotOptimize(owed);
    }
    state.counters["open_bills"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(LookUpOpenBills)->Unit(benchmark::kMicrosecond);

// The base reading of one resident's meter, as meter reading looks it up before each entry.
void LookUpBaseReading(benchmark::State& state)
{
    const SyntheticYear& y = year();
    Database db(y.programDir);
    const Table& readings = db.tableAt(y.newPath());
    const int base = readings.field(u"底数");
    const Index& byMeter = readings.index({u"住户编号", u"项目"});
    const auto baseOf = [&](const QString& resident, const QString& meter) -> std::optional<std::uint32_t> {
        for (std::uint32_t recno : byMeter.find({resident, meter}))
            if (readings.at(recno).logical(base))
                return recno;
        return std::nullopt;
    };

    std::vector<std::pair<QString, QString>> meters;
    for (std::uint32_t i = 0; i < y.residents; ++i)
        for (const QString& m : bench::meterNames())
            meters.emplace_back(bench::residentNumber(i), m);
    std::uint32_t withBase = 0;
    for (const auto& [resident, meter] : meters)
        withBase += baseOf(resident, meter).has_value();
    if (withBase != y.baseReadings) {
        state.SkipWithError("the index does not find every base reading");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [resident, meter] = meters[next++ % meters.size()];
        benchmark::DoNotOptimize(baseOf(resident, meter));
    }
}
BENCHMARK(LookUpBaseReading)->Unit(benchmark::kMicrosecond);

// ---- roll-over ------------------------------------------------------------------------------

// The first start of 2026 after a busy 2025: the base readings and the open bills (sorted by
// date) are carried into data/2026. Each run works on a fresh copy of the year, made and
// synced outside the timing.
void RollOverYear(benchmark::State& state)
{
    const SyntheticYear& y = year();
    for (auto _ : state) {
        QTemporaryDir copy(QFileInfo(y.programDir).absolutePath() + QStringLiteral("/.rollover-XXXXXX"));
        copySynced(y.programDir, copy.path());
        Database db(copy.path());
        const auto start = std::chrono::steady_clock::now();
        const auto result = yearly::rollover(db, QDate(2026, 1, 2));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const Table& bills = db.table(QStringLiteral("sfd"));
        if (!result.created || bills.rowCount() != y.openBills || !datesAscending(bills)
            || db.table(QStringLiteral("new")).rowCount() != y.baseReadings) {
            state.SkipWithError("the new year does not hold the open bills, oldest first, and the base readings");
            break;
        }
    }
    state.counters["carried_bills"] = y.openBills;
    state.counters["carried_readings"] = y.baseReadings;
}
BENCHMARK(RollOverYear)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
