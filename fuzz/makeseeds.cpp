// Writes the seed corpus of a fuzzer, made by our own code.
//   fuzz_seeds table <directory>    every table of the schema with a few rows (memos included),
//                                   made by our own table writer, packed as the fuzzer reads them
//   fuzz_seeds archive <directory>  a backup of a small data directory made by bfhf itself, the
//                                   same held uncompressed, a truncated copy, and the hostile
//                                   archives a restore must refuse, written with libarchive
#include "readtable.h"

#include "bfhf/archive.h"
#include "store/database.h"
#include "store/schema.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

using namespace tv;

namespace {

constexpr time_t kFixedTime = 1798000000; // 2026-12-23

Value sample(const FieldDef& f, int row)
{
    switch (f.kind) {
    case FieldKind::Character:
        return QStringLiteral("值%1").arg(row).left(f.width / 2);
    case FieldKind::Numeric:
        return Decimal(7 * (row + 1), 0);
    case FieldKind::Logical:
        return row % 2 == 0;
    case FieldKind::Date:
        return QDate(2026, 1 + row, 10 + row);
    case FieldKind::Memo:
        return row == 1 ? QString() : QStringLiteral("备注第%1行\n第二行").arg(row);
    default:
        return {};
    }
}

// Writes `t` with `rowCount` sample rows as `dbf` (and its memo file beside it).
void writeTable(const schema::TableDef& t, int rowCount, const QString& dbf)
{
    std::vector<Row> rows;
    for (int r = 0; r < rowCount; ++r) {
        Row row;
        for (const FieldDef& f : t.fields)
            row.push_back(sample(f, r));
        rows.push_back(row);
    }
    Database::createTableFile(dbf, t.fields, rows);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool writeTableSeeds(const QString& out)
{
    QTemporaryDir tmp;
    std::vector<schema::TableDef> tables = schema::dataTables();
    for (const auto& t : schema::yearlyTables())
        if (t.name != u"old")
            tables.push_back(t);
    for (const auto& t : tables) {
        const QString dbf = tmp.filePath(t.name + QStringLiteral(".dbf"));
        writeTable(t, 3, dbf);
        if (!write(out + QLatin1Char('/') + t.name,
                   fuzz::packInput(read(dbf), read(tmp.filePath(t.name + QStringLiteral(".fpt"))))))
            return false;
    }
    return true;
}

// One entry of a hand-made zip archive: a file with `content`, a directory, a symlink to
// `content` or a hard link to the entry named `content`.
struct Entry {
    QByteArray name;
    mode_t type = AE_IFREG;
    QByteArray content = "x";
    bool hardlink = false;
};

bool writeZip(const QString& path, const std::vector<Entry>& entries, bool stored = false)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    bool ok = archive_write_set_options(a, stored ? "zip:hdrcharset=UTF-8,zip:compression=store"
                                                  : "zip:hdrcharset=UTF-8") == ARCHIVE_OK &&
              archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const Entry& e : entries) {
        if (!ok)
            break;
        archive_entry* en = archive_entry_new();
        archive_entry_update_pathname_utf8(en, e.name.constData());
        archive_entry_set_filetype(en, e.type);
        archive_entry_set_perm(en, e.type == AE_IFDIR ? 0755 : 0644);
        archive_entry_set_mtime(en, kFixedTime, 0);
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(en, e.content.constData());
        if (e.hardlink)
            archive_entry_set_hardlink(en, e.content.constData());
        const bool data = e.type == AE_IFREG && !e.hardlink;
        archive_entry_set_size(en, data ? la_int64_t(e.content.size()) : 0);
        ok = archive_write_header(a, en) == ARCHIVE_OK &&
             (!data || archive_write_data(a, e.content.constData(), std::size_t(e.content.size())) == e.content.size());
        archive_entry_free(en);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

const schema::TableDef& table(const std::vector<schema::TableDef>& tables, QStringView name)
{
    for (const auto& t : tables)
        if (t.name == name)
            return t;
    std::fprintf(stderr, "no table %s\n", qPrintable(name.toString()));
    std::exit(1);
}

bool writeArchiveSeeds(const QString& out)
{
    // A small program data directory: two tables, one year's bills, an empty year.
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/2026"));
    QDir().mkpath(data + QStringLiteral("/2027"));
    writeTable(table(schema::dataTables(), u"gly"), 2, data + QStringLiteral("/gly.dbf"));
    writeTable(table(schema::dataTables(), u"xq"), 2, data + QStringLiteral("/xq.dbf"));
    writeTable(table(schema::yearlyTables(), u"sfd"), 1, data + QStringLiteral("/2026/sfd.dbf"));
    // One fixed time on everything, so the backup differs from run to run only by the tables'
    // dates.
    const timespec fixed[2] = {{kFixedTime, 0}, {kFixedTime, 0}};
    for (QDirIterator it(data, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
        ::utimensat(AT_FDCWD, QFile::encodeName(it.next()).constData(), fixed, 0);
    const QString backup = out + QStringLiteral("/backup");
    try {
        bfhf::pack(QFile::encodeName(root.path()).toStdString(), "data", QFile::encodeName(backup).toStdString());
    } catch (const bfhf::Failure& f) {
        std::fprintf(stderr, "%s\n", f.what());
        return false;
    }
    const QByteArray packed = read(backup);
    const QByteArray gly = read(data + QStringLiteral("/gly.dbf"));

    const struct {
        const char* name;
        std::vector<Entry> entries;
    } hostile[] = {
        {"dot-dot", {{"data/gly.dbf", AE_IFREG, gly}, {"data/../evil"}}},
        {"dot-dot-backslash", {{"data/gly.dbf"}, {"data\\..\\..\\evil"}}},
        {"absolute", {{"data/gly.dbf"}, {"/etc/x"}}},
        {"drive-letter", {{"c:\\data\\x"}}},
        {"symlink", {{"data/gly.dbf"}, {"data/link", AE_IFLNK, "/etc/passwd"}}},
        // Zip holds no hard links: libarchive writes this one as an empty file, which is what a
        // restore reads back. The seed is there for the fuzzer to mutate.
        {"hardlink", {{"data/gly.dbf"}, {"data/link", AE_IFREG, "data/gly.dbf", true}}},
        {"outside-data", {{"data/gly.dbf"}, {"img/x.jpg"}}},
        {"only-directories", {{"data/", AE_IFDIR}, {"data/2026/", AE_IFDIR}}},
        // A file named as the data directory itself: the entry checks pass it, the unpacking
        // refuses it.
        {"data-as-file", {{"data"}}},
    };
    for (const auto& h : hostile)
        if (!writeZip(out + QLatin1Char('/') + QLatin1String(h.name), h.entries))
            return false;
    return writeZip(out + QStringLiteral("/backup-stored"),
                    {{"data/", AE_IFDIR}, {"data/gly.dbf", AE_IFREG, gly}, {"data/2026/", AE_IFDIR}}, true) &&
           write(out + QStringLiteral("/truncated"), packed.left(packed.size() / 2));
}

} // namespace

int main(int argc, char** argv)
{
    const bool tables = argc == 3 && std::strcmp(argv[1], "table") == 0;
    const bool archives = argc == 3 && std::strcmp(argv[1], "archive") == 0;
    if (!tables && !archives) {
        std::fprintf(stderr, "usage: fuzz_seeds table|archive <directory>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    return (tables ? writeTableSeeds(out) : writeArchiveSeeds(out)) ? 0 : 1;
}
