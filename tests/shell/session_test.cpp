// From start-up to a logged-in administrator through the real screens: the first start with its
// setup, the exit's scrambling, the second start's login; and every way out but a login ends
// the program without the main window.
#include "session/appcontext.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include "platform/fakeplatform.h"
#include "store/database.h"
#include "store/scramble.h"
#include "support/loginflow.h"
#include "support/programdir.h"

#include <QtTest>

using namespace tv;

namespace {

// Returns a plain char, which may be signed, so the expected values are cast to char as well;
// otherwise a byte above 127 could compare unequal to itself.
char firstByte(const test::ProgramDir& p) { return p.bytes("data/gly.dbf").at(0); }

// Opens a Database of its own for the count and closes it on return, so the number comes from the
// files and not from the tables a Startup holds.
std::uint32_t rows(const test::ProgramDir& p, const char* table)
{
    Database db(p.path());
    return db.table(table).liveCount();
}

} // namespace

// Startup::run() returns no value when the program goes on with the main window, and an exit code
// when it ends. The screens come up inside run(), so their handlers are armed before it.
class SessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartSetupLoginExitSecondStartLogin()
    {
        test::ProgramDir p;
        const test::Registration r;
        FakePlatform fake;
        {
            // The block destroys the first Startup before the second one opens the same directory.
            Startup s(fake, p.path());
            // Starts with the value that would fail the check, so the test also fails if the setup
            // never appears. splashUpDuringLogin below starts as false for the same reason.
            bool splashUpDuringSetup = true;
            test::onNextModal([&](QWidget* zc) {
                splashUpDuringSetup = s.splash() != nullptr;
                test::fillFirstRun(zc, r);
                // Has to precede the click: confirming the setup leads on to the login, whose
                // handler must be waiting by then.
                test::passFirstRunAndLogin(r);
                test::Probe(zc).click("zc_confirm");
            });
            QVERIFY(!s.run().has_value());
            QVERIFY2(!splashUpDuringSetup, "the setup takes the splash's place");
            QVERIFY(s.mainWindow()->isVisible());
            QVERIFY(!s.splash());
            QCOMPARE(s.context()->login.gly, r.administrator);
            QCOMPARE(s.context()->login.xqm, r.community);
            QCOMPARE(s.context()->login.xqh, QStringLiteral("01"));
            // No exit action is triggered here, so the table is brought to its scrambled form
            // directly.
            scramble::bringTo(*s.database(), scramble::Form::Scrambled); // as the exit does
        }
        QCOMPARE(firstByte(p), char(scramble::mapByte(48)));
        QVERIFY(firstByte(p) != 48);

        Startup s(fake, p.path());
        bool splashUpDuringLogin = false;
        test::onNextModal([&](QWidget* logo) {
            splashUpDuringLogin = s.splash() != nullptr;
            QCOMPARE(logo->objectName(), QStringLiteral("logo"));
            test::logInAs(logo, r.community, r.administrator, r.password);
        });
        QVERIFY(!s.run().has_value());
        QVERIFY2(splashUpDuringLogin, "the splash stays up until the login has succeeded");
        QVERIFY(!s.splash());
        QVERIFY(s.mainWindow()->isVisible());
        QCOMPARE(s.context()->login.gly, r.administrator);
        QCOMPARE(s.context()->login.glybh, QStringLiteral("001"));
        // The second start has turned the table back to its plain form.
        QCOMPARE(firstByte(p), char(48));
        QVERIFY(fake.messages().empty());
    }

    void everyWayOutButALoginEndsTheProgram_data()
    {
        QTest::addColumn<bool>("registered"); // an administrator exists: the login comes first
        QTest::addColumn<QString>("how");
        QTest::newRow("setup: 关闭") << false << "zc_close";
        QTest::newRow("setup: window closed") << false << "close";
        QTest::newRow("setup done, login: 取消") << false << "logo_cancel";
        QTest::newRow("login: 取消") << true << "logo_cancel";
        QTest::newRow("login: Esc") << true << "esc";
        QTest::newRow("login: window closed") << true << "close";
        QTest::newRow("login: 非法用户") << true << "illegal";
    }
    void everyWayOutButALoginEndsTheProgram()
    {
        QFETCH(bool, registered);
        QFETCH(QString, how);
        test::ProgramDir p;
        const test::Registration r;
        if (registered)
            test::seedFirstRun(p.path(), r);
        // Counted before the start, so that a start which adds no administrator can be told from
        // one that does.
        const std::uint32_t before = rows(p, "gly");
        // Captures copies, because the lambda is itself copied into a second handler when the
        // setup comes first.
        auto leave = [how, r](QWidget* w) {
            if (how == u"close")
                w->close();
            else if (how == u"esc")
                QTest::keyClick(w, Qt::Key_Escape);
            else if (how == u"illegal")
                for (int i = 0; i < 4; ++i)
                    test::logInAs(w, r.community, r.administrator, QStringLiteral("not it"));
            else
                test::Probe(w).click(how);
        };
        test::onNextModal([&](QWidget* w) {
            // "logo_cancel" occurs with and without an administrator. Without one the first window
            // is the setup, which is filled in and confirmed, and the cancelling is left to the
            // handler armed for the login.
            if (how == u"logo_cancel" && w->objectName() == u"zc") { // through the setup, then out
                test::fillFirstRun(w, r);
                test::onNextModal(leave);
                test::Probe(w).click("zc_confirm");
                return;
            }
            leave(w);
        });
        FakePlatform fake;
        Startup s(fake, p.path());
        QCOMPARE(s.run(), std::optional<int>(0));
        QVERIFY(!s.mainWindow()->isVisible());
        QCOMPARE(firstByte(p), char(48)); // plain: only the exit scrambles
        // With "zc_close" and no administrator this is false, and both tables must stay empty.
        // With "logo_cancel" it is true: the setup has stored its rows although the login was
        // cancelled, so gly holds max(0, 1) = 1 row and xq holds 1.
        const bool setupDone = registered || how == u"logo_cancel";
        QCOMPARE(rows(p, "gly"), setupDone ? std::max(before, 1u) : 0u);
        QCOMPARE(rows(p, "xq"), setupDone ? 1u : 0u);
        if (how == u"illegal")
            QCOMPARE(fake.lastMessage().text, QStringLiteral("非法用户,系统将退出!"));
    }

    // No handler for a modal screen is armed, so run() has to come back by itself. The exit code
    // is 0, while a missing settings table in StartupTest gives 1.
    void aMissingTableOfTheLoginEndsWithItsName()
    {
        test::ProgramDir p;
        test::seedFirstRun(p.path());
        QFile::remove(p.data("xq.dbf"));
        FakePlatform fake;
        Startup s(fake, p.path());
        QCOMPARE(s.run(), std::optional<int>(0));
        QVERIFY(!s.mainWindow()->isVisible());
        QVERIFY(!s.splash());
        QCOMPARE(fake.lastMessage().icon, MessageBox::Icon::Critical);
        QVERIFY2(fake.lastMessage().text.contains("xq.dbf"), qPrintable(fake.lastMessage().text));
    }
};

QTEST_MAIN(SessionTest)
#include "session_test.moc"
