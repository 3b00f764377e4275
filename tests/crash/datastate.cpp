/*
 * Turns a program directory into a comparable value: each .dbf under data/ that opens becomes a
 * list of records with their deleted flags, and damage found on the way becomes text in a problem
 * list. Size checks on the raw headers run beside a full read through Database, so a table can
 * fail either way. startUpAndRead recovers the directory before reading it and throws if a problem
 * remains. The resulting states can then be stripped of work rows, counted or compared, while
 * leftovers inspects the directory itself.
 */
#include "datastate.h"
#include "actions.h"

#include "store/database.h"
#include "store/restoreswap.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace tv::crash {

namespace {

// Lowest byte first: the bytes 61 01 give 0x161, that is 353. The cast to unsigned char stops
// bytes above 7F from being sign-extended over the higher bits.
std::uint32_t le(const QByteArray& b, int at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Highest byte first, as the memo header stores its numbers: 00 40 gives 64.
std::uint32_t be(const QByteArray& b, int at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

QString sizeProblem(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open");
    const QByteArray head = f.read(32);
    if (head.size() < 32)
        return QStringLiteral("shorter than a header");
    // Header length, records times record length, and one byte for the end mark: a header of 97
    // bytes and 3 records of 20 make 97 + 60 + 1 = 158. The match must be exact, so a cut-off
    // append and stray bytes at the end both show.
    const qint64 expected = qint64(le(head, 8, 2)) + qint64(le(head, 4, 4)) * le(head, 10, 2) + 1;
    if (f.size() != expected)
        return QStringLiteral("%1 bytes, the header says %2").arg(f.size()).arg(expected);
    f.seek(expected - 1);
    if (f.read(1) != QByteArray(1, '\x1a'))
        return QStringLiteral("no end mark");
    return {};
}

QString memoProblem(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open");
    const QByteArray head = f.read(8);
    if (head.size() < 8)
        return QStringLiteral("shorter than a memo header");
    // Block count times block size, for example 10 * 64 = 640. A longer file passes; only blocks
    // that the header counts and the file lacks are a problem.
    const qint64 claimed = qint64(be(head, 0, 4)) * be(head, 6, 2);
    if (f.size() < claimed)
        return QStringLiteral("%1 bytes, the header claims %2").arg(f.size()).arg(claimed);
    return {};
}

QString describe(const Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return QLatin1Char('"') + *s + QLatin1Char('"');
    if (const auto* d = std::get_if<Decimal>(&v))
        return d->toString();
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral(".T.") : QStringLiteral(".F.");
    if (const auto* d = std::get_if<QDate>(&v))
        return d->toString(Qt::ISODate);
    if (const auto* b = std::get_if<QByteArray>(&v))
        return QString::fromLatin1(b->toHex());
    return QStringLiteral("-");
}

QString describe(const std::pair<bool, Row>& record)
{
    QStringList parts;
    for (const Value& v : record.second)
        parts << describe(v);
    return (record.first ? QStringLiteral("*[") : QStringLiteral("[")) + parts.join(QStringLiteral(", ")) +
           QLatin1Char(']');
}

} // namespace

// Problems in the tables are collected, not thrown, so one bad table does not hide the others. A
// table of the wrong size is still read, and when a StoreError breaks off the reading, the records
// read so far stay in the state beside the problem.
Reading readData(const QString& dir)
{
    Reading out;
    const QDir data(dir + QStringLiteral("/data"));
    Database db(dir);
    QDirIterator it(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = data.relativeFilePath(path);
        if (rel.endsWith(QStringLiteral(".fpt"), Qt::CaseInsensitive)) {
            if (const QString p = memoProblem(path); !p.isEmpty())
                out.problems << rel + QStringLiteral(": ") + p;
            continue;
        }
        if (!rel.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive))
            continue;
        if (const QString p = sizeProblem(path); !p.isEmpty())
            out.problems << rel + QStringLiteral(": ") + p;
        try {
            const Table& t = db.tableAt(path);
            std::vector<int> passwords;
            for (int i = 0; i < int(t.fields().size()); ++i)
                if (t.fields()[i].name == u"密码")
                    passwords.push_back(i);
            // The entry is made even for a table with no records, so that firstDifference can tell
            // an empty table from a missing one.
            auto& records = out.state.tables[rel];
            for (std::uint32_t r = 0; r < t.rowCount(); ++r) {
                Row row = t.read(r);
                // The text gives way to its length: two states differ here only if the lengths do,
                // and describe cannot print a password.
                for (int i : passwords)
                    if (const auto* s = std::get_if<QString>(&row[i]))
                        row[i] = QStringLiteral("(password of %1 characters)").arg(s->size());
                records.emplace_back(t.at(r).deleted(), std::move(row));
            }
        } catch (const StoreError& e) {
            out.problems << rel + QStringLiteral(": ") + e.message();
        }
    }
    // The note of the numbers issued lies beside data/ and changes with the records; made
    // before the first number is issued, it notes none (all zeros) until then, as when missing.
    if (QFile serials(dir + QStringLiteral("/") + QLatin1String(kSerialsFile)); serials.open(QIODevice::ReadOnly)) {
        const QByteArray note = serials.readAll();
        if (note.count('0') + note.count('\n') != note.size())
            out.state.tables[QLatin1String(kSerialsFile)] = {{false, Row{QString::fromLatin1(note)}}};
    }
    return out;
}

DataState startUpAndRead(const QString& dir, const QDate& today)
{
    recoverLikeStartup(dir, today);
    Reading r = readData(dir);
    if (!r.problems.isEmpty())
        throw std::runtime_error(r.problems.join(QStringLiteral("; ")).toStdString());
    return r.state;
}

// Clears the records but keeps the entry, so a vanished work table still counts as a difference.
// Tables in a subfolder, whose name holds a slash, keep their records.
DataState withoutWorkRows(DataState s)
{
    for (auto& [name, records] : s.tables)
        if (!name.contains(QLatin1Char('/')) && schema::isWorkTable(QFileInfo(name).completeBaseName()))
            records.clear();
    return s;
}

std::map<QString, int> liveCounts(const DataState& s)
{
    std::map<QString, int> out;
    for (const auto& [name, records] : s.tables)
        if (name != QLatin1String(kSerialsFile))
            out[name] = int(std::count_if(records.begin(), records.end(), [](const auto& r) { return !r.first; }));
    return out;
}

QString firstDifference(const DataState& a, const DataState& b)
{
    for (const auto& [name, records] : a.tables) {
        const auto it = b.tables.find(name);
        if (it == b.tables.end())
            return name + QStringLiteral(" only in the first");
        const auto& other = it->second;
        // Records are compared by position up to the longer list: with 5 and 6 records, the sixth
        // shows as "(none)" against its content.
        for (std::size_t i = 0; i < std::max(records.size(), other.size()); ++i) {
            if (i < records.size() && i < other.size() && records[i] == other[i])
                continue;
            // Both descriptions go in by one call, so a "%4" inside the first is not taken for a
            // placeholder.
            return QStringLiteral("%1 record %2: %3 / %4")
                .arg(name)
                .arg(i + 1)
                .arg(i < records.size() ? describe(records[i]) : QStringLiteral("(none)"),
                     i < other.size() ? describe(other[i]) : QStringLiteral("(none)"));
        }
    }
    for (const auto& [name, records] : b.tables)
        if (!a.tables.count(name))
            return name + QStringLiteral(" only in the second");
    return {};
}

// Only files count in .staging, so empty folders there go unreported; a swap name counts whether
// it is a file or a folder.
QStringList leftovers(const QString& dir)
{
    QStringList out;
    QDirIterator tmp(dir + QStringLiteral("/data"), {QStringLiteral("*.tvtmp")}, QDir::Files | QDir::Hidden,
                     QDirIterator::Subdirectories);
    while (tmp.hasNext())
        out << tmp.next();
    QDirIterator staged(dir + QStringLiteral("/.staging"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (staged.hasNext())
        out << staged.next();
    for (const char* swap : {restoreswap::kUnpacking, restoreswap::kReady, restoreswap::kOld})
        if (QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(swap)))
            out << QLatin1String(swap);
    return out;
}

} // namespace tv::crash
