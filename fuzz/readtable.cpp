/*
 * Turns one fuzzer input into a .dbf file and an optional .fpt file on disk, opens them as a table
 * and reads through all of it. packInput and readTableInput are two sides of one format: the first
 * joins the two files behind a length, the second splits them again. The files keep the same names
 * from one input to the next, so each run overwrites or removes what the previous one left.
 */
#include "readtable.h"

#include "store/storeerror.h"
#include "store/table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

namespace tv::fuzz {

namespace {

// A directory for the two files, in memory where the system offers it.
const QString& workDir()
{
    // Static, because QTemporaryDir deletes its directory when destroyed; a local one would take
    // the path away on return.
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/tarvelo-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/tarvelo-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

void writeFile(const QString& path, const char* data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, qint64(size)) != qint64(size))
        qFatal("cannot write %s", qPrintable(path));
}

void readEverything(const Table& t)
{
    const int n = int(t.fields().size());
    t.scan([&](const RecordView& r) {
        for (int i = 0; i < n; ++i) {
            const Value v = r.value(i);
            (void)v;
            switch (t.fields()[i].kind) {
            case FieldKind::Character:
            case FieldKind::Memo:
                (void)r.text(i);
                break;
            case FieldKind::Numeric:
            case FieldKind::Float:
                (void)r.number(i);
                (void)r.money(i);
                break;
            case FieldKind::Date:
                (void)r.date(i);
                break;
            case FieldKind::Logical:
                (void)r.logical(i);
                break;
            default:
                (void)r.raw(i);
                break;
            }
        }
    });
    for (std::uint32_t i = 0; i < t.rowCount(); ++i)
        (void)t.at(i).deleted();
    (void)t.liveCount();
    if (n == 0)
        return;
    // Keyed lookups over the first field and over the first two, with a key taken from the file.
    QString key;
    // The key is the first non-empty text in the first field; it stays empty when there is none,
    // and the lookups still run with it.
    t.scan([&](const RecordView& r) {
        if (key.isEmpty())
            key = r.text(0);
    });
    const Index& one = t.index(std::vector<int>{0});
    (void)one.find({key});
    (void)one.contains({QStringLiteral("0001")});
    if (n > 1) {
        const Index& two = t.index(std::vector<int>{0, 1});
        (void)two.find({key, QString()});
    }
}

} // namespace

QByteArray packInput(const QByteArray& dbf, const QByteArray& fpt)
{
    const std::uint32_t n = std::uint32_t(dbf.size());
    QByteArray out(4, '\0');
    // Lowest byte first: a 291-byte dbf (0x0123) gives 23 01 00 00.
    for (int i = 0; i < 4; ++i)
        out[i] = char(n >> (8 * i));
    return out + dbf + fpt;
}

void readTableInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t dbfSize = size, fptSize = 0;
    if (size >= 4) {
        std::uint32_t n = 0;
        std::memcpy(&n, bytes, 4);
        bytes += 4;
        // The stored length may exceed what is there, so it is capped: 10 bytes claiming n = 100
        // give dbfSize 6 and fptSize 0. Inputs under 4 bytes are taken whole as the dbf.
        dbfSize = std::min<std::size_t>(n, size - 4);
        fptSize = size - 4 - dbfSize;
    }
    const QString dbf = workDir() + QStringLiteral("/fz.dbf");
    const QString fpt = workDir() + QStringLiteral("/fz.fpt");
    writeFile(dbf, bytes, dbfSize);
    // A memo file left by the previous input would otherwise be paired with this table.
    if (fptSize > 0)
        writeFile(fpt, bytes + dbfSize, fptSize);
    else
        QFile::remove(fpt);
    try {
        const Table t(dbf, QStringLiteral("fz"), false);
        readEverything(t);
    } catch (const StoreError&) {
        // the expected answer to a damaged table
    }
}

} // namespace tv::fuzz
