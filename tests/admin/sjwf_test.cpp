// The data maintenance screen through its real widgets, the fake desktop answering.
#include "admindata.h"

#include "admin/backup.h"
#include "admin/sjwf.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

namespace tv::test {

// Clicks the buttons of the data maintenance screen and checks what the user is told, which
// program is started and which tables stay unchanged. Answers, chosen paths and program results
// are queued on the fake platform before the click, since the screen asks for them while handling
// it. An external program's result arrives later through the event loop, so those tests wait for
// the final message.
class SjwfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void permissionComesFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("flag");
        QTest::newRow("backup") << "backupButton" << 9;
        QTest::newRow("restore") << "restoreButton" << 10;
        QTest::newRow("reset") << "resetButton" << 16;
    }
    // One message in all means that no confirmation was asked before the refusal, and no dialog or
    // program was opened either.
    void permissionComesFirst()
    {
        QFETCH(QString, button);
        QFETCH(int, flag);
        AdminData data;
        AdminContext c(data, QStringLiteral("001"));
        *c.ctx.login.flag(flag) = false;
        const QByteArray before = data.bytes(QStringLiteral("gly.dbf"));
        Sjwf screen(c.ctx);
        screen.findChild<QPushButton*>(button)->click();
        QCOMPARE(c.platform.messages().size(), 1u);
        QCOMPARE(c.platform.lastMessage(), (MessageBox{QStringLiteral("权限不足,请与管理员联系!"), QStringLiteral("系统提示")}));
        QVERIFY(c.platform.fileDialogs().empty());
        QVERIFY(c.platform.startedPrograms().empty());
        QCOMPARE(data.bytes(QStringLiteral("gly.dbf")), before);
    }

    void backupSucceedsOnlyOnExitCodeZero_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("title");
        QTest::newRow("success") << 0 << "备份成功";
        QTest::newRow("failure") << 1 << "备份失败";
    }
    void backupSucceedsOnlyOnExitCodeZero()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, title);
        AdminData data;
        AdminContext c(data, QStringLiteral("001"));
        // The fixed day decides the archive's file name, which the expected path spells out as
        // yyyyMMdd.
        c.platform.setToday(QDate(2026, 12, 22));
        QTemporaryDir target;
        const QString archive = target.path() + QStringLiteral("/物业收费数据备份/20261222.b");
        c.platform.queueDirectory(target.path());
        c.platform.queueProgramResult({true, exitCode, exitCode ? QStringLiteral("磁盘已满") : QString()});
        Sjwf screen(c.ctx);
        screen.findChild<QPushButton*>(QStringLiteral("backupButton"))->click();
        QCOMPARE(c.platform.startedPrograms().size(), 1u);
        const auto& started = c.platform.startedPrograms()[0];
        QCOMPARE(started.program, data.dir().path() + QStringLiteral("/sysfile/bfhf"));
        QCOMPARE(started.args, backup::packArguments(archive));
        QCOMPARE(started.workDir, data.dir().path());
        QVERIFY(c.platform.messages().empty());   // nothing said before the archiver has ended
        // The fake platform runs no archiver, so the test leaves a file where the archive belongs.
        // Opening it works only if the screen has already made the backup directory, as QFile
        // creates no directories.
        if (exitCode == 0) {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PK\x03\x04");
        }
        QTRY_COMPARE(c.platform.lastMessage().title, title);
        QVERIFY(!c.platform.lastMessage().text.isEmpty());
    }

    // The archiver refused a backup whose tables are damaged: its words, not "恢复失败".
    void aDamagedBackupIsToldInTheArchiversWords()
    {
        AdminData data;
        AdminContext c(data, QStringLiteral("001"));
        const QString said = QStringLiteral("备份文件已损坏,数据没有改变。表 data/zhzl.dbf 中没有字段 手机。");
        c.platform.queueAnswer(MessageBox::Ok);
        c.platform.queueOpenFile(QStringLiteral("/备份/20261222.b"));
        // Code 3 is what the archiver ends with for damaged tables. Its error text ends in a
        // newline that the message box must not show.
        c.platform.queueProgramResult({true, 3, said + QLatin1Char('\n')});
        Sjwf screen(c.ctx);
        screen.findChild<QPushButton*>(QStringLiteral("restoreButton"))->click();
        QTRY_COMPARE(c.platform.lastMessage(), (MessageBox{said, QStringLiteral("提示")}));
        QVERIFY(!c.platform.exited());
    }

    void resetRefusesCommunitiesWithoutAdministrators()
    {
        AdminData data;
        AdminContext c(data, QStringLiteral("001"));
        Sjwf screen(c.ctx);
        // Only box 8 is ticked, so the communities would go while the administrators stay, and
        // that choice is refused.
        screen.findChild<QCheckBox*>(QStringLiteral("resetBox8"))->setChecked(true);
        c.platform.queueAnswer(MessageBox::Ok);
        const QByteArray before = data.bytes(QStringLiteral("xq.dbf"));
        screen.findChild<QPushButton*>(QStringLiteral("resetButton"))->click();
        QCOMPARE(c.platform.lastMessage(), (MessageBox{QStringLiteral("清空小区资料须同时清空管理员数据!"), QStringLiteral("项目选择错误")}));
        QCOMPARE(data.bytes(QStringLiteral("xq.dbf")), before);
        QVERIFY(!c.platform.exited());
    }
};

} // namespace tv::test

// Makes the main function that runs the slots. The moc file included after it is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tv::test::SjwfTest)
#include "sjwf_test.moc"
