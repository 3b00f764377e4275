/*
 * Picks the directory that holds the office's data and, for a new office, fills it with the empty
 * tables shipped with the program. choose() gives the directory, isNew() tells whether seeding is
 * due, and seed() does it.
 */
#include "officedir.h"

#include "store/io.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tv::office {

// The order decides: a given home wins, then a program directory that has a data/ of its own, then
// "tarvelo" under dataHome.
QString choose(const QString& home, const QString& programDir, const QString& dataHome)
{
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    // A data/ there that cannot be written is still that office's: the start-up says it is
    // read-only rather than opening an empty office somewhere else.
    if (QFileInfo(programDir + QStringLiteral("/data")).isDir())
        return QDir::cleanPath(programDir);
    return QDir::cleanPath(dataHome + QStringLiteral("/tarvelo"));
}

QString shippedTables(const QString& programDir) { return programDir + QStringLiteral("/tables"); }

// Without shipped tables there is nothing to seed from, so a missing data/ alone does not make an
// office new.
bool isNew(const QString& officeDir, const QString& programDir)
{
    return !io::isDir(officeDir + QStringLiteral("/data")) && io::isDir(shippedTables(programDir));
}

// Builds the tables in a staging directory and renames it to data/ last. If the run is cut short,
// data/ is still missing, so isNew() holds and the next start can seed again.
void seed(const QString& officeDir, const QString& programDir)
{
    const QString staging = officeDir + QStringLiteral("/.staging");
    const QString building = staging + QStringLiteral("/data");
    // Remains of an interrupted run are removed, so no half-written table gets into the new data/.
    if (io::isDir(building))
        io::removeTree(building);
    if (!io::isDir(staging))
        io::makeDir(staging);
    io::makeDir(building);
    const QDir shipped(shippedTables(programDir));
    for (const QString& name : shipped.entryList(QDir::Files)) {
        QFile from(shipped.filePath(name));
        const QByteArray bytes = from.open(QIODevice::ReadOnly) ? from.readAll() : QByteArray();
        // Covers a failed open as well as a failed read; either stops the seeding before the
        // rename.
        if (from.error() != QFileDevice::NoError)
            throw StoreError(
                QStringLiteral("无法读取程序目录中的空表 %1。").arg(QDir::toNativeSeparators(from.fileName())));
        io::replaceFile(building + QLatin1Char('/') + name, bytes);
    }
    // The directory is synced first, so that its entries are on disk before it takes its final
    // name.
    io::syncDir(building);
    io::renameOver(building, officeDir + QStringLiteral("/data"));
}

} // namespace tv::office
