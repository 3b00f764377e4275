/*
 * Triggers the main window's menu and toolbar actions over a fake platform and a temporary program
 * directory, and checks which screen opens, what is refused and how the program ends. Each test
 * builds its own MainWindowFixture, so rights, tables and recorded messages do not carry over from
 * one to the next. A handler for a modal screen has to be armed before the action is triggered,
 * because its findings are read as soon as trigger() returns. Modeless screens are instead looked
 * up by object name among the visible top-level windows.
 */
#include "support/loginfixture.h"
#include "support/mainwindowfixture.h"

#include "shell/screens.h"

#include "store/scramble.h"
#include "support/modal.h"
#include "support/probe.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace tv;

namespace {

// Returns the first match, or null. A window that was closed but not yet deleted is still among
// the top-level widgets, so visibility is part of the test.
QWidget* openWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Adds the condition as 0 or 1 for each window, so a second copy of a screen shows up as 2, which
// openWindow() could not tell from one.
int openWindows(const QString& name)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == name && w->isVisible();
    return n;
}

// "pad/entry", "pad/-" for a separator, "pad/sub>entry" inside a sub-menu.
QStringList menuLines(const QMenuBar& bar)
{
    // Each pad must carry a menu, since its actions are read straight away.
    QStringList lines;
    for (QAction* pad : bar.actions())
        for (QAction* entry : pad->menu()->actions()) {
            // A sub-menu is listed through its entries and gets no line of its own, so 历史单据打印
            // appears just as the part before ">" in "其它功能/历史单据打印>历史收费单打印".
            if (entry->isSeparator())
                lines << pad->text() + QStringLiteral("/-");
            else if (entry->menu())
                for (QAction* sub : entry->menu()->actions())
                    lines << pad->text() + QLatin1Char('/') + entry->text() + QLatin1Char('>') + sub->text();
            else
                lines << pad->text() + QLatin1Char('/') + entry->text();
        }
    return lines;
}

} // namespace

// Qt Test runs the private slots one after another; a slot whose name ends in _data supplies the
// rows for the slot of the same name without that ending.
class MenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuHasEveryPadAndEntryInOrder()
    {
        test::MainWindowFixture f;
        QCOMPARE(f.window.menuBar()->objectName(), QStringLiteral("maincd"));
        // The whole list is compared, so an added, missing, renamed or moved entry fails, as does
        // a separator in another place.
        const QStringList expected{
            "基本数据管理/住户资料录入",
            "基本数据管理/住户资料修改",
            "基本数据管理/-",
            "基本数据管理/小区管理",
            "基本数据管理/住户资料导入",
            "收费单据生成/计量仪表类单据",
            "收费单据生成/固定类单据生成",
            "收费单据生成/抄表数据导入",
            "用户缴费/用户缴费",
            "收费项目管理/收费项目管理",
            "统计查询/交费情况",
            "统计查询/固定类交费预览",
            "统计查询/交费记录查询",
            "统计查询/收款日报",
            "统计查询/统计图表",
            "其它功能/历史单据打印>历史收费单打印",
            "系统设置/当前小区切换",
            "系统设置/管理员设置",
            "系统设置/基本设置",
            "系统设置/数据维护",
            "系统设置/退出系统",
            "帮助/系统帮助",
            "帮助/关于本软件",
        };
        QCOMPARE(menuLines(*f.window.menuBar()), expected);
    }

    // Every entry that opens a screen opens that one; the toolbar is disabled while it is up
    // (the current-community switch leaves it alone) and enabled once it has closed.
    void eachEntryOpensItsScreen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("locksToolbar");
        // The entry is the action's object name, not its visible text; in each row the screen's
        // object name is the same without the "maincd_" prefix.
        const struct {
            const char* entry;
            const char* screen;
            bool locks;
        } rows[] = {
            {"maincd_zhzllr", "zhzllr", true},       {"maincd_zhzlgl", "zhzlgl", true},
            {"maincd_xqgl", "xqgl", true},           {"maincd_chaobiao", "chaobiao", true},
            {"maincd_gdlsf", "gdlsf", true},         {"maincd_sfck", "sfck", true},
            {"maincd_sfxmgl", "sfxmgl", true},       {"maincd_chax", "chax", true},
            {"maincd_gdlyl", "gdlyl", true},         {"maincd_jfjlcx", "jfjlcx", true},
            {"maincd_dy_sfd_ls", "dy_sfd_ls", true}, {"maincd_xqqh", "xqqh", false},
            {"maincd_glysz", "glysz", true},         {"maincd_gybrj", "gybrj", true},
            {"maincd_skrb", "skrb", true},           {"maincd_tjtb", "tjtb", true},
            {"maincd_zhzldr", "zhzldr", true},       {"maincd_cbsjdr", "cbsjdr", true},
        };
        // Rows are named after the action, so a failure report tells which entry broke.
        for (const auto& r : rows)
            QTest::newRow(r.entry) << QString::fromLatin1(r.entry) << QString::fromLatin1(r.screen) << r.locks;
    }
    void eachEntryOpensItsScreen()
    {
        QFETCH(QString, action);
        QFETCH(QString, screen);
        QFETCH(bool, locksToolbar);
        test::MainWindowFixture f;
        // Grants the rights that guarded entries ask for; without them a refusal message would
        // come instead of the screen. They are set after the window was built, so the entries have
        // to look at the login when triggered.
        f.ctx.login.tjhz = f.ctx.login.zhz = f.ctx.login.cbdj = true;
        f.window.show();
        // Must come before the trigger: the helper closes the screen and notes its name and the
        // toolbar's state while it is up.
        const auto seen = test::closeNextModal(f);
        f.action(action)->trigger();
        QCOMPARE(seen->name, screen);
        QCOMPARE(seen->toolbarEnabled, !locksToolbar);
        // Polls instead of checking once, because the toolbar may come back only after further
        // events have run.
        QTRY_VERIFY(f.toolbar()->isEnabled());
        QVERIFY(f.fake.messages().empty());
    }

    // The queries need tjhz, the imports the permission of the entry they stand for.
    void guardedScreensNeedTheirPermission_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("menu 交费情况") << "maincd_chax";
        QTest::newRow("menu 固定类交费预览") << "maincd_gdlyl";
        QTest::newRow("menu 统计图表") << "maincd_tjtb";
        QTest::newRow("button 8") << "toolbar1_chax";
        QTest::newRow("button 9") << "toolbar1_gdlyl";
        QTest::newRow("menu 住户资料导入") << "maincd_zhzldr";
        QTest::newRow("menu 抄表数据导入") << "maincd_cbsjdr";
    }
    void guardedScreensNeedTheirPermission()
    {
        QFETCH(QString, action);
        // No right is granted here, unlike in eachEntryOpensItsScreen, so each of these actions
        // has to be refused.
        test::MainWindowFixture f;
        f.window.show();
        f.action(action)->trigger();
        QCOMPARE(f.fake.messages().size(), size_t(1));
        QCOMPARE(f.fake.lastMessage(), (MessageBox{QStringLiteral("权限不足,请与管理员联系!")}));
        // Lets queued events run first, otherwise a screen opened with a delay would go unnoticed
        // by the checks below.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        // Five names serve seven rows, as the two toolbar buttons lead to the same screens as
        // their menu entries. This also catches a modeless window, which the modal check above
        // would miss.
        for (const char* screen : {"chax", "gdlyl", "tjtb", "zhzldr", "cbsjdr"})
            QVERIFY(!openWindow(QString::fromLatin1(screen)));
        // A refusal must not leave the toolbar locked, since no screen is there whose closing
        // would release it.
        QVERIFY(f.toolbar()->isEnabled());
    }

    // Basic settings and data maintenance stay open beside the main window: the toolbar is
    // disabled, the menu still opens screens, and the toolbar comes back only when the last
    // open screen has closed.
    void overlappingScreensKeepTheToolbarDisabledUntilTheLastCloses()
    {
        test::MainWindowFixture f;
        f.window.show();
        f.action(QStringLiteral("maincd_jbsz"))->trigger();
        // The screen is modeless, so trigger() returns while it is still open and it can be looked
        // up here.
        QWidget* jbsz = openWindow(QStringLiteral("jbsz"));
        QVERIFY(jbsz);
        QVERIFY(!jbsz->isModal());
        QVERIFY(!f.toolbar()->isEnabled());

        f.action(QStringLiteral("maincd_sjwf"))->trigger();
        QWidget* sjwf = openWindow(QStringLiteral("sjwf"));
        QVERIFY(sjwf);

        // Opens a third, modal screen over the two modeless ones; its closing brings the count of
        // open screens from three back to two.
        const auto seen = test::closeNextModal(f);
        f.action(QStringLiteral("maincd_zhzllr"))->trigger();
        QCOMPARE(seen->name, QStringLiteral("zhzllr"));
        QVERIFY(!seen->toolbarEnabled);
        // Gives a delayed re-enabling the chance to happen before the check that it did not.
        QCoreApplication::processEvents();
        QVERIFY(!f.toolbar()->isEnabled()); // two screens are still open

        // Asking again for an open modeless screen brings it forward instead of a second one.
        f.action(QStringLiteral("maincd_jbsz"))->trigger();
        QCOMPARE(openWindows(QStringLiteral("jbsz")), 1);

        sjwf->close();
        // A polling check would succeed at once here, as the toolbar is already disabled. The
        // fixed wait runs the event loop, so a release that comes too early is seen.
        QTest::qWait(20);
        QVERIFY(!f.toolbar()->isEnabled());
        jbsz->close();
        QTRY_VERIFY(f.toolbar()->isEnabled());
    }

    // The status bar names the current community and the operator, and follows the community
    // switch and the operator's change of his own row at once.
    void statusBarShowsTheCommunityAndTheOperator()
    {
        test::MainWindowFixture f;
        // Joins community 01, which the program directory already has, so that there is something
        // to switch to.
        test::addCommunity(f.db, QStringLiteral("02"), QStringLiteral("月亮湾"));
        test::addAdministrator(f.db, QStringLiteral("001"), QStringLiteral("张三"), QString(), 0,
                               QStringLiteral("超级用户"));
        // The fixture runs no login, so the operator's fields are filled by hand and showLogin()
        // is called to put them on the status bar.
        f.ctx.login.gly = QStringLiteral("张三");
        f.ctx.login.glybh = QStringLiteral("001");
        f.ctx.login.yhlx = QStringLiteral("超级用户");
        f.window.showLogin(f.ctx.login); // as the login leaves it
        f.window.show();
        const QLabel* label = test::Probe(&f.window).find<QLabel>("loginStatus");
        QVERIFY(label);
        // Reads the label anew on each call, so one lambda serves for the text before and after
        // the changes.
        const auto status = [label] { return label->text(); };
        QCOMPARE(status(), QStringLiteral("当前小区：01阳光花园    操作员：张三"));

        test::onNextModal([](QWidget* xqqh) {
            const test::Probe p(xqqh);
            // Rows count from 0, so row 1 is the second community, 02.
            p.get<QTableWidget>("xqqh_grid")->setCurrentCell(1, 0);
            p.get<QPushButton>("xqqh_ok")->click();
        });
        f.action(QStringLiteral("maincd_xqqh"))->trigger();
        QCOMPARE(status(), QStringLiteral("当前小区：02月亮湾    操作员：张三"));

        // Shared with the handler, which holds its own reference, so the string stays valid
        // however long the handler is kept.
        auto seen = std::make_shared<QString>();
        test::onNextModal([&f, seen, status](QWidget* glysz) {
            const test::Probe p(glysz);
            // The same button starts the editing and then saves it, hence one click before the
            // name is set and one after.
            p.get<QPushButton>("editButton")->click();
            p.box("nameBox")->setText(QStringLiteral("张三丰"));
            p.get<QPushButton>("editButton")->click();
            *seen = status(); // while the screen is still open
            // Leaves the screen; without this the trigger below would not return.
            static_cast<QDialog*>(glysz)->reject();
        });
        f.action(QStringLiteral("maincd_glysz"))->trigger();
        QCOMPARE(f.fake.lastMessage().text, QStringLiteral("修改成功!"));
        QCOMPARE(*seen, QStringLiteral("当前小区：02月亮湾    操作员：张三丰"));
    }

    void exitScramblesTheAdministratorsAndEndsAskingNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("menu 退出系统") << "maincd_exit";
        QTest::newRow("button 11") << "toolbar1_exit";
    }
    // The first byte of gly.dbf tells its form: 48 when plain, mapByte(48) when scrambled. The
    // fake platform records the exit code instead of ending the process, so the file can be read
    // afterwards.
    void exitScramblesTheAdministratorsAndEndsAskingNothing()
    {
        QFETCH(QString, action);
        test::MainWindowFixture f;
        f.db.table(QStringLiteral("gly")); // open, as after the login
        QCOMPARE(quint8(f.dir.bytes("data/gly.dbf").at(0)), quint8(48));
        f.action(action)->trigger();
        QCOMPARE(quint8(f.dir.bytes("data/gly.dbf").at(0)), scramble::mapByte(48));
        QCOMPARE(f.fake.exitCode(), std::optional<int>(0));
        QVERIFY(f.fake.messages().empty());
    }

    // A first byte that fits neither form makes the scrambling fail. The exit code is then 1
    // instead of 0, and the whole file is compared to show that not a single byte was rewritten.
    void exitThatCannotScrambleSaysSoAndStillEnds()
    {
        test::MainWindowFixture f;
        QByteArray broken = f.dir.bytes("data/gly.dbf");
        broken[0] = 0x7f; // neither form's first byte
        f.dir.write("data/gly.dbf", broken);
        f.action(QStringLiteral("maincd_exit"))->trigger();
        QCOMPARE(f.fake.messages().size(), size_t(1));
        QCOMPARE(f.fake.lastMessage().icon, MessageBox::Icon::Critical);
        QVERIFY(!f.fake.lastMessage().text.isEmpty());
        QCOMPARE(f.fake.exitCode(), std::optional<int>(1));
        QCOMPARE(f.dir.bytes("data/gly.dbf"), broken);
    }

    void helpStartsTheViewerOnTheHelpFile()
    {
        test::MainWindowFixture f;
        f.action(QStringLiteral("maincd_help"))->trigger();
        // Both paths are built from the program directory, so the current directory plays no part.
        // Comparing the whole list also fails when the viewer is started twice.
        const std::vector<FakePlatform::StartedProgram> expected{{f.dir.path() + QStringLiteral("/sysfile/hh"),
                                                                  {f.dir.path() + QStringLiteral("/sysfile/help.chm")},
                                                                  f.dir.path(),
                                                                  true}};
        QCOMPARE(f.fake.startedPrograms(), expected);
        QVERIFY(f.fake.messages().empty());
    }

    void helpViewerThatCannotStartIsReported()
    {
        test::MainWindowFixture f;
        // Makes the fake refuse to start a detached program, which is the failure the message
        // reports.
        f.fake.setDetachedStarts(false);
        f.action(QStringLiteral("maincd_help"))->trigger();
        QCOMPARE(f.fake.messages().size(), size_t(1));
        QCOMPARE(f.fake.lastMessage(), (MessageBox{QStringLiteral("无法启动帮助程序!")}));
    }
};

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MenuTest)
#include "menu_test.moc"
