/*
 * Finds and checks the generated data directory once per process, and makes the scratch copies
 * that writing benchmarks work on. benchData() must succeed before paths can be derived from it;
 * scratch() then hands out a path in a new directory, and copySynced() fills such a path and
 * forces it to disk.
 */
#include "benchdata.h"

#include "store/io.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tv::bench {

QStringList BenchData::searchPath() const
{
    return {QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"), QStringLiteral("data/") + year};
}

QString BenchData::scratch(const QString& name) const
{
    // Owns the directories until the process exits, so a path handed out stays usable. Two calls
    // with the same name give two different paths.
    static std::vector<std::unique_ptr<QTemporaryDir>> made;
    made.push_back(
        std::make_unique<QTemporaryDir>(QFileInfo(programDir).absolutePath() + QStringLiteral("/.scratch-XXXXXX")));
    if (!made.back()->isValid())
        throw std::runtime_error("cannot make a scratch directory beside " + programDir.toStdString());
    return made.back()->path() + QLatin1Char('/') + name;
}

const BenchData& benchData()
{
    // If the lambda throws, the static stays uninitialised and the next call checks the
    // environment again.
    static const BenchData data = [] {
        BenchData d;
        d.programDir = QDir(qEnvironmentVariable("TARVELO_BENCH_DATA")).absolutePath();
        // An empty variable is tested by itself, because QDir would take an empty path for the
        // current directory.
        if (qEnvironmentVariableIsEmpty("TARVELO_BENCH_DATA") ||
            !QFileInfo(d.programDir + QStringLiteral("/data")).isDir())
            throw std::runtime_error("TARVELO_BENCH_DATA must name a program directory made by gendata "
                                     "(scripts/bench makes one)");
        const QStringList years = QDir(d.programDir + QStringLiteral("/data"))
                                      .entryList({QStringLiteral("[0-9][0-9][0-9][0-9]")}, QDir::Dirs);
        // The year is taken from the directory name, so a second yearly directory would leave the
        // choice open.
        if (years.size() != 1)
            throw std::runtime_error("the benchmark data must hold exactly one yearly directory");
        d.year = years.front();
        return d;
    }();
    return data;
}

void copySynced(const QString& from, const QString& to)
{
    namespace fs = std::filesystem;
    fs::copy(from.toStdString(), to.toStdString(), fs::copy_options::recursive);
    if (fs::is_regular_file(to.toStdString())) {
        io::File(to, io::File::Mode::ReadOnly).sync();
    } else {
        // Directories are synced as well as files, since a new file's name is an entry in its
        // directory.
        for (const auto& e : fs::recursive_directory_iterator(to.toStdString()))
            if (e.is_regular_file())
                io::File(QString::fromStdString(e.path().string()), io::File::Mode::ReadOnly).sync();
            else if (e.is_directory())
                io::syncDir(QString::fromStdString(e.path().string()));
    }
    // The name of the copy itself is an entry in its parent directory.
    io::syncDir(QFileInfo(to).absolutePath());
}

} // namespace tv::bench
