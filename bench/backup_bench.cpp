// Backup and restore of the whole data directory with the archiver bfhf, on generated data:
// what "备份所有数据" and "恢复所有数据" wait for behind their busy dialog.
#include "benchdata.h"

#include "bfhf/archive.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using tv::bench::benchData;

fs::path path(const QString& p) { return fs::path(QFile::encodeName(p).toStdString()); }

// The program directory's data packed once, for the restores.
const fs::path& packedOnce()
{
    static const fs::path archive = [] {
        const fs::path a = path(benchData().scratch(QStringLiteral("20260309.b")));
        bfhf::pack(path(benchData().programDir), "data", a);
        return a;
    }();
    return archive;
}

void BackupAllData(benchmark::State& state)
{
    const fs::path archive = path(benchData().scratch(QStringLiteral("20260309.b")));
    for (auto _ : state)
        bfhf::pack(path(benchData().programDir), "data", archive); // a second backup of the day replaces the first
    state.counters["archive_mib"] = double(fs::file_size(archive)) / (1 << 20);
}
BENCHMARK(BackupAllData)->Unit(benchmark::kMillisecond)->UseRealTime();

void RestoreAllData(benchmark::State& state)
{
    const fs::path archive = packedOnce();
    const QString target = benchData().scratch(QStringLiteral("restored"));
    QDir().mkpath(target);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target + QStringLiteral("/data")).removeRecursively(); // the tree the last restore left
        tv::bench::copySynced(benchData().programDir + QStringLiteral("/data"), target + QStringLiteral("/data"));
        state.ResumeTiming();
        bfhf::unpack(archive, path(target), "data");
    }
}
BENCHMARK(RestoreAllData)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
