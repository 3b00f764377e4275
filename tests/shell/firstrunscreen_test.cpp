// The first-run setup through its widgets: the checks in order with their focus, the passwords
// emptied on a mismatch, the three rows, the login that follows, and "关闭".
#include "session/appcontext.h"
#include "shell/firstrunscreen.h"
#include "shell/loginscreen.h"
#include "support/loginfixture.h"

#include "platform/fakeplatform.h"
#include "store/database.h"
#include "support/loginflow.h"
#include "support/programdir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tv;

namespace {

// A new office for each test. db opens the path of dir, and ctx is built from fake and db, so the
// members must stay in this order; they are destroyed in reverse, the directory last.
struct Office {
    test::ProgramDir dir;
    FakePlatform fake;
    Database db{dir.path()};
    AppContext ctx{fake, db, QStringLiteral("2026"), {}};

    // Counts the live rows of a table. The tests add up three such counts and compare with 0; as
    // the counts are unsigned, the sum is 0 only if each table is empty.
    std::uint32_t rows(const char* table) { return db.table(table).liveCount(); }
};

// In screen order, which is also the order of the checks. checksInScreenOrder() uses the index as
// the number of the faulty box, and the Tab test expects the same sequence, so a box moved on the
// screen must be moved here too.
const char* const kBoxes[] = {"zc_organization", "zc_administrator", "zc_password", "zc_password_again",
                              "zc_community"};

} // namespace

class FirstRunTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenShowsItsCaptionsTextsAndTheNumber()
    {
        Office o;
        FirstRunScreen zc(o.ctx);
        const test::Probe p(&zc);
        QVERIFY(test::showActive(&zc));
        QCOMPARE(zc.windowTitle(), QStringLiteral("注册窗口"));
        QVERIFY(!(zc.windowFlags() & Qt::WindowCloseButtonHint));
        QStringList texts;
        for (const QLabel* l : zc.findChildren<QLabel*>())
            texts << l->text();
        for (const char* t : {"单位名称", "用户姓名", "用户密码", "重输密码", "小 区 名", "小 区 号",
                              "你是本软件的新用户,请你自已设定好以上信息!", "这个用户姓名将被赋予超级用户权限!",
                              "* 用户姓名请填写真实姓名"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        for (const char* b : {"zc_password", "zc_password_again"})
            QCOMPARE(p.box(b)->echoMode(), QLineEdit::Password);
        QLineEdit* number = p.box("zc_number");
        QCOMPARE(number->text(), QStringLiteral("01"));
        QVERIFY(!number->isEnabled());
        QCOMPARE(number->inputMask(), QStringLiteral("99"));
        QCOMPARE(QApplication::focusWidget(), p.box("zc_organization"));
        // Tab goes through the boxes in screen order, past the disabled number to the buttons.
        QStringList order;
        // Follows Qt's focus chain, which is a ring, from the first box and notes the widgets Tab
        // would stop at. Seven are expected, five boxes and two buttons. If one were missing, the
        // walk would come round and note a name twice, so the comparison fails. The focus check
        // above makes sure that the walk starts at a real widget.
        for (QWidget* w = QApplication::focusWidget(); order.size() < 7; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus && w->isEnabled() && w->isVisibleTo(&zc))
                order << w->objectName();
        QCOMPARE(order, (QStringList{kBoxes[0], kBoxes[1], kBoxes[2], kBoxes[3], kBoxes[4], "zc_confirm", "zc_close"}));
    }

    void checksInScreenOrder_data()
    {
        // One row for each entry of kBoxes, with the message that belongs to it.
        QTest::addColumn<int>("empty"); // the first box left empty (blanks only count as empty)
        QTest::addColumn<QString>("message");
        QTest::newRow("organization") << 0 << "单位名称不能为空,请重新输入!";
        QTest::newRow("administrator") << 1 << "用户姓名不能为空,请重新输入!";
        QTest::newRow("password") << 2 << "密码不能为空,请重新输入!";
        QTest::newRow("password again") << 3 << "重输密码不能为空,请重新输入!";
        QTest::newRow("community") << 4 << "小区名不能为空,请重新输入!";
    }
    void checksInScreenOrder()
    {
        QFETCH(int, empty);
        QFETCH(QString, message);
        Office o;
        FirstRunScreen zc(o.ctx);
        const test::Probe p(&zc);
        QVERIFY(test::showActive(&zc));
        // Fills in all boxes validly first, so that the boxes before the tested one pass. For
        // empty = 2 the password then becomes two blanks, the repeated password and the community
        // are cleared, and only the password message may appear, with the focus in that box.
        test::fillFirstRun(&zc, {});
        p.box(kBoxes[empty])->setText(QStringLiteral("  "));
        for (int later = empty + 1; later < 5; ++later) // later boxes empty too: the first one counts
            p.box(kBoxes[later])->clear();
        p.click("zc_confirm");
        QCOMPARE(o.fake.lastMessage(), MessageBox{message}); // plain: OK only, no icon, no title
        QCOMPARE(QApplication::focusWidget(), p.box(kBoxes[empty]));
        QVERIFY(zc.isVisible());
        // A refused setup must leave no partial result, so all three tables are checked for each
        // message.
        QCOMPARE(o.rows("gly") + o.rows("xq") + o.rows("dw"), 0u);
    }

    void differentPasswordsEmptyBothBoxesAndWriteNothing()
    {
        Office o;
        FirstRunScreen zc(o.ctx);
        const test::Probe p(&zc);
        QVERIFY(test::showActive(&zc));
        test::fillFirstRun(&zc, {});
        // Only the repetition is typed anew, so it differs from the password filled in before.
        p.type("zc_password_again", QStringLiteral("Kai-men 8"));
        p.click("zc_confirm");
        QCOMPARE(o.fake.lastMessage(), MessageBox{QStringLiteral("两次输入的密码不一至,请重新输入!")});
        // Both passwords are emptied, since the hidden text does not show which one was mistyped.
        // The other boxes keep their text, and the focus goes to the first password.
        QVERIFY(p.box("zc_password")->text().isEmpty());
        QVERIFY(p.box("zc_password_again")->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), p.box("zc_password"));
        QCOMPARE(p.box("zc_organization")->text(), test::Registration{}.organization);
        QCOMPARE(o.rows("gly") + o.rows("xq") + o.rows("dw"), 0u);
    }

    // With 01 taken and 99 in use the number box stays empty, although 02 to 98 are free: gaps are
    // not searched. The user cannot type into this disabled box, so the setup ends in a refusal
    // even with every other box filled in.
    void noNumberLeftIsTheEmptyNumberRefusal()
    {
        Office o;
        test::addCommunity(o.db, "01", QStringLiteral("一区"));
        test::addCommunity(o.db, "99", QStringLiteral("九九区"));
        FirstRunScreen zc(o.ctx);
        const test::Probe p(&zc);
        QVERIFY(test::showActive(&zc));
        QVERIFY(p.box("zc_number")->text().isEmpty());
        test::fillFirstRun(&zc, {});
        p.click("zc_confirm");
        QCOMPARE(o.fake.lastMessage(), MessageBox{QStringLiteral("小区号不能为空,请重新输入!")});
        QCOMPARE(o.rows("gly"), 0u);
    }

    // The cases fit one rule: 01 if it is free, even when 04 exists, and otherwise the number
    // after the highest, so 01 and 02 lead to 03.
    void setupWritesTheThreeRowsAndLeadsToTheLogin_data()
    {
        QTest::addColumn<QStringList>("communities"); // xq before the setup
        QTest::addColumn<QString>("number");
        QTest::newRow("new installation") << QStringList{} << "01";
        QTest::newRow("after a reset that kept 01 and 02") << QStringList{"01", "02"} << "03";
        QTest::newRow("01 free") << QStringList{"04"} << "01";
    }
    void setupWritesTheThreeRowsAndLeadsToTheLogin()
    {
        QFETCH(QStringList, communities);
        QFETCH(QString, number);
        Office o;
        for (const QString& n : communities)
            test::addCommunity(o.db, n, QStringLiteral("旧小区") + n);
        // The blanks around the organization, the administrator and the community are there on
        // purpose: the tables and the login below must have the names without them.
        const test::Registration r{QStringLiteral(" 阳光物业公司 "), QStringLiteral("王管理 "),
                                   QStringLiteral("Kai-men 7"), QStringLiteral(" 新小区")};
        FirstRunScreen zc(o.ctx);
        const test::Probe p(&zc);
        QVERIFY(test::showActive(&zc));
        QCOMPARE(p.box("zc_number")->text(), number);
        test::fillFirstRun(&zc, r);
        p.click("zc_confirm");
        // Success is silent: no message box, the window closes with Accepted, and the password box
        // is emptied.
        QVERIFY(o.fake.messages().empty());
        QVERIFY(!zc.isVisible());
        QCOMPARE(zc.result(), int(QDialog::Accepted));
        QVERIFY(p.box("zc_password")->text().isEmpty());

        Table& dw = o.db.table("dw");
        QCOMPARE(dw.liveCount(), 1u);
        QCOMPARE(dw.at(0).text(0), QStringLiteral("阳光物业公司"));
        Table& xq = o.db.table("xq");
        QCOMPARE(xq.liveCount(), std::uint32_t(communities.size() + 1));
        // The new community is appended, so it is the last row of the table, behind the ones added
        // before the setup.
        const RecordView c = xq.at(xq.rowCount() - 1);
        QCOMPARE(c.text(xq.field(u"小区号")), number);
        QCOMPARE(c.text(xq.field(u"小区名")), QStringLiteral("新小区"));
        // Looks at the stored bytes, because what matters here is that the field was filled with
        // blanks.
        QCOMPARE(c.raw(xq.field(u"小区地址")).front(), ' ');
        QCOMPARE(c.text(xq.field(u"备注")), QStringLiteral(" "));
        // The counts must be real zeros, as a new community has no buildings, flats or residents
        // yet.
        for (const char16_t* count : {u"楼宇数量", u"房屋数量", u"住户数量", u"房屋空置数"})
            QCOMPARE(c.number(xq.field(count)), Decimal::integer(0));
        Table& gly = o.db.table("gly");
        QCOMPARE(gly.liveCount(), 1u);
        const RecordView a = gly.at(0);
        QCOMPARE(a.text(gly.field(u"管理员编号")), QStringLiteral("001"));
        QCOMPARE(a.text(gly.field(u"管理员")), QStringLiteral("王管理"));
        QCOMPARE(a.text(gly.field(u"用户类型")), QStringLiteral("超级用户"));
        // The password goes into the table in its protected form, not as typed.
        QVERIFY(password::isProtected(a.text(gly.field(u"密码"))));

        // The login that follows lists the new community and administrator and lets them in.
        LoginScreen logo(o.ctx);
        // Runs on the same context and database, so it proves that the written rows are usable.
        // The typed password is matched against the protected one, and the first administrator,
        // 001, gets the full set of flags.
        QVERIFY(test::showActive(&logo));
        test::logInAs(&logo, QStringLiteral("新小区"), QStringLiteral("王管理"), r.password);
        QCOMPARE(logo.result(), int(QDialog::Accepted));
        QCOMPARE(o.ctx.login.xqh, number);
        QCOMPARE(o.ctx.login.glybh, QStringLiteral("001"));
        QCOMPARE(o.ctx.login.yhlx, QStringLiteral("超级用户"));
        QCOMPARE(test::flagMask(o.ctx.login), test::kAllFlags);
    }

    // The button and a close request from outside must end alike, unlike in a window that refuses
    // to be closed.
    void closingWritesNothing_data()
    {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("关闭") << true;
        QTest::newRow("window manager's close") << false;
    }
    void closingWritesNothing()
    {
        QFETCH(bool, closeButton);
        Office o;
        FirstRunScreen zc(o.ctx);
        const test::Probe p(&zc);
        QVERIFY(test::showActive(&zc));
        // The form is complete and valid, so an empty database afterwards shows that closing
        // discards the input and does not save it.
        test::fillFirstRun(&zc, {});
        if (closeButton)
            p.click("zc_close");
        else
            zc.close();
        QVERIFY(!zc.isVisible());
        QCOMPARE(zc.result(), int(QDialog::Rejected));
        QCOMPARE(o.rows("gly") + o.rows("xq") + o.rows("dw"), 0u);
    }
};

QTEST_MAIN(FirstRunTest)
#include "firstrunscreen_test.moc"
