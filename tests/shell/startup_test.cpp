/*
 * Runs Startup over temporary program directories in various states and checks what it leaves
 * behind: the exit code, the messages, the files and the main window. A test first shapes the
 * directory, then arms passFirstRunAndLogin() if the start is to get as far as the login, and then
 * calls run(), which returns no value when the program goes on. The fake platform supplies the
 * date, the screen size and the answers to messages, so these are set before run(). The settings
 * are written and read through separate Database objects, so the checks see what is stored on
 * disk.
 */
#include "shell/mainwindow.h"
#include "shell/splashscreen.h"
#include "shell/startup.h"

#include "platform/fakeplatform.h"
#include "store/instancelock.h"
#include "store/restoreswap.h"
#include "store/scramble.h"
#include "store/unitofwork.h"
#include "support/loginflow.h"
#include "support/programdir.h"

#include <QDirIterator>
#include <QImage>
#include <QtTest>

using namespace tv;

namespace {

// Filled by position in readConfig(), so the order of the three flags matters: the compiler would
// not notice two of them swapped.
struct ConfigRow {
    bool autoLogin, checkResolution, rotate;
    QString background;
};

// Returns the first row, so the table must hold at least one. Pass `rows` to learn how many there
// are, as a second row would otherwise go unnoticed.
ConfigRow readConfig(const test::ProgramDir& p, int* rows = nullptr)
{
    Database db(p.path());
    Table& t = db.table("config");
    if (rows)
        *rows = int(t.liveCount());
    const RecordView r = t.at(0);
    return {r.logical(t.field(u"自动登陆")), r.logical(t.field(u"检测分辩率")), r.logical(t.field(u"自动背景")),
            r.text(t.field(u"背景"))};
}

// Appends a row and does not replace one, so call it once on the empty shipped table, before
// Startup runs. After a second call readConfig() would still return the first row.
void setConfig(const test::ProgramDir& p, bool check, bool rotate, const QString& background)
{
    Database db(p.path());
    Table& t = db.table("config");
    Row r = t.blankRow();
    r[t.field(u"自动登陆")] = false;
    r[t.field(u"检测分辩率")] = check;
    r[t.field(u"自动背景")] = rotate;
    r[t.field(u"背景")] = background;
    // The row is stored by the commit; the unit and the Database then end with the function,
    // before Startup opens the same directory.
    UnitOfWork u(db);
    u.append(t, r);
    u.commit();
}

// Every file under `dir`, relative to it, sorted.
QStringList filesUnder(const QString& dir)
{
    QStringList out;
    // Hidden files are included, so that a dot file left in the program directory is noticed too.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order, and the lists are compared element by element.
    out.sort();
    return out;
}

// `number` is the two-digit text the settings store, so "01" gives img/bg/bg01.jpg. The directory
// is made first because saving an image does not create it.
void makePicture(const test::ProgramDir& p, const QString& number)
{
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QDir().mkpath(p.file("img/bg"));
    img.save(p.file("img/bg/bg" + number + ".jpg"), "JPG");
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyConfigGetsItsRowAndTheMainWindowItsTitle()
    {
        test::ProgramDir p;
        makePicture(p, "01");
        FakePlatform fake;
        // Fixes the date, so the title can be compared literally (22 December 2026 is a Tuesday)
        // and the year directory is known to be 2026.
        fake.setToday(QDate(2026, 12, 22));
        Startup s(fake, p.path());
        // Arms the handling of the screens that come up inside run(), so it must be called before
        // it.
        test::passFirstRunAndLogin();
        QVERIFY(!s.run().has_value());

        int rows = 0;
        const ConfigRow c = readConfig(p, &rows);
        QCOMPARE(rows, 1);
        QVERIFY(!c.autoLogin);
        // The row written into the empty table switches the resolution check on and leaves
        // automatic login and rotation off.
        QVERIFY(c.checkResolution);
        QVERIFY(!c.rotate);
        QCOMPARE(c.background, QStringLiteral("01"));
        QCOMPARE(s.mainWindow()->windowTitle(), QStringLiteral("  Tarvelo ver 1.0       今天是：2026.12.22  星期二"));
        QVERIFY(s.mainWindow()->isVisible());
        QVERIFY(s.mainWindow()->windowState() & Qt::WindowMaximized);
        QCOMPARE(s.mainWindow()->backgroundPath(), p.file("img/bg/bg01.jpg"));
        QVERIFY(!s.splash());
        QCOMPARE(s.context()->year1, QStringLiteral("2026"));
        QVERIFY(QFileInfo(p.data("2026/sfd.dbf")).exists());
        QVERIFY(fake.messages().empty()); // 1024 wide: no warning

        // The close box does nothing.
        s.mainWindow()->close();
        QVERIFY(s.mainWindow()->isVisible());
    }

    void rotationTurnsTheBackgroundOver_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("next");
        QTest::newRow("06 -> 07") << "06"
                                  << "07";
        QTest::newRow("07 -> 01") << "07"
                                  << "01";
        QTest::newRow("blank -> 01") << ""
                                     << "01";
    }
    void rotationTurnsTheBackgroundOver()
    {
        QFETCH(QString, stored);
        QFETCH(QString, next);
        test::ProgramDir p;
        // Makes bg01 to bg08. The eighth picture matters: 07 must turn over to 01 although
        // bg08.jpg exists, so the turn does not depend on a missing file.
        for (int i = 1; i <= 8; ++i)
            makePicture(p, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        setConfig(p, false, true, stored);
        FakePlatform fake;
        Startup s(fake, p.path());
        test::passFirstRunAndLogin();
        QVERIFY(!s.run().has_value());
        // The new number is stored and shown in the same start: with 06 stored, the settings then
        // hold 07 and the window shows bg07.jpg.
        QCOMPARE(readConfig(p).background, next);
        QCOMPARE(s.mainWindow()->backgroundPath(), p.file("img/bg/bg" + next + ".jpg"));
    }

    // Two starts share one directory that has no pictures. The first reports the problem and
    // switches rotation off in the settings, so the second stays silent. The stored number remains
    // 01 and does not move on to 02.
    void missingPictureIsReportedOnceAndRotationSwitchedOff()
    {
        test::ProgramDir p;
        setConfig(p, false, true, "01");
        for (int run = 0; run < 2; ++run) {
            // A new fake for each start, so the messages counted are those of that start alone.
            FakePlatform fake;
            Startup s(fake, p.path());
            test::passFirstRunAndLogin();
            QVERIFY(!s.run().has_value());
            if (run == 0) {
                QCOMPARE(int(fake.messages().size()), 1);
                QCOMPARE(fake.lastMessage().text, QStringLiteral("背景文件有误,系统将不使用背景!"));
                QCOMPARE(fake.lastMessage().title, QStringLiteral("出错了"));
                QCOMPARE(fake.lastMessage().buttons, int(MessageBox::Ok));
            } else {
                QVERIFY(fake.messages().empty());
            }
            QVERIFY(s.mainWindow()->backgroundPath().isEmpty());
            QVERIFY(!readConfig(p).rotate);
            QCOMPARE(readConfig(p).background, QStringLiteral("01"));
        }
    }

    void resolutionWarning_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("warned");
        QTest::newRow("800x600") << QSize(800, 600) << true << true;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << true << true;
        // Only the width decides: 1024x600 passes despite its height, while 1280x1024 is warned
        // about although it is larger.
        QTest::newRow("1024x600 any height") << QSize(1024, 600) << true << false;
        QTest::newRow("check off") << QSize(800, 600) << false << false;
    }
    void resolutionWarning()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, check);
        QFETCH(bool, warned);
        test::ProgramDir p;
        // Rotation is off, so the missing picture brings no message of its own and the count below
        // concerns the warning alone.
        setConfig(p, check, false, "01");
        FakePlatform fake;
        fake.setScreenSize(screen);
        Startup s(fake, p.path());
        test::passFirstRunAndLogin();
        QVERIFY(!s.run().has_value());
        QCOMPARE(fake.messages().size(), size_t(warned ? 1 : 0));
        // The rest examines the message, and there is none in this case.
        if (!warned)
            return;
        const MessageBox& m = fake.lastMessage();
        QCOMPARE(m.title, QStringLiteral("             Tarvelo提示！"));
        QCOMPARE(m.icon, MessageBox::Icon::Information);
        QCOMPARE(m.buttons, int(MessageBox::Ok | MessageBox::Cancel));
        QCOMPARE(m.defaultButton, MessageBox::Ok);
        const QStringList lines = m.text.split('\n');
        QCOMPARE(lines.size(), 6); // five lines, each ended by a line break
        // The actual screen size is put into the first line, so 800x600 gives "800 x 600".
        QCOMPARE(lines[0],
                 QStringLiteral("您目前屏幕画面的分辨率为： %1 x %2!").arg(screen.width()).arg(screen.height()));
        QCOMPARE(lines[1], QStringLiteral("为使本系统显示达到最好的操作效果"));
        QCOMPARE(lines[2], QStringLiteral("请将分辨率更改为：1024 x 768 后再执行本程序。"));
        QCOMPARE(lines[3], QStringLiteral("若不想再看到该提示,请在系统中的\"基本设置\"中取消\"分辩率检查\"项!"));
        QCOMPARE(lines[4], QStringLiteral("\"确定\"进入进入系统!\"取消\"终止程序并退出!"));
        QVERIFY(lines[5].isEmpty());
    }

    // The administrators are scrambled beforehand so that the order of the start can be seen: a
    // cancelled start must stop before it makes them plain and before it creates the year's
    // directory. No settings are prepared, so the warning comes from the default row, which has
    // the check on.
    void cancelAtTheWarningEndsBeforeTheSplash()
    {
        test::ProgramDir p;
        {
            Database db(p.path());
            scramble::bringTo(db, scramble::Form::Scrambled);
        }
        const QByteArray gly = p.bytes("data/gly.dbf");
        FakePlatform fake;
        fake.setScreenSize(QSize(800, 600));
        // Queued before run(), because the question is asked and answered inside it.
        fake.queueAnswer(MessageBox::Cancel);
        Startup s(fake, p.path());
        QCOMPARE(s.run(), std::optional<int>(0));
        QVERIFY(!s.splash());
        QVERIFY(!QFileInfo::exists(p.data("2026"))); // no roll-over
        QCOMPARE(p.bytes("data/gly.dbf"), gly);      // still scrambled
        int rows = 0;
        readConfig(p, &rows);
        QCOMPARE(rows, 1); // the settings row was written before the warning
    }

    // Takes the bytes of the plain table, scrambles it and expects the start to restore exactly
    // the same bytes, not merely a readable table.
    void scrambledAdministratorsAreMadePlain()
    {
        test::ProgramDir p;
        test::seedFirstRun(p.path()); // the login that follows leaves the table as it is
        const QByteArray plain = p.bytes("data/gly.dbf");
        {
            Database db(p.path());
            scramble::bringTo(db, scramble::Form::Scrambled);
        }
        FakePlatform fake;
        Startup s(fake, p.path());
        test::passFirstRunAndLogin();
        QVERIFY(!s.run().has_value());
        QCOMPARE(p.bytes("data/gly.dbf"), plain);
    }

    void unreadableAdministratorsEndTheProgramUntouched()
    {
        test::ProgramDir p;
        // The length is given explicitly: one byte for \x77 and 11 for "not a table" make 12. The
        // escape ends before the "n", which is not a hexadecimal digit.
        p.write("data/gly.dbf", QByteArray("\x77not a table", 12));
        FakePlatform fake;
        Startup s(fake, p.path());
        QCOMPARE(s.run(), std::optional<int>(1));
        QCOMPARE(fake.lastMessage().icon, MessageBox::Icon::Critical);
        QVERIFY(fake.lastMessage().text.contains("gly.dbf"));
        QCOMPARE(p.bytes("data/gly.dbf"), QByteArray("\x77not a table", 12));
        // The start may end before a main window has been created, so a null pointer is accepted
        // here.
        QVERIFY(!s.mainWindow() || !s.mainWindow()->isVisible());
    }

    // An installed program keeps its empty tables under tables/ and no data/; its office
    // directory lies elsewhere and does not exist yet. The first start builds data/ (past what
    // an earlier, cut-off build left under .staging), goes to the first-run setup, and writes
    // nothing into the program directory.
    void aNewOfficeIsBuiltFromTheShippedTables()
    {
        test::ProgramDir p;
        // Turns the ordinary test directory into an installed one: the tables are there, but under
        // the other name.
        QVERIFY(QDir(p.path()).rename(QStringLiteral("data"), QStringLiteral("tables")));
        makePicture(p, "01");
        // Taken after the directory has been prepared and before Startup exists, so any difference
        // at the end comes from the start itself.
        const QStringList program = filesUnder(p.path());
        QTemporaryDir home;
        const QString office = home.path() + "/share/tarvelo";
        QVERIFY(QDir().mkpath(office + "/.staging/data"));
        // Opening for writing creates an empty file, and the temporary QFile closes it again at
        // once. It stands for a table left by the cut-off build.
        QVERIFY(QFile(office + "/.staging/data/half.dbf").open(QIODevice::WriteOnly));

        FakePlatform fake;
        // The office directory comes first and the program directory second; the data is built in
        // the one, while the tables and pictures are read from the other.
        Startup s(fake, office, p.path());
        test::passFirstRunAndLogin();
        QVERIFY(!s.run().has_value());
        QVERIFY(s.mainWindow()->isVisible());
        QCOMPARE(s.mainWindow()->backgroundPath(), p.file("img/bg/bg01.jpg"));

        QStringList shipped = QDir(p.file("tables")).entryList(QDir::Files);
        QVERIFY(shipped.contains("config.dbf"));
        for (const QString& name : shipped)
            QVERIFY2(QFileInfo::exists(office + "/data/" + name), qPrintable(name));
        // The leftover must not be carried into the new data directory, and the staging directory
        // must be gone as well.
        QVERIFY(!QFileInfo::exists(office + "/data/half.dbf"));
        QVERIFY(!QFileInfo::exists(office + "/.staging/data"));
        QVERIFY(QFileInfo::exists(office + "/data/" + s.context()->year1 + "/sfd.dbf"));
        QVERIFY(QFileInfo::exists(office + "/" + InstanceLock::fileName()));
        Database db(office);
        QCOMPARE(int(db.table("gly").liveCount()), 1); // the first-run setup's administrator
        // The tables are closed before the final comparison, so anything the closing wrote into
        // the program directory would show up too.
        s.database()->closeAll();
        QCOMPARE(filesUnder(p.path()), program);
    }

    void restoreCutOffBetweenItsRenamesIsFinishedFirst()
    {
        // The old data was moved aside and the restored tree waits whole: no data/ at all.
        test::ProgramDir p;
        // Produces the cut-off state with a single rename: data/ is gone and its complete contents
        // lie under the name of the restored tree. The start has to rename it back before it looks
        // for a table.
        QVERIFY(QDir(p.path()).rename(QStringLiteral("data"), QString::fromLatin1(restoreswap::kReady)));
        FakePlatform fake;
        test::passFirstRunAndLogin();
        Startup s(fake, p.path());
        QVERIFY(!s.run().has_value());
        QVERIFY(QFileInfo(p.data("config.dbf")).exists());
        QVERIFY(!QFileInfo::exists(p.file(QString::fromLatin1(restoreswap::kReady))));
    }

    void secondCopyTouchesNothing()
    {
        test::ProgramDir p;
        // Holds the lock until the end of the test, so Startup finds the directory taken.
        InstanceLock first(p.path());
        QVERIFY(first.acquire());
        // Compared after the refused start: an empty settings table would otherwise have received
        // its default row.
        const QByteArray config = p.bytes("data/config.dbf");
        FakePlatform fake;
        Startup s(fake, p.path());
        QCOMPARE(s.run(), std::optional<int>(1));
        QCOMPARE(fake.lastMessage().text, QStringLiteral("程序已在运行!"));
        QCOMPARE(p.bytes("data/config.dbf"), config);
        QVERIFY(!QFileInfo::exists(p.file("tarvelo.journal")));
        QVERIFY(!QFileInfo::exists(p.data("2026")));
    }

    // `remove` is the path below the program directory and `named` is what the message must
    // mention, so the user learns which piece is missing.
    void missingDataOrShippedTableEndsWithAClearMessage_data()
    {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("named");
        QTest::newRow("data directory") << "data"
                                        << "data";
        QTest::newRow("settings table") << "data/config.dbf"
                                        << "config.dbf";
        QTest::newRow("template") << "data/sfdkongbiao.dbf"
                                  << "sfdkongbiao.dbf";
    }
    void missingDataOrShippedTableEndsWithAClearMessage()
    {
        QFETCH(QString, remove);
        QFETCH(QString, named);
        test::ProgramDir p;
        // QFile::remove() deletes files only, so the directory needs a call of its own.
        if (remove == "data")
            QDir(p.file(remove)).removeRecursively();
        else
            QFile::remove(p.file(remove));
        FakePlatform fake;
        Startup s(fake, p.path());
        QCOMPARE(s.run(), std::optional<int>(1));
        QVERIFY2(fake.lastMessage().text.contains(named), qPrintable(fake.lastMessage().text));
        // No year directory may appear, so the missing piece has to be found before the roll-over
        // begins.
        QVERIFY(!QFileInfo::exists(p.data("2026")));
    }

    void missingYearlyTableIsRemadeAndNamed()
    {
        test::ProgramDir p;
        {
            FakePlatform fake;
            Startup s(fake, p.path());
            test::passFirstRunAndLogin();
            QVERIFY(!s.run().has_value());
        }
        // Removes one table of an existing year. Unlike a missing shipped table this does not end
        // the program: the file is made again, the message names it and the login follows.
        QFile::remove(p.data("2026/new.dbf"));
        // A new fake, so the message checked below can only come from the second start.
        FakePlatform fake;
        Startup s(fake, p.path());
        test::passFirstRunAndLogin();
        QVERIFY(!s.run().has_value());
        QVERIFY(fake.lastMessage().text.contains("new.dbf"));
        QVERIFY(QFileInfo::exists(p.data("2026/new.dbf")));
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
