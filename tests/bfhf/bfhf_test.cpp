// The archiver as the program calls it: a real process in a program directory.
#include "tree.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace tv::test {
namespace {

struct Ended {
    int exitCode;
    QString errorOutput;
};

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

class Bfhf : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(data("gly.dbf"), "plain gly");
        writeFile(data("住户资料 zhzl.dbf"), QByteArray(70000, 'z'));
        writeFile(data("2026/sfd.dbf"), QByteArray("bills\0\x01\xff", 8));
        writeFile(data("2025/收费单.dbf"), "old year");
        QDir(dir()).mkpath(QStringLiteral("data/2027"));
    }
    QString dir() const { return tmp_.path(); }
    QString data(const QString& rel) const { return dir() + QStringLiteral("/data/") + rel; }
    QString archive() const { return dir() + QStringLiteral("/备份 目录/20261222.b"); }

    QTemporaryDir tmp_;
};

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
        EXPECT_EQ(QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({QStringLiteral("data"), QStringLiteral("备份 目录")}));
    }
}

TEST_F(Bfhf, AnyUnzipReadsTheChineseNames)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-Z1"), archive()});
    unzip.waitForFinished();
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("data/住户资料 zhzl.dbf"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("data/2025/收费单.dbf")));
    EXPECT_TRUE(listing.contains(QStringLiteral("data/2027/")));
}

TEST_F(Bfhf, RestoreKeepsFilesTheArchiveLacks)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    writeFile(data("2028/new.dbf"), "newer year");
    ASSERT_EQ(bfhf(dir(), unpack(archive())).exitCode, 0);
    const auto after = snapshot(dir() + QStringLiteral("/data"));
    EXPECT_EQ(after.at(QStringLiteral("2028/new.dbf")), "newer year");
    EXPECT_EQ(after.at(QStringLiteral("gly.dbf")), "plain gly");
}

TEST_F(Bfhf, AFailedBackupKeepsTheMorningsArchive)
{
    writeFile(archive(), "the morning's archive");
    ASSERT_EQ(::mkfifo(QFile::encodeName(data("pipe")).constData(), 0644), 0);
    const Ended r = bfhf(dir(), pack(archive()));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.errorOutput.trimmed().isEmpty());
    EXPECT_FALSE(r.errorOutput.trimmed().contains(QLatin1Char('\n')));
    EXPECT_EQ(snapshot(QFileInfo(archive()).absolutePath()),
              (std::map<QString, QByteArray>{{QStringLiteral("20261222.b"), "the morning's archive"}}));
}

TEST_F(Bfhf, ASecondBackupReplacesTheFirst)
{
    QDir().mkpath(QFileInfo(archive()).absolutePath());
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    writeFile(data("gly.dbf"), "afternoon");
    ASSERT_EQ(bfhf(dir(), pack(archive())).exitCode, 0);
    writeFile(data("gly.dbf"), "evening");
    ASSERT_EQ(bfhf(dir(), unpack(archive())).exitCode, 0);
    EXPECT_EQ(snapshot(dir() + QStringLiteral("/data")).at(QStringLiteral("gly.dbf")), "afternoon");
}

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
    writeFile(data("gly.dbf"), "current");
    const auto before = snapshot(dir());
    const Ended r = bfhf(dir(), unpack(archive()));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.errorOutput.trimmed().isEmpty());
    EXPECT_EQ(snapshot(dir()), before);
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
