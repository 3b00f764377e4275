#pragma once
#include <QString>
#include <QStringList>

namespace tv::bench {

// The program directory the benchmarks run on, made by gendata and named by the environment
// variable TARVELO_BENCH_DATA (scripts/bench and the CTest smoke set it). It is only read:
// benchmarks that write work on copies.
struct BenchData {
    QString programDir;
    QString year; // its one yearly directory, data/<year>

    QStringList searchPath() const; // as the roll-over sets it for a run in that year
    QString yearDir() const { return programDir + QStringLiteral("/data/") + year; }
    QString table(const QString& yearlyTable) const
    {
        return yearDir() + QLatin1Char('/') + yearlyTable + QStringLiteral(".dbf");
    }
    // The same data in SQLite, kept beside the program directory.
    QString baseline() const { return programDir + QStringLiteral("-baseline.sqlite"); }
    // A fresh directory beside the data for copies, removed when the process ends.
    QString scratch(const QString& name) const;
};

const BenchData& benchData();

// A copy of the directory tree `from` at `to`, synced, so that none of it is still on its way
// to the disk while the copy is measured.
void copySynced(const QString& from, const QString& to);

} // namespace tv::bench
