// The archiver as the program calls it: a real process in a program directory.
#include "tree.h"

#include "store/database.h"
#include "store/schema.h"
#include "store/scramble.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

namespace tv::test {
namespace {

// Runs the archiver as a separate process in a temporary program directory and checks its exit
// code, its error text and the tree it leaves. Each test starts from a fresh data directory
// holding the schema's tables and some files that are not tables. A typical test packs it, changes
// the data or the backup, and unpacks. Trees are compared byte for byte through snapshots, in the
// refusals over the whole program directory so that leftovers show as well. Bad archives are
// written by hand with libarchive, packed from an altered copy, or cut short.
struct Ended {
    int exitCode;
    QString errorOutput;
};

// Waits up to two minutes, then gives the exit code, or -1 if the process crashed. The arguments
// go as a list with no shell between, so a pattern such as *.* arrives as written and a path with
// spaces needs no quoting.
Ended bfhf(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral(BFHF_PATH), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QStringList pack(const QString& archive, const QString& pattern = QStringLiteral("data\\*.*"))
{
    return {"a", "-ibck", "-r", "-k", "-o+", "-y", archive, pattern};
}

QStringList unpack(const QString& archive) { return {"x", "-ibck", "-r", "-o+", "-y", archive, "*.*"}; }

// A hand-made zip archive, to hold what bfhf itself never writes.
struct Entry {
    const char* name;
    mode_t type = AE_IFREG;
    const char* content = "x";
};
// Writes the entries in the order given, names in UTF-8, so that paths and entry types can be
// chosen freely. For a link the content is its target, not data.
void writeZip(const QString& path, const std::vector<Entry>& entries)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "zip:hdrcharset=UTF-8");
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    for (const Entry& e : entries) {
        archive_entry* en = archive_entry_new();
        archive_entry_update_pathname_utf8(en, e.name);
        archive_entry_set_filetype(en, e.type);
        archive_entry_set_perm(en, 0644);
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(en, e.content);
        // Only a regular file has a body. The size has to be set before the header is written, so
        // a link or a directory is given 0 and skips the data.
        const size_t n = e.type == AE_IFREG ? strlen(e.content) : 0;
        archive_entry_set_size(en, la_int64_t(n));
        archive_write_header(a, en);
        if (n)
            archive_write_data(a, e.content, n);
        archive_entry_free(en);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// gly.dbf holding one administrator of this name.
void writeGly(const QString& root, const QString& name)
{
    Row r(schema::gly().size());
    r[0] = QStringLiteral("001");
    r[1] = name;
    Database::createTableFile(root + QStringLiteral("/data/gly.dbf"), schema::gly(), {r});
}

// A data directory as an installation holds it: every table of the schema (gly and xq with a
// row, xq's remark in its memo file), and files no table of the schema is.
void writeData(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("data/2026"));
    for (const auto& t : schema::dataTables())
        Database::createTableFile(root + QStringLiteral("/data/") + t.name + QStringLiteral(".dbf"), t.fields, {});
    for (const auto& t : schema::yearlyTables())
        Database::createTableFile(root + QStringLiteral("/data/2026/") + t.name + QStringLiteral(".dbf"), t.fields, {});
    // The rows for gly and xq replace the empty tables the loop has just made, so they have to
    // come after it.
    writeGly(root, QStringLiteral("张三"));
    Row community(schema::xq().size());
    community[0] = QStringLiteral("01");
    community[7] = QStringLiteral("东门外有菜市场");
    Database::createTableFile(root + QStringLiteral("/data/xq.dbf"), schema::xq(), {community});
    writeFile(root + QStringLiteral("/data/住户资料 zhzl.dbf"), QByteArray(70000, 'z'));
    writeFile(root + QStringLiteral("/data/2025/收费单.dbf"), "old year");
    // An empty directory, which a backup can only carry as an entry of its own.
    QDir(root).mkpath(QStringLiteral("data/2027"));
}

class Bfhf : public ::testing::Test {
protected:
    void SetUp() override { writeData(dir()); }
    QString dir() const { return tmp_.path(); }
    QString data(const QString& rel) const { return dir() + QStringLiteral("/data/") + rel; }
    // The path has Chinese characters and a space in it. Its directory does not exist until a test
    // makes it.
    QString archive() const { return dir() + QStringLiteral("/备份 目录/20261222.b"); }

    QTemporaryDir tmp_;
};

// Runs once for each slash form of the pattern. Between packing and unpacking one file is changed,
// one removed and one directory dropped, and the restore has to undo all three.
TEST_F(Bfhf, RestoreGivesBackTheTreeThatWasPacked)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    for (const QString& pattern : {QStringLiteral("data\\*.*"), QStringLiteral("data/*.*")}) {
        const auto before = snapshot(dir() + QStringLiteral("/data"));
        const Ended packed = bfhf(dir(), pack(archive(), pattern));
        ASSERT_EQ(packed.exitCode, 0) << packed.errorOutput.toStdString();

        writeFile(data("gly.dbf"), "changed");
        QFile::remove(data("住户资料 zhzl.dbf"));
        QDir(data("2025")).removeRecursively();
        const Ended restored = bfhf(dir(), unpack(archive()));
        ASSERT_EQ(restored.exitCode, 0) << restored.errorOutput.toStdString();
        EXPECT_EQ(snapshot(dir() + QStringLiteral("/data")), before);
        // Hidden entries are listed too, so a working directory left beside data by the pack or
        // the restore would fail this.
        EXPECT_EQ(QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({QStringLiteral("data"), QStringLiteral("备份 目录")}));
    }
}

TEST_F(Bfhf, AnyUnzipReadsTheChineseNames)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    QProcess unzip;
    // With -Z1 unzip prints one name per line; data/2027/ with its slash is the entry of the empty
    // directory.
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-Z1"), archive()});
    unzip.waitForFinished();
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("data/住户资料 zhzl.dbf"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("data/2025/收费单.dbf")));
    EXPECT_TRUE(listing.contains(QStringLiteral("data/2027/")));
}

// Restoring replaces what the archive holds and leaves the rest: gly.dbf goes back to the packed
// bytes while the 2028 file, unknown to the archive, stays.
TEST_F(Bfhf, RestoreKeepsFilesTheArchiveLacks)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    const QByteArray gly = snapshot(dir() + QStringLiteral("/data")).at(QStringLiteral("gly.dbf"));
    writeFile(data("2028/notes.txt"), "newer year");
    writeGly(dir(), QStringLiteral("李四"));
    ASSERT_EQ(bfhf(dir(), unpack(archive())).exitCode, 0);
    const auto after = snapshot(dir() + QStringLiteral("/data"));
    EXPECT_EQ(after.at(QStringLiteral("2028/notes.txt")), "newer year");
    EXPECT_EQ(after.at(QStringLiteral("gly.dbf")), gly);
}

// A backup from before the payment records restores a year without them: today's records,
// which name today's bills, are not kept beside the older bills (the start-up makes them
// empty). A year the archive does not hold keeps its tables.
TEST_F(Bfhf, AnOlderBackupsYearTakesNoRecordsOfToday)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    const QStringList newer{QStringLiteral("jfjl"), QStringLiteral("jfmx"), QStringLiteral("zmjl")};
    for (const QString& t : newer)
        QFile::remove(data(QStringLiteral("2026/") + t + QStringLiteral(".dbf")));
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    QDir(dir()).mkpath(QStringLiteral("data/2028"));
    // Today's state has every yearly table in both years, the archive a 2026 without the three and
    // no 2028 at all. So the restore must drop the three from 2026 and leave 2028 alone.
    for (const auto& t : schema::yearlyTables()) {
        Database::createTableFile(data(QStringLiteral("2026/") + t.name + QStringLiteral(".dbf")), t.fields, {});
        Database::createTableFile(data(QStringLiteral("2028/") + t.name + QStringLiteral(".dbf")), t.fields, {});
    }
    const Ended restored = bfhf(dir(), unpack(archive()));
    ASSERT_EQ(restored.exitCode, 0) << restored.errorOutput.toStdString();
    const auto after = snapshot(dir() + QStringLiteral("/data"));
    for (const QString& t : newer) {
        EXPECT_FALSE(after.count(QStringLiteral("2026/") + t + QStringLiteral(".dbf"))) << t.toStdString();
        EXPECT_TRUE(after.count(QStringLiteral("2028/") + t + QStringLiteral(".dbf"))) << t.toStdString();
    }
    EXPECT_TRUE(after.count(QStringLiteral("2026/sfd.dbf")));
}

TEST_F(Bfhf, AFailedBackupKeepsTheMorningsArchive)
{
    writeFile(archive(), "the morning's archive");
    // A named pipe is neither a regular file nor a directory, so the archiver meets something it
    // cannot pack and the backup fails.
    ASSERT_EQ(::mkfifo(QFile::encodeName(data("pipe")).constData(), 0644), 0);
    const Ended r = bfhf(dir(), pack(archive()));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.errorOutput.trimmed().isEmpty());
    EXPECT_FALSE(r.errorOutput.trimmed().contains(QLatin1Char('\n')));
    // Comparing the whole directory also catches a half-written archive left beside the old one.
    EXPECT_EQ(snapshot(QFileInfo(archive()).absolutePath()),
              (std::map<QString, QByteArray>{{QStringLiteral("20261222.b"), "the morning's archive"}}));
}

TEST_F(Bfhf, ASecondBackupReplacesTheFirst)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    writeGly(dir(), QStringLiteral("下午"));
    const QByteArray afternoon = snapshot(dir() + QStringLiteral("/data")).at(QStringLiteral("gly.dbf"));
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    // A third state, in neither the first backup nor the second: without it an unpack that did
    // nothing would still leave the afternoon's bytes and pass.
    writeGly(dir(), QStringLiteral("晚上"));
    ASSERT_EQ(bfhf(dir(), unpack(archive())).exitCode, 0);
    EXPECT_EQ(snapshot(dir() + QStringLiteral("/data")).at(QStringLiteral("gly.dbf")), afternoon);
}

// Several cases put a good data/a.dbf before the bad entry, so an unpacker that checked each entry
// only as it reached it would already have written a file. The last three clash on type: one entry
// makes a name a file where another needs it to be a directory.
TEST_F(Bfhf, HostileOrDamagedArchivesAreRefusedWithDataUntouched)
{
    const struct {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"dot-dot", {{"data/a.dbf"}, {"data/../x"}}},
        {"dot-dot at the start", {{"../x"}}},
        {"absolute path", {{"/tmp/x"}}},
        {"symlink", {{"data/a.dbf"}, {"data/link", AE_IFLNK, "/etc/passwd"}}},
        {"outside data", {{"data/a.dbf"}, {"img/x.jpg"}}},
        {"no data files", {{"data/", AE_IFDIR}}},
        {"a file in the data directory's place", {{"data/a.dbf"}, {"data"}}},
        {"a file where a directory is", {{"data/2027/", AE_IFDIR}, {"data/2027"}}},
        {"a file inside a file", {{"data/a.dbf"}, {"data/a.dbf/b.dbf"}}},
    };
    const auto before = snapshot(dir());
    for (const auto& c : cases) {
        const QString zip = dir() + QStringLiteral("/hostile.zip");
        writeZip(zip, c.entries);
        const Ended r = bfhf(dir(), unpack(zip));
        // Removed before the comparison because it lies in the directory being compared.
        QFile::remove(zip);
        EXPECT_NE(r.exitCode, 0) << c.what;
        EXPECT_FALSE(r.errorOutput.trimmed().isEmpty()) << c.what;
        EXPECT_EQ(snapshot(dir()), before) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/x")));
}

TEST_F(Bfhf, ATruncatedArchiveIsRefusedWithDataUntouched)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    QFile f(archive());
    ASSERT_TRUE(f.resize(f.size() / 2));
    // Differs from the packed gly.dbf, so even a partial restore would show.
    writeFile(data("gly.dbf"), "current");
    const auto before = snapshot(dir());
    const Ended r = bfhf(dir(), unpack(archive()));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.errorOutput.trimmed().isEmpty());
    EXPECT_EQ(snapshot(dir()), before);
}

// The backup packed from a copy of the data directory with `change` made to it; returns what
// it holds.
template <class Change>
std::map<QString, QByteArray> packChanged(const QString& root, const QString& archive, Change change)
{
    // The change is made to a copy, so the data under root stays as it was and the caller can
    // compare it afterwards.
    QTemporaryDir other;
    for (const auto& [rel, bytes] : snapshot(root + QStringLiteral("/data"))) {
        const QString to = other.path() + QStringLiteral("/data/") + rel;
        // A trailing slash marks a directory in a snapshot; this branch keeps empty ones such as
        // 2027.
        if (rel.endsWith(QLatin1Char('/')))
            QDir().mkpath(to);
        else
            writeFile(to, bytes);
    }
    change(other.path() + QStringLiteral("/data/"));
    const Ended packed = bfhf(other.path(), pack(archive));
    EXPECT_EQ(packed.exitCode, 0) << packed.errorOutput.toStdString();
    return snapshot(other.path() + QStringLiteral("/data"));
}

// Makes an empty table with the remaining fields in their order; a name that matches no field
// leaves the list complete.
void writeWithout(const QString& path, const FieldList& fields, const QString& dropped)
{
    FieldList kept;
    for (const FieldDef& f : fields)
        if (f.name != dropped)
            kept.push_back(f);
    Database::createTableFile(path, kept, {});
}

// Drops this many bytes from the end; the file must be at least that long, or the new size would
// be negative.
void cut(const QString& path, qint64 bytes)
{
    QFile f(path);
    f.resize(f.size() - bytes);
}

// An archive whose paths are safe but whose tables the program could not start on.
TEST_F(Bfhf, DamagedTablesAreRefusedWithDataUntouched)
{
    const struct {
        const char* what;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"garbage gly.dbf", [](const QString& d) { writeFile(d + "gly.dbf", QByteArray(600, 'g')); }},
        {"gly.dbf scrambled, cut short",
         [](const QString& d) {
             QFile f(d + "gly.dbf");
             f.open(QIODevice::ReadOnly);
             // The file is read in full before writeFile opens it for truncation. Scrambling alone
             // is accepted, as the good backups show; keeping just 200 bytes is what damages it.
             writeFile(d + "gly.dbf", scramble::mapped(f.readAll().left(200)));
         }},
        {"a table without one of its fields",
         [](const QString& d) { writeWithout(d + "zhzl.dbf", schema::zhzl(), "手机"); }},
        {"a yearly table without one of its fields",
         [](const QString& d) { writeWithout(d + "2026/sfd.dbf", schema::sfd(), "应交金额"); }},
        {"a field of another kind",
         [](const QString& d) {
             FieldList f = schema::sfxm();
             f[6] = charField(u"金额单价", 7);
             Database::createTableFile(d + "sfxm.dbf", f, {});
         }},
        {"a truncated table", [](const QString& d) { cut(d + "xq.dbf", 30); }},
        {"a memo file cut short", [](const QString& d) { cut(d + "xq.fpt", 60); }},
        {"a memo file missing", [](const QString& d) { QFile::remove(d + "xq.fpt"); }},
        {"a required table missing", [](const QString& d) { QFile::remove(d + "zhzl.dbf"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The archive lies outside the program directory, so it is not in the snapshots taken
        // around the restore.
        QTemporaryDir elsewhere;
        const QString zip = elsewhere.filePath(QStringLiteral("20261222.b"));
        packChanged(dir(), zip, c.damage);
        const auto before = snapshot(dir());
        const Ended r = bfhf(dir(), unpack(zip));
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(r.errorOutput.startsWith(QStringLiteral("备份文件已损坏,数据没有改变。")))
            << r.errorOutput.toStdString();
        // The message may name a table by its place under data/, but not by the working directory
        // it was unpacked into.
        EXPECT_FALSE(r.errorOutput.contains(QLatin1String(".restore"))) << r.errorOutput.toStdString();
        EXPECT_FALSE(r.errorOutput.trimmed().contains(QLatin1Char('\n')));
        // Compared with == inside EXPECT_TRUE so that a failure does not print every byte of both
        // trees.
        EXPECT_TRUE(snapshot(dir()) == before);
    }
}

// What a good backup may hold or lack, beside its tables as this program writes them.
TEST_F(Bfhf, GoodBackupsStillRestore)
{
    const struct {
        const char* what;
        std::function<void(const QString&)> change;
    } cases[] = {
        {"gly.dbf scrambled",
         [](const QString& d) {
             QFile f(d + "gly.dbf");
             f.open(QIODevice::ReadOnly);
             writeFile(d + "gly.dbf", scramble::mapped(f.readAll()));
         }},
        {"an older installation's narrower password field",
         [](const QString& d) {
             FieldList f = schema::gly();
             f[2].width = 10;
             Database::createTableFile(d + "gly.dbf", f, {});
         }},
        {"an older backup without a yearly table", [](const QString& d) { QFile::remove(d + "2026/old.dbf"); }},
        {"no yearly directory", [](const QString& d) { QDir(d + "2026").removeRecursively(); }},
        {"a work table made when missing", [](const QString& d) { QFile::remove(d + "dy_sfd.dbf"); }},
        {"a damaged file of no table", [](const QString& d) { writeFile(d + "2026/sfd-副本.dbf", "not a table"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir elsewhere;
        const QString zip = elsewhere.filePath(QStringLiteral("20261222.b"));
        const auto packed = packChanged(dir(), zip, c.change);
        // Makes today's gly.dbf differ from the packed one, so a restore that did nothing would
        // fail the comparison below.
        writeGly(dir(), QStringLiteral("今天"));
        const Ended r = bfhf(dir(), unpack(zip));
        EXPECT_EQ(r.exitCode, 0) << r.errorOutput.toStdString();
        const auto after = snapshot(dir() + QStringLiteral("/data"));
        // Each packed file must be there with the same bytes, or at() throws, so a scrambled
        // gly.dbf comes back scrambled. Further files in the data directory are not looked at.
        for (const auto& [rel, bytes] : packed)
            EXPECT_TRUE(after.at(rel) == bytes) << rel.toStdString();
    }
}

// A work table holds nothing to restore: one cut short in the backup comes back made again,
// empty, and the rest of the backup restores.
TEST_F(Bfhf, ADamagedWorkTableIsMadeAgainEmpty)
{
    QTemporaryDir elsewhere;
    const QString zip = elsewhere.filePath(QStringLiteral("20261222.b"));
    const auto packed = packChanged(dir(), zip, [](const QString& d) { cut(d + "cursorsfd1.dbf", 100); });
    writeGly(dir(), QStringLiteral("今天"));
    const Ended r = bfhf(dir(), unpack(zip));
    EXPECT_EQ(r.exitCode, 0) << r.errorOutput.toStdString();
    const auto after = snapshot(dir() + QStringLiteral("/data"));
    for (const auto& [rel, bytes] : packed) {
        // The damaged table is left out because it comes back with new bytes; it is opened below
        // and must have no rows and the full count of fields.
        if (rel != QStringLiteral("cursorsfd1.dbf")) {
            EXPECT_TRUE(after.at(rel) == bytes) << rel.toStdString();
        }
    }
    const Table work(data("cursorsfd1.dbf"), QStringLiteral("cursorsfd1"), false);
    EXPECT_EQ(work.rowCount(), 0u);
    EXPECT_EQ(work.fields().size(), schema::cursorsfd1().size());
}

TEST_F(Bfhf, CallsOtherThanTheTwoAreRefused)
{
    const QStringList calls[] = {
        {},
        {"a", "-ibck", "-r", "-k", "-o+", "-y", archive()},
        {"a", "-ibck", "-r", "-k", "-o+", "-y", archive(), "img/*.*"},
        {"x", "-ibck", "-r", "-o+", "-y", archive(), "data/*.*"},
        {"x", "-q", archive(), "*.*"},
        {"d", archive(), "*.*"},
    };
    for (const QStringList& args : calls) {
        const Ended r = bfhf(dir(), args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.errorOutput.isEmpty());
    }
}

} // namespace
} // namespace tv::test
