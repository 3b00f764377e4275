// Where backups go and how the archiver's end is judged.
#include "support/admindata.h"

#include "admin/backup.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tv::test {
namespace {

// The folder "物业收费数据备份" is appended to the chosen one, except when the choice already is a folder
// of that name. If that folder holds another of the same name, as under "旧", the inner one is
// taken.
TEST(Backup, TheBackupDirectoryRule)
{
    QTemporaryDir tmp;
    const QString root = tmp.path();
    // These folders must really exist, because the rule looks at what is on disk; "新" is left
    // uncreated to show that a missing folder is handled like a plain one.
    QDir(root).mkpath(QStringLiteral("旧/物业收费数据备份/物业收费数据备份"));
    QDir(root).mkpath(QStringLiteral("另/物业收费数据备份"));
    const struct {
        QString chosen, expected;
    } cases[] = {
        {root, root + QStringLiteral("/物业收费数据备份")},
        {root + QStringLiteral("/另/物业收费数据备份"), root + QStringLiteral("/另/物业收费数据备份")},
        {root + QStringLiteral("/旧/物业收费数据备份"), root + QStringLiteral("/旧/物业收费数据备份/物业收费数据备份")},
        {root + QStringLiteral("/新"), root + QStringLiteral("/新/物业收费数据备份")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::directoryFor(c.chosen), c.expected) << c.chosen.toStdString();
}

// Containment goes by whole path parts after resolving "..": "/data/../data/x" is inside, while
// "/database" merely begins with the same letters and is not.
TEST(Backup, ADirectoryInsideDataIsRefused)
{
    AdminData data;
    QDir(data.dir().path()).mkpath(QStringLiteral("data/2026/sub"));
    const QString p = data.dir().path();
    const struct {
        QString dir;
        bool inside;
    } cases[] = {
        {p + QStringLiteral("/data"), true},
        {p + QStringLiteral("/data/2026/sub/物业收费数据备份"), true},
        {p + QStringLiteral("/data/../data/x"), true},
        {p, false},
        {p + QStringLiteral("/database/物业收费数据备份"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::insideData(data.db(), c.dir), c.inside) << c.dir.toStdString();
}

TEST(Backup, SuccessOnlyOnExitCodeZeroWithTheArchiveWritten)
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath(QStringLiteral("20261222.b"));
    // Taken before the archive is written, so its file time can be held against the start of the
    // run.
    const QDateTime started = QDateTime::currentDateTime();
    const auto write = [&](const QByteArray& b) {
        QFile f(archive);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b);
    };
    EXPECT_EQ(backup::packFailure({false, -1, {}}, archive, started), QStringLiteral("无法启动备份程序 bfhf。"));
    // The content has to begin like a zip file; "garbage" further down is refused in spite of exit
    // code 0.
    write("PK\x03\x04 zip");
    EXPECT_EQ(backup::packFailure({true, 1, QStringLiteral("磁盘已满\n")}, archive, started),
              QStringLiteral("磁盘已满"));
    EXPECT_EQ(backup::packFailure({true, 0, {}}, archive, started), std::nullopt);
    // Moving the start five seconds ahead makes the file just written look like a leftover from an
    // earlier run.
    EXPECT_TRUE(backup::packFailure({true, 0, {}}, archive, started.addSecs(5)).has_value()); // an older archive
    write("garbage");
    EXPECT_TRUE(backup::packFailure({true, 0, {}}, archive, started).has_value());
    QFile::remove(archive);
    EXPECT_TRUE(backup::packFailure({true, 0, {}}, archive, started).has_value());
}

// Exit code 1 puts the standard sentence before the program's trimmed output. With code 3 the
// output stands alone, and when there is none the standard sentence names the code.
TEST(Backup, WhatARestoreThatFailedSays)
{
    const struct {
        ProgramResult ended;
        std::optional<QString> said;
    } cases[] = {
        {{true, 0, {}}, std::nullopt},
        {{false, -1, {}}, QStringLiteral("恢复失败,数据没有改变。无法启动备份程序 bfhf。")},
        {{true, 1, QStringLiteral("备份文件 x.b 已损坏或不完整: 校验错误\n")},
         QStringLiteral("恢复失败,数据没有改变。备份文件 x.b 已损坏或不完整: 校验错误")},
        {{true, 3, QStringLiteral("备份文件已损坏,数据没有改变。备份中缺少表 data/zhzl.dbf。\n")},
         QStringLiteral("备份文件已损坏,数据没有改变。备份中缺少表 data/zhzl.dbf。")},
        {{true, 3, {}}, QStringLiteral("恢复失败,数据没有改变。备份程序 bfhf 异常结束(代码 3)。")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::unpackFailure(c.ended), c.said) << c.ended.exitCode;
}

// The path with a blank stays one list element and needs no quotes. Month and day are padded to
// two digits, so 5 January 2026 gives "20260105.b", and the extension is accepted in either case.
TEST(Backup, TheTwoCallsAndTheFileChecks)
{
    EXPECT_EQ(backup::packArguments(QStringLiteral("/x y/20261222.b")),
              QStringList({"a", "-ibck", "-r", "-k", "-o+", "-y", "/x y/20261222.b", "data/*.*"}));
    EXPECT_EQ(backup::unpackArguments(QStringLiteral("/x y/20261222.b")),
              QStringList({"x", "-ibck", "-r", "-o+", "-y", "/x y/20261222.b", "*.*"}));
    EXPECT_EQ(backup::fileName(QDate(2026, 1, 5)), QStringLiteral("20260105.b"));
    EXPECT_TRUE(backup::looksLikeBackup(QStringLiteral("/d/20261222.B")));
    EXPECT_FALSE(backup::looksLikeBackup(QStringLiteral("/d/20261222.zip")));
}

} // namespace
} // namespace tv::test
