#pragma once
// A temporary program directory with an empty data/ folder, for tests of the table store:
// make a table from fields and rows, read and patch raw file bytes, and take a snapshot of
// every table file so a test can prove that a failed action changed nothing.
#include "store/database.h"
#include "store/field.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace tv::test {

class TempData {
public:
    TempData() { QDir(dir_.path()).mkpath(QStringLiteral("data")); }

    QString path() const { return dir_.path(); }
    QString file(const QString& rel) const { return dir_.path() + QLatin1Char('/') + rel; }
    // data/<name>.dbf
    QString table(const QString& name) const { return file(QStringLiteral("data/") + name + QStringLiteral(".dbf")); }
    QString memo(const QString& name) const { return file(QStringLiteral("data/") + name + QStringLiteral(".fpt")); }

    // Writes data/<name>.dbf (and .fpt when it has memo fields) through the store.
    QString make(const QString& name, const FieldList& fields, const std::vector<Row>& rows = {}) const
    {
        Database::createTableFile(table(name), fields, rows);
        return table(name);
    }

    static QByteArray bytes(const QString& absPath)
    {
        QFile f(absPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& absPath, const QByteArray& b)
    {
        QFile f(absPath);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(b);
    }

    // Every file under data/, by name relative to it.
    std::map<QString, QByteArray> snapshot() const
    {
        const QDir data(file(QStringLiteral("data")));
        std::map<QString, QByteArray> out;
        QDirIterator it(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            out[data.relativeFilePath(p)] = bytes(p);
        }
        return out;
    }

    // The table file as other dbf tools expect it: as long as its header says (header, records,
    // end mark) and ending in 0x1A.
    static testing::AssertionResult isWhole(const QString& absPath)
    {
        const QByteArray b = bytes(absPath);
        if (b.size() < 32)
            return testing::AssertionFailure() << "file too short: " << b.size();
        const auto byte = [&](int i) { return std::uint32_t(static_cast<unsigned char>(b[i])); };
        const std::uint32_t count = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
        const std::uint32_t headerLength = byte(8) | byte(9) << 8, recordLength = byte(10) | byte(11) << 8;
        const qint64 expected = qint64(headerLength) + qint64(count) * recordLength + 1;
        if (b.size() != expected)
            return testing::AssertionFailure() << "size " << b.size() << ", header says " << expected;
        if (b.back() != 0x1A)
            return testing::AssertionFailure() << "no end mark";
        return testing::AssertionSuccess();
    }

private:
    QTemporaryDir dir_;
};

} // namespace tv::test
