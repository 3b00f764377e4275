/*
 * Drives the main window's toolbar as a user would, with mouse clicks, a resting pointer and
 * context-menu events, and looks at what the window does in return. The table kButtons holds what
 * is expected of each button, and its index is both the test row and the button's position on the
 * bar. Every test builds its own MainWindowFixture, whose fake platform records messages and the
 * exit code. Screens opened by a click are modal, so their closing has to be arranged before the
 * click.
 */
#include "support/mainwindowfixture.h"

#include <QContextMenuEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

using namespace tv;

namespace {

// Listed left to right. The texts are narrow strings and are decoded as UTF-8 where they are used;
// picture is the file name without folder and extension.
const struct {
    const char* picture;
    const char* tip;
    const char* status;
    const char* screen;
} kButtons[] = {
    {"住户资料录入", "住户资料录入", "住户资料录入--用于录入小区中所有住户的姓名、住址、电话等信息！", "zhzllr"},
    {"抄表", "抄表数据录入", "抄表数据录入--用于录入住户产生的各类计量仪表类数据。如：水表、电表等！", "chaobiao"},
    {"固定类收费", "固定类单据生成", "固定类单据生成--对某一范围的住户产生固定的收费单据。如收视费、物管费等！",
     "gdlsf"},
    {"收费", "住户交费", "住户缴费--对住户收取各项费用、并打印发票！", "sfck"},
    {"住户管理", "住户资料管理", "住户资料管理--对住户的各项资料作增加、删除、修改等操作！", "zhzlgl"},
    {"小区设置", "小区资料管理", "小区管理--对小区及小区资料进行增加、删除、修改等操作！", "xqgl"},
    {"系统设置", "收费项目管理", "收费项目管理--对收费项目进行增加、删除、修改等操作！", "sfxmgl"},
    {"查找", "交费情况", "交费情况查询--对住户交费情况及欠费情况进行查询、统计等操作！", "chax"},
    {"查找固定", "固定类交费情况查询", "固定类交费情况查询--对住户固定类交费情况及欠费情况进行查询、统计等操作！",
     "gdlyl"},
    {"管理员设置", "管理员管理", "管理员设置--对管理员进行增加、删除、修改及授权等操作！", "glysz"},
    {"关闭", "退出系统", "保存并关闭所有表和设置后退出系统！", ""},
};

} // namespace

class ToolbarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void elevenButtonsDockedAtTheTop()
    {
        test::MainWindowFixture f;
        MainToolbar* bar = f.toolbar();
        QVERIFY(bar);
        QCOMPARE(bar->windowTitle(), QStringLiteral("Toolbar1"));
        QCOMPARE(f.window.toolBarArea(bar), Qt::TopToolBarArea);
        // The row-by-row test below visits only the positions in kButtons, so a button added at
        // the end would go unnoticed without this count.
        QCOMPARE(bar->actions().size(), 11);
    }

    // Each button, left to right: its picture, tip and status-bar text, and the screen a click on
    // it opens ("" for the last one, which ends the program). The toolbar is disabled while the
    // screen is up and enabled again once it has closed.
    void eachButtonOpensItsScreen_data()
    {
        QTest::addColumn<int>("position");
        for (int i = 0; i < int(std::size(kButtons)); ++i)
            QTest::newRow(kButtons[i].tip) << i;
    }
    void eachButtonOpensItsScreen()
    {
        QFETCH(int, position);
        const auto& b = kButtons[position];
        const QString screen = QString::fromLatin1(b.screen);
        test::MainWindowFixture f;
        f.ctx.login.tjhz = true;
        // Wide enough for the whole bar: Qt hides buttons that do not fit behind an extension
        // arrow, and a hidden one fails the isVisible() check below.
        f.window.resize(1000, 600);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // value() gives a null pointer for a position beyond the end, so a missing button fails
        // the next check and does not crash.
        QAction* action = f.toolbar()->actions().value(position);
        QVERIFY(action);
        QCOMPARE(action->toolTip(), QString::fromUtf8(b.tip));
        QCOMPARE(action->statusTip(), QString::fromUtf8(b.status));
        // The picture is the img file of the button, a GIF, clear at 32×32.
        const QString file = f.dir.file(QStringLiteral("img/") + QString::fromUtf8(b.picture) + QStringLiteral(".gif"));
        QImage image(file, "GIF");
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.size(), QSize(32, 32));
        QVERIFY(!action->icon().pixmap(32, 32).isNull());

        auto* button = qobject_cast<QToolButton*>(f.toolbar()->widgetForAction(action));
        QVERIFY(button && button->isVisible());
        // The last button opens no screen, so this branch ends before a modal closer is set up
        // that would have nothing to close.
        if (screen.isEmpty()) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(f.fake.exitCode(), std::optional<int>(0));
            return;
        }
        // Set up before the click, because the click does not return while a modal screen is up.
        // What was seen is noted at that moment, including whether the toolbar was enabled.
        const auto seen = test::closeNextModal(f);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(seen->name, screen);
        QVERIFY(!seen->toolbarEnabled);
        QTRY_VERIFY(f.toolbar()->isEnabled());
        QVERIFY(f.fake.messages().empty());
    }

    void restingOnAButtonShowsItsTextInTheStatusBar()
    {
        test::MainWindowFixture f;
        f.window.resize(1000, 600);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QAction* meter = f.action(QStringLiteral("toolbar1_chaobiao"));
        auto* button = qobject_cast<QToolButton*>(f.toolbar()->widgetForAction(meter));
        QVERIFY(button);
        QTest::mouseMove(button);
        // Waits for the text, since the pointer's arrival reaches the button through the event
        // loop.
        QTRY_COMPARE(f.window.statusBar()->currentMessage(), meter->statusTip());
    }

    // Qt's own context menu of a main window hides toolbars; there is none here.
    void noContextMenuCanHideTheToolbar()
    {
        test::MainWindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        bool popped = false;
        QTimer closer;
        // A menu run with exec() would hold up sendEvent() below. The timer still ticks inside the
        // menu's own loop, notes the popup and closes it, so the test fails and does not hang.
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popped = true;
                popup->close();
            }
        });
        closer.start(10);
        // An event that the bar itself ignores is passed up to the main window, where Qt would
        // open its menu; both bars are tried.
        for (QWidget* target : {static_cast<QWidget*>(f.toolbar()), static_cast<QWidget*>(f.window.menuBar())}) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(target, &event);
        }
        // Time for about three ticks of the 10 ms timer, in case a menu was opened without
        // blocking.
        QTest::qWait(30);
        QVERIFY(!popped);
        QVERIFY(f.toolbar()->isVisible());
    }
};

QTEST_MAIN(ToolbarTest)
#include "maintoolbar_test.moc"
