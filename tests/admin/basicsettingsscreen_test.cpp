// The basic settings screen through its real widgets, the fake desktop answering.
#include "store/unitofwork.h"
#include "support/admindata.h"
#include "support/probe.h"

#include "admin/basicsettingsscreen.h"
#include "shell/mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace tv::test {
namespace {

// AdminData with auto-login as 张三 (credential of his password "s1") when `autoLogin`.
struct Settled {
    // Everything goes into row 0 of the config table as one unit of work, so a screen opened
    // afterwards finds a complete row. User name, community and credential are written whether or
    // not `autoLogin` is set: when a screen shows these fields blank with auto-login off, it is
    // leaving them out, since the row does hold them.
    explicit Settled(bool autoLogin, const QString& background = QStringLiteral("01")) : c(data, QStringLiteral("001"))
    {
        Table& config = data.db().table(QStringLiteral("config"));
        UnitOfWork u(data.db());
        u.set(config, 0, config.field(u"背景"), background);
        u.set(config, 0, config.field(u"用户名"), QStringLiteral("张三"));
        u.set(config, 0, config.field(u"小区名"), QStringLiteral("阳光小区"));
        // The row gets the protected form, so a test can't look for "s1" in the file. It compares
        // whole credentials, or asks password::matches().
        u.set(config, 0, config.field(u"密码"), password::protect(QStringLiteral("s1")));
        u.set(config, 0, config.field(u"自动登陆"), autoLogin);
        u.commit();
    }
    // Reads the column from config.dbf on disk, so a test sees what was really written and not
    // what the screen holds in its widgets. The row wanted is the first, the one the constructor
    // filled.
    QString stored(const char16_t* field) { return data.onDisk(QStringLiteral("config.dbf"), field).value(0); }

    // The order of these two members matters: `c` is built from `data`, and members are
    // constructed in the order they are declared.
    AdminData data;
    AdminContext c;
};

struct Screen : Probe {
    // The screen is shown at once because isVisible() on a child widget is true only while its
    // window is shown too. Without show() the checks on the auto-login panel would fail whatever
    // the tick box says. The screen keeps using the context inside `s`, so a test declares its
    // Settled before its Screen.
    explicit Screen(Settled& s, QWidget* parent = nullptr) : Probe(&jbsz), s(s), jbsz(s.c.ctx, parent) { jbsz.show(); }

    Settled& s;
    BasicSettingsScreen jbsz;
};

} // namespace

// Each test function builds its own Settled, and with it its own data, so no row of a test depends
// on what an earlier one stored. A function ending in _data supplies the rows for the test it is
// named after.
class BasicSettingsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ticking and unticking "自动登陆" shows and hides its panel; the window keeps its size.
    void theWindowKeepsItsSize()
    {
        Settled s(false);
        Screen w(s);
        // The size is read only after the window is on the display, because the window system may
        // still adjust it until then.
        QVERIFY(QTest::qWaitForWindowExposed(&w.jbsz));
        const QSize opened = w.jbsz.size();
        auto* tick = w.get<QCheckBox>("autoLoginBox");
        for (const bool ticked : {true, false}) {
            tick->setChecked(ticked);
            // A change of layout is carried out by posted events. Without this call a window that
            // grows or shrinks with the panel would still report its old size below.
            QApplication::processEvents();
            QCOMPARE(w.get<QWidget>("autoLoginPanel")->isVisible(), ticked);
            QCOMPARE(w.jbsz.size(), opened);
        }
    }

    void openingValues_data()
    {
        QTest::addColumn<bool>("autoLogin");
        QTest::newRow("auto-login off") << false;
        QTest::newRow("auto-login on") << true;
    }
    void openingValues()
    {
        QFETCH(bool, autoLogin);
        Settled s(autoLogin);
        Screen w(s);
        QCOMPARE(w.jbsz.windowTitle(), QStringLiteral("系统基本设置"));
        QCOMPARE(w.get<QCheckBox>("autoLoginBox")->isChecked(), autoLogin);
        QCOMPARE(w.get<QWidget>("autoLoginPanel")->isVisible(), autoLogin);
        // The row holds both names in either case, so the empty texts show that the screen fills
        // them in only when auto-login is on.
        QCOMPARE(w.box("userNameBox")->text(), autoLogin ? QStringLiteral("张三") : QString());
        QCOMPARE(w.get<QComboBox>("communityBox")->currentText(), autoLogin ? QStringLiteral("阳光小区") : QString());
        // The community is on offer in both cases. With auto-login off the list still has its one
        // entry, but the current text is empty.
        QCOMPARE(w.get<QComboBox>("communityBox")->count(), 1);
        // The star count is compared with the length, so one check serves both rows: with
        // auto-login off both are 0, with it on each character has to be a star.
        const QString shown = w.box("passwordBox")->text();
        QCOMPARE(shown.isEmpty(), !autoLogin);
        QVERIFY(shown.count(QLatin1Char('*')) == shown.size()); // a mask, never the credential
        QCOMPARE(w.box("passwordBox")->echoMode(), QLineEdit::Password);
        // Settled writes none of the values checked from here to the paper size, so they are the
        // same for both rows.
        QVERIFY(w.get<QCheckBox>("checkResolutionBox")->isChecked());
        QVERIFY(!w.get<QCheckBox>("rotateBox")->isChecked());
        QCOMPARE(w.box("linesBox")->text(), QStringLiteral("7"));
        QCOMPARE(w.box("titleBox")->text(), QStringLiteral("收费单"));
        QCOMPARE(w.get<QComboBox>("paperBox")->currentText(), QStringLiteral("B5"));

        // Two clicks turn the panel to the opposite state and back, which tests showing and hiding
        // from either starting point.
        w.get<QCheckBox>("autoLoginBox")->click();
        QCOMPARE(w.get<QWidget>("autoLoginPanel")->isVisible(), !autoLogin);
        w.get<QCheckBox>("autoLoginBox")->click();
        QCOMPARE(w.get<QWidget>("autoLoginPanel")->isVisible(), autoLogin);
    }

    // The auto-login checks in order, each with its message and the focus on its control; nothing
    // is stored and the screen stays open.
    void autoLoginChecks_data()
    {
        QTest::addColumn<bool>("community");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The first row leaves all three fields blank, so its message also proves that the
        // community is asked for before the name and the password. The next two rows use spaces, "
        // " for the name and "  " for the password, to show that blanks count as nothing entered.
        QTest::newRow("no community") << false << ""
                                      << ""
                                      << "请输入自动登陆小区名!"
                                      << "communityBox";
        QTest::newRow("no name") << true << " "
                                 << "x"
                                 << "请输入自动登陆用户名!"
                                 << "userNameBox";
        QTest::newRow("no password") << true << "张三"
                                     << "  "
                                     << "请输入自动登陆密码!"
                                     << "passwordBox";
    }
    void autoLoginChecks()
    {
        QFETCH(bool, community);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Settled s(false);
        Screen w(s);
        // Auto-login was off at opening, so this click ticks it. The password box is empty at that
        // point, and what is typed below is its whole content.
        w.get<QCheckBox>("autoLoginBox")->click();
        // Index -1 selects nothing, and 0 takes the first community in the list.
        w.get<QComboBox>("communityBox")->setCurrentIndex(community ? 0 : -1);
        w.box("userNameBox")->setText(name);
        QTest::keyClicks(w.box("passwordBox"), typed);
        // Both copies are taken after the fields are filled and just before the click, so a
        // difference afterwards can only come from "确定".
        const QByteArray before = s.data.bytes(QStringLiteral("config.dbf"));
        const LoginState login = s.c.ctx.login;
        w.click("okButton");
        QCOMPARE(s.c.platform.lastMessage(), MessageBox{message});
        // focusWidget() on the window names the child that would have the focus even when the
        // window isn't the active one, so the check doesn't depend on the desktop activating it.
        QCOMPARE(w.jbsz.focusWidget(), w.get(focus));
        QVERIFY(w.jbsz.isVisible());
        QCOMPARE(s.data.bytes(QStringLiteral("config.dbf")), before);
        QCOMPARE(s.c.ctx.login.dybt, login.dybt);
    }

    // "确定" stores the row and sets the receipt settings for the rest of the run. The credential
    // stays while the mask is untouched, is the typed password protected otherwise, and stays
    // as it was (with name and community) when auto-login is unticked.
    void confirmStores_data()
    {
        QTest::addColumn<bool>("autoLogin"); // ticked on "确定" (it was on at opening)
        QTest::addColumn<QString>("typed");  // empty: the mask is left alone
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("storedTitle");
        QTest::addColumn<QString>("paper");
        // A title of two spaces ends up in two forms: trimmed it is empty, which is what the
        // running program keeps in `dybt`, while the file gets "." in its place.
        QTest::newRow("mask kept, empty title") << true << ""
                                                << "  "
                                                << "."
                                                << "A4";
        // The typed password is the one already in force, "s1", so the test can tell a credential
        // that was made anew from one that was left alone.
        QTest::newRow("typed password") << true << "s1"
                                        << " 物业收费单 "
                                        << "物业收费单"
                                        << "B5";
        QTest::newRow("auto-login unticked") << false << ""
                                             << "收费单"
                                             << "收费单"
                                             << "A4";
    }
    void confirmStores()
    {
        QFETCH(bool, autoLogin);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, storedTitle);
        QFETCH(QString, paper);
        Settled s(true);
        // Read before the screen opens, as the value to compare with when the mask was left alone.
        const QString credential = s.stored(u"密码");
        Screen w(s);
        if (!autoLogin)
            w.get<QCheckBox>("autoLoginBox")->click();
        if (!typed.isEmpty()) {
            // The box holds the mask at opening. Selecting it first makes the typed keys replace
            // the stars; otherwise they would be added to them and become part of the password.
            w.box("passwordBox")->selectAll();
            QTest::keyClicks(w.box("passwordBox"), typed);
        }
        w.box("titleBox")->setText(title);
        w.box("linesBox")->setText(QStringLiteral("5"));
        auto* paperBox = w.get<QComboBox>("paperBox");
        paperBox->setCurrentIndex(paperBox->findText(paper));
        w.click("okButton");
        QCOMPARE(s.c.platform.lastMessage(), MessageBox{QStringLiteral("设置成功!")});
        QCOMPARE(w.jbsz.result(), int(QDialog::Accepted));
        QVERIFY(!w.jbsz.isVisible());
        QCOMPARE(s.stored(u"收费单标题"), storedTitle);
        QCOMPARE(s.stored(u"收费单纸型"), paper);
        // The running program gets the trimmed title, not the stored one. The two differ only in
        // the row with the empty title: "" here, "." in the file.
        QCOMPARE(s.c.ctx.login.dybt, title.trimmed());
        QCOMPARE(s.c.ctx.login.sfdzx, paper);
        QCOMPARE(s.c.ctx.login.dyts, 5);
        QCOMPARE(Settings(s.data.db()).read().autoLogin, autoLogin);
        // Checked for every row, so unticking auto-login has to leave the name and the community
        // in the file.
        QCOMPARE(s.stored(u"用户名"), QStringLiteral("张三"));
        QCOMPARE(s.stored(u"小区名"), QStringLiteral("阳光小区"));
        if (typed.isEmpty()) {
            QCOMPARE(s.stored(u"密码"), credential);
        } else {
            // "s1" was protected once by Settled and once by the screen. The two credentials must
            // differ and yet both match the password, so comparing credentials is no way to test a
            // password; password::matches() is.
            QVERIFY(s.stored(u"密码") != credential);
            QVERIFY(password::matches(typed, s.stored(u"密码")));
        }
    }

    // "换个背景" shows and stores the next picture at once, and stays after "取消".
    void nextBackground_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("pictureThere");
        QTest::addColumn<QString>("after");
        // The number moves on by one and starts again after 07, so the two rows cover an ordinary
        // step and the return to 01.
        QTest::newRow("01 to 02") << "01" << true << "02";
        QTest::newRow("07 to 01") << "07" << true << "01";
        QTest::newRow("picture missing") << "03" << false << "03";
    }
    void nextBackground()
    {
        QFETCH(QString, stored);
        QFETCH(bool, pictureThere);
        QFETCH(QString, after);
        Settled s(false, stored);
        const QString picture = QStringLiteral("img/bg/bg%1.jpg").arg(after);
        // Only the picture expected next is written. In the row "picture missing" none is, so the
        // step from 03 fails and the stored number has to remain 03.
        if (pictureThere)
            s.data.dir().write(picture, "jpeg");
        // Declared before the screen, so it is destroyed after it. The screen is a member of `w`
        // and not on the heap, and a parent that went first would try to delete it.
        MainWindow main;
        Screen w(s, &main);
        w.click("backgroundButton");
        if (pictureThere) {
            QVERIFY(s.c.platform.messages().empty());
            QCOMPARE(main.backgroundPath(), s.data.dir().file(picture));
        } else {
            QCOMPARE(s.c.platform.lastMessage(),
                     (MessageBox{QStringLiteral("背景文件有误,请再换一次试试!"), QStringLiteral("出错了")}));
            QVERIFY(main.backgroundPath().isEmpty());
        }
        // "取消" closes the screen as rejected, yet the number in the file is the one the button
        // stored, because the background doesn't wait for "确定".
        w.click("cancelButton");
        QCOMPARE(w.jbsz.result(), int(QDialog::Rejected));
        QCOMPARE(s.stored(u"背景"), after);
    }
};

} // namespace tv::test

// Creates the QApplication the widgets need and runs the test functions. The .moc file has to be
// included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tv::test::BasicSettingsScreenTest)
#include "basicsettingsscreen_test.moc"
