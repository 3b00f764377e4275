// The data maintenance screen through its real widgets, the fake desktop answering.
#include "store/unitofwork.h"
#include "support/admindata.h"
#include "support/probe.h"

#include "admin/backup.h"
#include "admin/datamaintenancescreen.h"
#include "store/io.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>
#include <limits>
#include <set>

namespace tv::test {

namespace {

// An operator about to reset "清空住户资料" with one resident on file; `failAt` makes that
// write of the reset fail (and every later one), -1 none.
struct Reset {
    // The whole scenario runs in the constructor: a resident is stored, the reset is confirmed and
    // carried out, and the fault is switched off again. A test only reads the results from the
    // finished object.
    explicit Reset(int failAt)
    {
        UnitOfWork u(data.db());
        Table& zhzl = data.db().table(QStringLiteral("zhzl"));
        Row r = zhzl.blankRow();
        r[zhzl.field(u"住户编号")] = QStringLiteral("010101101");
        u.append(zhzl, r);
        u.commit();
        // The tables are closed before the two files are read, so the reset starts from the state
        // on disk that `before` and `gly` record.
        data.db().closeAll();
        before = data.dir().bytes(QStringLiteral("data/zhzl.dbf"));
        gly = data.bytes(QStringLiteral("gly.dbf"));

        DataMaintenanceScreen screen(c.ctx);
        Probe(&screen).get<QCheckBox>("resetBox1")->setChecked(true);
        // The question comes up during the click, so its answer has to be waiting beforehand.
        c.platform.queueAnswer(MessageBox::Ok);
        // The fault is set only now, so the writes of the preparation above don't count. With -1
        // the limit is the largest int: no write fails, but the writes are still counted, which
        // tells a test how many points of failure there are.
        io::failAfter(failAt < 0 ? std::numeric_limits<int>::max() : failAt);
        Probe(&screen).get<QPushButton>("resetButton")->click();
        writes = io::writesDone();
        // Switched off again so that recovery in residentsAtNextStart() can write, and so that the
        // next Reset can prepare its data.
        io::failAfter(-1);
    }
    // The residents as the next start finds them, once it has finished what the journal holds.
    int residentsAtNextStart() const
    {
        // A second Database on the same directory stands for the restarted program: it knows only
        // what is on disk. recover() has to come before the count, because a reset that was cut
        // short may still be waiting in the journal.
        Database again(data.dir().path());
        again.recover();
        return int(Table(data.dir().data(QStringLiteral("zhzl.dbf")), QStringLiteral("zhzl"), false).liveCount());
    }

    AdminData data;
    AdminContext c{data, QStringLiteral("001")};
    // The bytes of zhzl.dbf and gly.dbf just before the click. A test compares them with the files
    // afterwards to tell an untouched table from a changed one.
    QByteArray before, gly;
    // The number of writes counted during the reset. It bounds the loop that makes each of them
    // fail in turn.
    int writes = 0;
};

} // namespace

// The screens are not shown here. click() works on a hidden button as well, and the questions,
// file dialogs and programs are answered by the fake platform, which also records them.
class DataMaintenanceScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void permissionComesFirst_data()
    {
        // `flag` is the index that login.flag() takes. The test clears just that one for the
        // button beside it.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("flag");
        QTest::newRow("backup") << "backupButton" << 9;
        QTest::newRow("restore") << "restoreButton" << 10;
        QTest::newRow("reset") << "resetButton" << 16;
    }
    void permissionComesFirst()
    {
        QFETCH(QString, button);
        QFETCH(int, flag);
        AdminData data;
        AdminContext c(data, QStringLiteral("001"));
        *c.ctx.login.flag(flag) = false;
        const QByteArray before = data.bytes(QStringLiteral("gly.dbf"));
        DataMaintenanceScreen screen(c.ctx);
        Probe(&screen).get<QPushButton>(button)->click();
        // Exactly one message means that no question was put before the refusal. The checks below
        // add that no file dialog was opened and no program started.
        QCOMPARE(c.platform.messages().size(), 1u);
        QCOMPARE(c.platform.lastMessage(),
                 (MessageBox{QStringLiteral("权限不足,请与管理员联系!"), QStringLiteral("系统提示")}));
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
        // The archive is named after this day, so 22 December 2026 gives 20261222.b. With the real
        // date the expected path would change daily.
        c.platform.setToday(QDate(2026, 12, 22));
        QTemporaryDir target;
        const QString archive = target.path() + QStringLiteral("/物业收费数据备份/20261222.b");
        c.platform.queueDirectory(target.path());
        // The answers are queued in advance because the click uses them: first the target
        // directory, then the result of the program. Only the failure comes with words from the
        // archiver.
        c.platform.queueProgramResult({true, exitCode, exitCode ? QStringLiteral("磁盘已满") : QString()});
        DataMaintenanceScreen screen(c.ctx);
        Probe(&screen).get<QPushButton>("backupButton")->click();
        // Looked at straight after the click, before the event loop has run again. The program has
        // been started by now, but its result hasn't reached the screen.
        QCOMPARE(c.platform.startedPrograms().size(), 1u);
        const auto& started = c.platform.startedPrograms()[0];
        QCOMPARE(started.program, data.dir().path() + QStringLiteral("/sysfile/bfhf"));
        QCOMPARE(started.args, backup::packArguments(archive));
        QCOMPARE(started.workDir, data.dir().path());
        QVERIFY(c.platform.messages().empty()); // nothing said before the archiver has ended
        // The fake runs no real archiver, so the test puts the file in place before the result is
        // delivered. QFile creates no directories, so open() succeeding also shows that the screen
        // has already made the backup folder in the chosen directory.
        if (exitCode == 0) {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PK\x03\x04");
        }
        // Keeps the event loop running until the result arrives and the message with this title
        // appears, or the time runs out.
        QTRY_COMPARE(c.platform.lastMessage().title, title);
        QVERIFY(!c.platform.lastMessage().text.isEmpty());
    }

    // An installed program: the archiver comes from the program directory, and both calls run
    // in the office directory, where data/ and the restore's working directories are.
    void theArchiverRunsInTheOfficeApartFromTheProgram()
    {
        AdminData data;
        QTemporaryDir program, target;
        // The first path is the office with its data, the second the program. The checks at the
        // end tell them apart: the archiver is looked for in the second and runs in the first.
        Database split(data.dir().path(), program.path());
        FakePlatform platform;
        platform.setToday(QDate(2026, 12, 22));
        AppContext ctx{platform, split, QStringLiteral("2026"), data.as(QStringLiteral("001"))};
        platform.queueDirectory(target.path());
        platform.queueProgramResult({true, 1, QStringLiteral("磁盘已满")});
        DataMaintenanceScreen screen(ctx);
        Probe(&screen).get<QPushButton>("backupButton")->click();
        // The backup has to be over before the restore begins, and its one message marks that.
        QTRY_COMPARE(platform.messages().size(), 1u);
        // The restore uses these in turn: the Ok for its question, the file to open, then the
        // failing result of the archiver.
        platform.queueAnswer(MessageBox::Ok);
        platform.queueOpenFile(target.path() + QStringLiteral("/20261222.b"));
        platform.queueProgramResult({true, 1, QStringLiteral("磁盘已满")});
        Probe(&screen).get<QPushButton>("restoreButton")->click();
        QTRY_COMPARE(platform.messages().size(), 3u); // the question, then the failure
        QCOMPARE(platform.startedPrograms().size(), 2u);
        for (const auto& started : platform.startedPrograms()) {
            QCOMPARE(started.program, program.path() + QStringLiteral("/sysfile/bfhf"));
            QCOMPARE(started.workDir, data.dir().path());
        }
    }

    // The archiver refused a backup whose tables are damaged: its words, not "恢复失败".
    void aDamagedBackupIsToldInTheArchiversWords()
    {
        AdminData data;
        AdminContext c(data, QStringLiteral("001"));
        const QString said = QStringLiteral("备份文件已损坏,数据没有改变。表 data/zhzl.dbf 中没有字段 手机。");
        c.platform.queueAnswer(MessageBox::Ok);
        c.platform.queueOpenFile(QStringLiteral("/备份/20261222.b"));
        // The archiver's output ends in a line break, while the message expected below has none,
        // so the screen has to trim it.
        c.platform.queueProgramResult({true, 3, said + QLatin1Char('\n')});
        DataMaintenanceScreen screen(c.ctx);
        Probe(&screen).get<QPushButton>("restoreButton")->click();
        QTRY_COMPARE(c.platform.lastMessage(), (MessageBox{said, QStringLiteral("提示")}));
        QVERIFY(!c.platform.exited());
    }

    // Each write of the reset failing in turn: the message tells what became of the tables.
    void resetFailureSaysWhatWasDone()
    {
        // A run without a fault counts the writes. If it counted none, the loop below would test
        // nothing, hence the check that follows.
        const int writes = Reset(-1).writes;
        QVERIFY(writes > 0);
        // Collects which of the three endings occurred. Each run is checked against the ending its
        // message claims, so without this set an ending that no longer occurs would go unnoticed.
        std::set<QString> outcomes;
        for (int k = 0; k < writes; ++k) {
            // Each run has fresh data, so write `k` fails in the same sequence that the counting
            // run went through.
            const Reset r(k);
            const MessageBox& m = r.c.platform.lastMessage();
            const QString trace = QStringLiteral("k=%1: %2").arg(k).arg(m.text);
            if (m.text.startsWith(QStringLiteral("清空失败,数据没有改变。"))) {
                outcomes.insert(QStringLiteral("unchanged"));
                QVERIFY2(!r.c.platform.exited(), qPrintable(trace));
                QVERIFY2(r.data.dir().bytes(QStringLiteral("data/zhzl.dbf")) == r.before, qPrintable(trace));
                // Recovery must not carry out the failed reset later on. The user was told that
                // nothing changed, so the resident is still there at the next start.
                QCOMPARE(r.residentsAtNextStart(), 1);
            } else if (m.text.startsWith(QStringLiteral("所选择的项目已经清空,但管理员表未能加密:"))) {
                // Emptied, gly.dbf left plain, which the next start accepts.
                outcomes.insert(QStringLiteral("unscrambled"));
                QVERIFY2(m.text.endsWith(QStringLiteral("(模拟故障)。请退出系统后重新登陆!")), qPrintable(trace));
                QVERIFY2(r.c.platform.exited(), qPrintable(trace));
                // The emptying stands, but scrambling gly.dbf failed, so the file has the same
                // bytes as before the click.
                QVERIFY2(r.data.bytes(QStringLiteral("gly.dbf")) == r.gly, qPrintable(trace));
                QCOMPARE(r.residentsAtNextStart(), 0);
            } else {
                // Past the commit point the reset is finished at the next start, as the store says.
                outcomes.insert(QStringLiteral("at the next start"));
                // The tables will be emptied at the next start, so the message must not promise
                // unchanged data. It asks for a restart, and the program ends.
                QVERIFY2(!m.text.contains(QStringLiteral("数据没有改变")), qPrintable(trace));
                QVERIFY2(m.text.contains(QStringLiteral("重新启动")), qPrintable(trace));
                QVERIFY2(r.c.platform.exited(), qPrintable(trace));
                QCOMPARE(r.residentsAtNextStart(), 0);
            }
        }
        QCOMPARE(outcomes, (std::set<QString>{QStringLiteral("unchanged"), QStringLiteral("unscrambled"),
                                              QStringLiteral("at the next start")}));
    }

    void resetRefusesCommunitiesWithoutAdministrators()
    {
        AdminData data;
        AdminContext c(data, QStringLiteral("001"));
        DataMaintenanceScreen screen(c.ctx);
        Probe(&screen).get<QCheckBox>("resetBox8")->setChecked(true);
        // An Ok is waiting, so a question would be agreed to at once. That xq.dbf still stays the
        // same shows the refusal comes from the choice of boxes and not from a missing answer.
        c.platform.queueAnswer(MessageBox::Ok);
        const QByteArray before = data.bytes(QStringLiteral("xq.dbf"));
        Probe(&screen).get<QPushButton>("resetButton")->click();
        QCOMPARE(c.platform.lastMessage(),
                 (MessageBox{QStringLiteral("清空小区资料须同时清空管理员数据!"), QStringLiteral("项目选择错误")}));
        QCOMPARE(data.bytes(QStringLiteral("xq.dbf")), before);
        QVERIFY(!c.platform.exited());
    }
};

} // namespace tv::test

QTEST_MAIN(tv::test::DataMaintenanceScreenTest)
#include "datamaintenancescreen_test.moc"
