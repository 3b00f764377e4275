/*
 * Reads a directory tree into a map and writes single files, so that tests can build a tree and
 * compare it before and after an action.
 */
#pragma once
// Every file and directory under a directory with its bytes, for comparing trees.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace tv::test {

inline std::map<QString, QByteArray> snapshot(const QString& root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        const QString rel = QDir(root).relativeFilePath(p);
        // Directories get a trailing slash and no bytes, so an empty one still counts and cannot
        // be taken for an empty file.
        if (QFileInfo(p).isDir())
            out[rel + QLatin1Char('/')] = {};
        else
            out[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<unreadable>");
    }
    return out;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace tv::test
