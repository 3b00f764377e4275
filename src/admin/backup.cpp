/*
 * Works out where a backup archive goes, builds the argument lists for the archiver and judges how
 * its run ended. It starts no process itself: the caller runs the program and passes the
 * ProgramResult back to packFailure or unpackFailure, which return nothing on success and
 * otherwise the text to show.
 */
#include "backup.h"

#include "platform/platform.h"
#include "store/database.h"
#include "store/restoreswap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tv::backup {

namespace {

// Picks the most specific reason: failure to start, then the program's own error output, and the
// bare exit code only when that output is blank.
QString reasonOf(const ProgramResult& r)
{
    if (!r.started)
        return QStringLiteral("无法启动备份程序 bfhf。");
    const QString reason = r.errorOutput.trimmed();
    return reason.isEmpty() ? QStringLiteral("备份程序 bfhf 异常结束(代码 %1)。").arg(r.exitCode) : reason;
}

} // namespace

// Choosing D:/x gives the backup folder below D:/x. A path that already contains the folder's name
// is used as it is, which avoids nesting a second one, unless such a nested folder exists.
QString directoryFor(const QString& chosen)
{
    const QString nested = QDir(chosen).filePath(kFolder);
    if (chosen.contains(kFolder))
        return QFileInfo(nested).isDir() ? nested : QDir::cleanPath(chosen);
    return nested;
}

bool insideData(const Database& db, const QString& dir)
{
    // The nearest existing directory decides: the backup directory may not exist yet.
    QString existing = QDir::cleanPath(dir);
    // Climbs until a directory exists; a path that is its own parent ends the loop.
    while (!QFileInfo(existing).isDir() && existing != QFileInfo(existing).path())
        existing = QFileInfo(existing).path();
    const QString at = QFileInfo(existing).canonicalFilePath();
    const QString data = QFileInfo(db.dataDir()).canonicalFilePath();
    // The added slash keeps a sibling such as data2 from counting as inside data.
    return !at.isEmpty() && !data.isEmpty() && (at == data || at.startsWith(data + QLatin1Char('/')));
}

QString fileName(const QDate& today) { return today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".b"); }

QString archiver(const Database& db) { return db.programPath(QStringLiteral("sysfile/bfhf")); }

// The file pattern is relative, so the program must be run from the directory that holds data.
QStringList packArguments(const QString& archive)
{
    return {QStringLiteral("a"),
            QStringLiteral("-ibck"),
            QStringLiteral("-r"),
            QStringLiteral("-k"),
            QStringLiteral("-o+"),
            QStringLiteral("-y"),
            archive,
            QStringLiteral("data/*.*")};
}

QStringList unpackArguments(const QString& archive)
{
    return {QStringLiteral("x"),   QStringLiteral("-ibck"), QStringLiteral("-r"),
            QStringLiteral("-o+"), QStringLiteral("-y"),    archive,
            QStringLiteral("*.*")};
}

bool looksLikeBackup(const QString& path) { return path.contains(QLatin1Char('b'), Qt::CaseInsensitive); }

// Exit code 0 alone is not enough: an older archive of the same name could still lie there. A file
// stamped in second 5 passes for a run started at 5.7, because both are cut to whole seconds.
std::optional<QString> packFailure(const ProgramResult& r, const QString& archive, const QDateTime& startedAt)
{
    if (!r.started || r.exitCode != 0)
        return reasonOf(r);
    QFile f(archive);
    const QFileInfo info(archive);
    // Whole seconds: a file system may keep modification times no finer.
    if (!f.open(QIODevice::ReadOnly) || info.lastModified().toSecsSinceEpoch() < startedAt.toSecsSinceEpoch() ||
        f.read(4) != QByteArrayLiteral("PK\x03\x04"))
        return QStringLiteral("备份程序结束了,但没有找到完整的备份文件 %1。").arg(QDir::toNativeSeparators(archive));
    return std::nullopt;
}

std::optional<QString> unpackFailure(const ProgramResult& r)
{
    if (r.started && r.exitCode == 0)
        return std::nullopt;
    if (r.started && r.exitCode == restoreswap::kDamagedExit && !r.errorOutput.trimmed().isEmpty())
        return r.errorOutput.trimmed();
    return QStringLiteral("恢复失败,数据没有改变。") + reasonOf(r);
}

} // namespace tv::backup
