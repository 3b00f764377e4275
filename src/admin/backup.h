#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace tv {

class Database;
struct ProgramResult;

// Backups and restores through the archiver bfhf: where the archive goes, the two calls, and
// how the archiver's end is judged. The archiver runs in the office directory.
namespace backup {

inline const QString kFolder = QStringLiteral("物业收费数据备份");

// The backup directory for the directory the operator chose: the chosen one when its path
// names the backup folder (or its sub-directory of that name when there is one), else its
// sub-directory named after the backup folder.
QString directoryFor(const QString& chosen);
// Whether `dir` lies in the data directory (a backup there would pack its own archives).
bool insideData(const Database& db, const QString& dir);
// "yyyymmdd.b"
QString fileName(const QDate& today);

QString archiver(const Database& db);
QStringList packArguments(const QString& archive);
QStringList unpackArguments(const QString& archive);

// Whether a chosen file can be a backup (its path holds a letter B, either case).
bool looksLikeBackup(const QString& path);

// Nothing when the backup succeeded: exit code 0, and the archive on disk written by this run
// and readable as a zip archive. Else the reason to show.
std::optional<QString> packFailure(const ProgramResult& r, const QString& archive, const QDateTime& startedAt);
// Nothing when the restore succeeded (exit code 0), else the message to show: the archiver's
// own when it refused a backup with damaged tables, else "恢复失败,数据没有改变。" and the reason.
std::optional<QString> unpackFailure(const ProgramResult& r);

} // namespace backup
} // namespace tv
