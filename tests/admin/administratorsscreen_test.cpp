// The administrators screen through its real widgets, the fake desktop answering.
#include "store/unitofwork.h"
#include "support/admindata.h"
#include "support/exportflow.h"
#include "support/probe.h"

#include "admin/administratorsscreen.h"
#include "ui/colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace tv::test {
namespace {

// The screen open for an operator of AdminData, the row at `row` of the listing current.
struct Opened : Probe {
    // The base receives the address of `screen` before that member is constructed, so Probe may
    // only keep the pointer at this point. The members follow in declaration order: data, the
    // context for the operator, then the screen that uses the context.
    Opened(const QString& op, int row = 0) : Probe(&screen), c(data, op), screen(c.ctx)
    {
        screen.show();
        // Runs the event loop until the first row has reached the boxes; clicking "nextButton"
        // before that would count from an undefined row.
        QVERIFY(QTest::qWaitFor([&] { return text("numberBox") == QStringLiteral("001"); }));
        // The row is reached as a user would reach it: row 2 means two clicks, from 001 over 002
        // to 003.
        for (int i = 0; i < row; ++i)
            click("nextButton");
    }
    // Reads the file, not the widgets, so a test can tell what was saved from what is merely
    // shown. A row past the end gives an empty string instead of a crash.
    QString stored(const char16_t* field, int row) { return data.onDisk(QStringLiteral("gly.dbf"), field).value(row); }

    // Order matters: the context refers to the data and the screen to the context, so they are
    // built in this order and destroyed in reverse.
    AdminData data;
    AdminContext c;
    AdministratorsScreen screen;
};

// Looks for the colour's name in the widget's own style sheet, so it reports a highlight set on
// the widget itself, not one inherited from a parent.
bool pink(QWidget* w) { return w->styleSheet().contains(colours::kHighlight.name()); }

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table from which its
// namesake is run once per row.
class AdministratorsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void browseShowsTheMaskNeverThePassword()
    {
        Opened s(QStringLiteral("001"), 1);
        QCOMPARE(s.text("numberBox"), QStringLiteral("002"));
        QCOMPARE(s.text("nameBox"), QStringLiteral("李四"));
        QCOMPARE(s.get<QComboBox>("typeBox")->currentText(), Administrators::kOrdinary);
        QCOMPARE(s.text("passwordBox"), QStringLiteral("******"));
        // Password echo is checked on all three boxes, the two hidden ones included, since they
        // keep this setting when a later mode shows them.
        for (const char* box : {"passwordBox", "newPasswordBox", "confirmationBox"})
            QCOMPARE(s.box(box)->echoMode(), QLineEdit::Password);
        QVERIFY(!s.box("newPasswordBox")->isVisible());
        QVERIFY(!s.box("confirmationBox")->isVisible());
        for (const char* box : {"numberBox", "nameBox", "passwordBox"})
            QVERIFY(s.box(box)->isReadOnly());
        QVERIFY(!s.get<QComboBox>("typeBox")->isEnabled());
        QVERIFY(!s.get<QCheckBox>("flag1")->isEnabled());
        const auto* list = s.get<QTableView>("list");
        QCOMPARE(list->model()->columnCount(), 20);
        // The password must be missing from the model itself; a hidden column would still reach
        // whatever reads the model.
        for (int col = 0; col < 20; ++col)
            QVERIFY(list->model()->headerData(col, Qt::Horizontal).toString() != QStringLiteral("密码"));
    }

    // The export holds the list as shown: the flags as 是/否, and never a password.
    void exportHoldsNoPassword()
    {
        Opened s(QStringLiteral("001"));
        QTemporaryDir dir;
        exportThrough(s.c.platform, &s.screen, "exportButton", true, dir.filePath(QStringLiteral("gly.csv")));
        const QStringList rows = csvRows(readBack(dir.filePath(QStringLiteral("gly.csv"))));
        // rows[2] is read below, so at least three lines are needed: the headings, 001 and 002.
        QVERIFY(rows.size() > 2);
        QVERIFY(rows[0].startsWith(QStringLiteral("管理员编号|管理员|用户类型|")));
        QVERIFY(rows[2].startsWith(QStringLiteral("002|李四|")));
        QVERIFY(rows[2].contains(QStringLiteral("|是")) || rows[2].contains(QStringLiteral("|否")));
        const QString stored = s.stored(u"密码", 1);
        // An empty string is contained in every string, so without this check an empty stored
        // password would make the loop below fail with a misleading row.
        QVERIFY(!stored.isEmpty());
        // Neither the stored form of the password nor its column heading may turn up in a line;
        // the heading row is searched too.
        for (const QString& row : rows)
            QVERIFY2(!row.contains(stored) && !row.contains(QStringLiteral("密码")), qPrintable(row));
    }

    // Each mode's captions, enabled buttons and boxes; "取消" in any of them reopens the screen.
    void modesAndCaptions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("captions"); // edit, add, delete, search, close, password
        // One digit per widget, 1 for enabled, in the order of the captions with the list last.
        // "1000100" means that only "完成" and "取消" can be pressed and the list is locked.
        QTest::addColumn<QString>("enabled");      // the same buttons and the list
        // Names the boxes that must be highlighted. A highlighted box missing from the list is not
        // reported, because the test looks only at those named.
        QTest::addColumn<QStringList>("pinkBoxes");
        QTest::addColumn<bool>("newPasswordShown");
        const QStringList pw{QStringLiteral("newPasswordBox"), QStringLiteral("confirmationBox")};
        QTest::newRow("编辑") << "editButton" << QStringList{"完成", "增加", "删除", "查找", "取消", "更改密码"}
                              << "1000100" << QStringList{"typeBox"} << false;
        // Adding uses the ordinary password box plus the confirmation; the new-password box
        // belongs to the password change and stays hidden.
        QTest::newRow("增加") << "addButton" << QStringList{"编辑", "完成", "删除", "查找", "取消", "更改密码"}
                              << "0100100"
                              << QStringList{"numberBox", "nameBox", "passwordBox", "typeBox", "confirmationBox"}
                              << false;
        QTest::newRow("查找") << "searchButton" << QStringList{"编辑", "增加", "删除", "开始查找", "取消", "更改密码"}
                              << "0001100" << QStringList{"numberBox", "nameBox", "typeBox"} << false;
        QTest::newRow("更改密码") << "passwordButton" << QStringList{"编辑", "增加", "删除", "查找", "取消", "确认更改"}
                                  << "0000110" << pw << true;
    }
    // Enters the mode with one click, compares the whole state of the buttons and boxes, then
    // cancels and checks that the file was not touched.
    void modesAndCaptions()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, captions);
        QFETCH(QString, enabled);
        QFETCH(QStringList, pinkBoxes);
        QFETCH(bool, newPasswordShown);
        Opened s(QStringLiteral("001"));
        s.click(qPrintable(button));
        // This order has to match the "captions" and "enabled" columns, which are compared by
        // position.
        const char* const buttons[] = {"editButton",   "addButton",   "deleteButton",
                                       "searchButton", "closeButton", "passwordButton"};
        QStringList seen;
        QString on;
        for (const char* b : buttons) {
            seen << s.text(b);
            on += s.get<QPushButton>(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        }
        // The list adds the seventh digit, after the six buttons.
        on += s.get<QTableView>("list")->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(seen, captions);
        QCOMPARE(on, enabled);
        for (const QString& box : pinkBoxes)
            QVERIFY2(pink(s.get(box)), qPrintable(box));
        QCOMPARE(s.box("newPasswordBox")->isVisible(), newPasswordShown);
        // The password button is hidden while adding and searching. Its caption is compared in
        // those modes too, so it must keep its text while invisible.
        QCOMPARE(s.get<QPushButton>("passwordButton")->isVisible(),
                 button == u"editButton" || button == u"passwordButton");
        // A new administrator starts without a real number, with empty boxes and unticked flags,
        // and the type list offers the ordinary type alone, so a super user cannot even be chosen
        // here.
        if (button == u"addButton") {
            QCOMPARE(s.text("numberBox"), QStringLiteral("自动填写"));
            QCOMPARE(s.get<QComboBox>("typeBox")->count(), 1);
            QCOMPARE(s.get<QComboBox>("typeBox")->itemText(0), Administrators::kOrdinary);
            QVERIFY(s.text("nameBox").isEmpty() && s.text("passwordBox").isEmpty());
            QVERIFY(!s.get<QCheckBox>("flag5")->isChecked() && s.get<QCheckBox>("flag5")->isEnabled());
        }
        const QByteArray before = s.data.bytes(QStringLiteral("gly.dbf"));
        s.click("closeButton");
        // In a mode the close button reads "取消" and ends the dialog with kReopen, which tells the
        // caller to open the screen again; closing from browsing gives Accepted, as
        // passwordChange() shows.
        QCOMPARE(s.screen.result(), int(ListScreen::kReopen));
        QCOMPARE(s.data.bytes(QStringLiteral("gly.dbf")), before);
    }

    // What the user type allows reaches the widgets: refusals come first and change nothing.
    void roleRules_data()
    {
        QTest::addColumn<QString>("op");
        // Counts from zero in the listing: 0 is 001, 1 is 002, 2 is 003.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("refusal"); // empty: the mode is entered
        QTest::addColumn<bool>("nameAndFlagsEditable");
        QTest::newRow("super edits another row") << "001" << 1 << "editButton"
                                                 << "" << true;
        // The mode is entered without a refusal, but only the type can be edited; the logic would
        // drop a new name or new flags anyway.
        QTest::newRow("ordinary edits his own row") << "002" << 1 << "editButton"
                                                    << "" << false;
        QTest::newRow("ordinary edits another row") << "002" << 2 << "editButton"
                                                    << "普通用户只能更改自己的资料!请点重新选择用户!" << false;
        QTest::newRow("ordinary adds") << "002" << 1 << "addButton"
                                       << "普通用户没有增加管理员的权限!" << false;
        QTest::newRow("ordinary deletes") << "002" << 1 << "deleteButton"
                                          << "普通用户没有删除管理员的权限!" << false;
        // Row 0 is the super user's, so this is an ordinary user reaching for the password of 001.
        QTest::newRow("ordinary changes another's password") << "002" << 0 << "passwordButton"
                                                             << "你无权更改该管理员的密码!" << false;
        QTest::newRow("ordinary changes his password") << "002" << 1 << "passwordButton"
                                                       << "" << false;
    }
    // Two paths: with a refusal text the click must end in exactly one message and plain browsing,
    // otherwise the mode must open without any message.
    void roleRules()
    {
        QFETCH(QString, op);
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(QString, refusal);
        QFETCH(bool, nameAndFlagsEditable);
        Opened s(op, row);
        const QByteArray before = s.data.bytes(QStringLiteral("gly.dbf"));
        s.click(qPrintable(button));
        if (!refusal.isEmpty()) {
            QCOMPARE(s.c.platform.messages().size(), 1u);
            QCOMPARE(s.c.platform.lastMessage().text, refusal);
            QCOMPARE(s.screen.mode(), ListScreen::Mode::Browse);
            // "关闭" instead of "取消" shows that the mode was not entered halfway before the refusal.
            QCOMPARE(s.text("closeButton"), QStringLiteral("关闭"));
            QCOMPARE(s.data.bytes(QStringLiteral("gly.dbf")), before);
            return;
        }
        QVERIFY(s.c.platform.messages().empty());
        // The number identifies the row and stays read-only in the editing and the password mode
        // alike.
        QVERIFY(s.box("numberBox")->isReadOnly());
        // Only the edit rows use "nameAndFlagsEditable"; its value in the password row is not
        // looked at.
        if (button == u"editButton") {
            QVERIFY(s.get<QComboBox>("typeBox")->isEnabled());
            QCOMPARE(!s.box("nameBox")->isReadOnly(), nameAndFlagsEditable);
            QCOMPARE(s.get<QCheckBox>("flag16")->isEnabled(), nameAndFlagsEditable);
        }
    }

    // "完成" of an edit as the widgets hand it over: the refusals keep the mode with the focus on
    // the type; a change of the own row reaches the login state at once.
    void editDone_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        // Who asks decides the text: an ordinary user taking the type gets the refusal without "!"
        // before the comma, the super user giving it away the one with it.
        QTest::newRow("ordinary takes the super type") << "002" << 1 << "超级用户"
                                                       << "系统中只能有一个超级用户,请重新选择用户类型!";
        QTest::newRow("super gives it to another") << "001" << 2 << "超级用户"
                                                   << "系统中只能有一个超级用户!,请重新选择用户类型!";
        QTest::newRow("super drops his own 统计汇总") << "001" << 0 << "超级用户"
                                                      << "修改成功!";
    }
    // The same button is clicked twice: the first click enters the mode, the second, now captioned
    // "完成", saves.
    void editDone()
    {
        QFETCH(QString, op);
        QFETCH(int, row);
        QFETCH(QString, type);
        QFETCH(QString, message);
        Opened s(op, row);
        const QByteArray before = s.data.bytes(QStringLiteral("gly.dbf"));
        s.click("editButton");
        auto* typeBox = s.get<QComboBox>("typeBox");
        // findText() gives -1 for a text that is not offered, which would clear the selection; so
        // both types have to be in the list for either operator.
        typeBox->setCurrentIndex(typeBox->findText(type));
        // Also unticked in the refused case where 001 edits 003, so the byte comparison there
        // proves that a refused type holds back the flags of the same edit too.
        if (op == u"001")
            s.get<QCheckBox>("flag16")->setChecked(false);
        s.click("editButton");
        QCOMPARE(s.c.platform.lastMessage().text, message);
        if (message != u"修改成功!") {
            QCOMPARE(s.screen.mode(), ListScreen::Mode::Edit);
            // The focus goes to the box that caused the refusal, and the mode stays open so that
            // the entry can be corrected.
            QCOMPARE(s.screen.focusWidget(), typeBox);
            QCOMPARE(s.data.bytes(QStringLiteral("gly.dbf")), before);
            return;
        }
        QCOMPARE(s.screen.mode(), ListScreen::Mode::Browse);
        QCOMPARE(s.text("editButton"), QStringLiteral("编辑"));
        QVERIFY(!pink(typeBox));
        // The operator's right is gone from the running login state, without logging in again.
        QVERIFY(!s.c.ctx.login.tjhz);
        // "flag16" on the screen is flags[15] in the record; a second Administrators object reads
        // it, so the value does not come from the screen.
        QVERIFY(!Administrators(s.data.db()).read(0).flags[15]);
        QCOMPARE(s.text("numberBox"), QStringLiteral("001"));
    }

    // "编辑" shows the row's own type, so "完成" without touching it keeps the type stored,
    // also when the table has no super user left.
    void editKeepsTheRowsOwnType_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("noSuperUser");
        QTest::addColumn<QString>("type");
        QTest::newRow("super edits an ordinary row") << "001" << 1 << false << "普通用户";
        QTest::newRow("super edits his own row") << "001" << 0 << false << "超级用户";
        QTest::newRow("ordinary edits his own row") << "002" << 1 << false << "普通用户";
        // With the super type free, 002 could take it, so this row catches a combo box that starts
        // on the wrong entry: saving would then promote him without a word.
        QTest::newRow("ordinary, no super user left") << "002" << 1 << true << "普通用户";
    }
    void editKeepsTheRowsOwnType()
    {
        QFETCH(QString, op);
        QFETCH(int, row);
        QFETCH(bool, noSuperUser);
        QFETCH(QString, type);
        Opened s(op, row);
        // 001 steps down behind the screen, after it has opened, through a separate login state.
        // The screen's own login, that of 002, is left alone.
        if (noSuperUser) {
            LoginState super = s.data.as(QStringLiteral("001"));
            Administrators admins(s.data.db());
            Administrator a = admins.read(0);
            a.type = Administrators::kOrdinary;
            QCOMPARE(admins.change(super, a).message, QStringLiteral("修改成功!"));
        }
        // Both clicks come without touching the type in between, so what is saved is what the mode
        // preselected.
        s.click("editButton");
        QCOMPARE(s.get<QComboBox>("typeBox")->currentText(), type);
        s.click("editButton");
        QCOMPARE(s.c.platform.lastMessage().text, QStringLiteral("修改成功!"));
        QCOMPARE(s.stored(u"用户类型", row), type);
        // Saving the own row refreshes the login state, so a wrongly preselected type would show
        // here as well as in the file.
        QCOMPARE(s.c.ctx.login.yhlx, op == u"001" ? Administrators::kSuper : Administrators::kOrdinary);
    }

    void addNumbersAndStores_data()
    {
        // The next number follows the greatest one, not the count of rows: with 001 to 003 and an
        // extra 010 the new row gets 011.
        QTest::addColumn<QString>("greatest"); // an extra row's number; empty: none
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("number"); // shown after the add; empty: still adding
        QTest::newRow("after 003") << ""
                                   << "n4"
                                   << "录入成功!"
                                   << "004";
        QTest::newRow("after a gap") << "010"
                                     << "n4"
                                     << "录入成功!"
                                     << "011";
        QTest::newRow("999 taken") << "999"
                                   << "n4"
                                   << "管理员编号已用到最大的999,不能再增加管理员!"
                                   << "";
        // The password typed is "n4" in every case, so only this confirmation disagrees with it.
        QTest::newRow("confirmation differs") << ""
                                              << "n5"
                                              << "两次输入的密码不一致,请重新输入!"
                                              << "";
    }
    // Builds its data and screen by hand instead of using Opened, because the extra row must be in
    // the table before the screen reads it.
    void addNumbersAndStores()
    {
        QFETCH(QString, greatest);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, number);
        AdminData seed;
        if (!greatest.isEmpty()) {
            Table& gly = seed.db().table(QStringLiteral("gly"));
            // Starts from a blank row and fills number, name and type; the other fields, the
            // password among them, stay blank.
            Row r = gly.blankRow();
            r[gly.field(u"管理员编号")] = greatest;
            r[gly.field(u"管理员")] = QStringLiteral("赵六");
            r[gly.field(u"用户类型")] = Administrators::kOrdinary;
            // The unit of work must be committed before the screen is created, otherwise the
            // listing would not hold the extra row.
            UnitOfWork u(seed.db());
            u.append(gly, r);
            u.commit();
        }
        AdminContext c(seed, QStringLiteral("001"));
        FakePlatform& platform = c.platform;
        AdministratorsScreen screen(c.ctx);
        screen.show();
        const Probe p(&screen);
        QTRY_COMPARE(p.box("numberBox")->text(), QStringLiteral("001"));
        p.click("addButton");
        // The number is assigned by the program, so typing starts at the name.
        QCOMPARE(screen.focusWidget(), p.box("nameBox"));
        // The blanks around the name must be gone once it is stored; further down it is compared
        // as "钱七".
        p.box("nameBox")->setText(QStringLiteral(" 钱七 "));
        p.box("passwordBox")->setText(QStringLiteral("n4"));
        p.box("confirmationBox")->setText(confirmation);
        p.get<QCheckBox>("flag14")->setChecked(true);
        // Taken before the saving click, so a refused add can be compared with the state just
        // before it.
        const QByteArray before = seed.bytes(QStringLiteral("gly.dbf"));
        // Saving asks first. The fake platform answers Ok, which leaves two messages: the question
        // at index 0 and the outcome last.
        p.clickAnswering(platform, "addButton", MessageBox::Ok);
        QCOMPARE(platform.messages()[0],
                 (MessageBox{QStringLiteral("确定要录入数据吗?"), QStringLiteral("录入确认"), MessageBox::Icon::Warning,
                             MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok}));
        QCOMPARE(platform.lastMessage().text, message);
        // An empty number marks a refused add: the mode stays open for a correction and nothing
        // was written.
        if (number.isEmpty()) {
            QCOMPARE(screen.mode(), ListScreen::Mode::Add);
            QCOMPARE(seed.bytes(QStringLiteral("gly.dbf")), before);
            return;
        }
        QCOMPARE(screen.mode(), ListScreen::Mode::Browse);
        QCOMPARE(p.box("numberBox")->text(), number); // the new row is current
        QCOMPARE(p.box("nameBox")->text(), QStringLiteral("钱七"));
        QCOMPARE(p.box("passwordBox")->text(), QStringLiteral("******"));
        QVERIFY(p.get<QCheckBox>("flag14")->isChecked());
        const QStringList numbers = seed.onDisk(QStringLiteral("gly.dbf"), u"管理员编号");
        // The row is looked up by its number, not by a fixed position, because the extra row
        // shifts it. indexOf() gives -1 when it is missing, so that is checked before `at` is used
        // as an index.
        const int at = int(numbers.indexOf(number));
        QVERIFY(at >= 0);
        // onDisk() returns one value per row in the same order for each field, so the position
        // found in the numbers also fits the passwords and the types.
        const QString stored = seed.onDisk(QStringLiteral("gly.dbf"), u"密码")[at];
        QVERIFY(stored != QStringLiteral("n4"));
        QVERIFY(password::matches(QStringLiteral("n4"), stored));
        QCOMPARE(seed.onDisk(QStringLiteral("gly.dbf"), u"用户类型")[at], Administrators::kOrdinary);
    }

    void passwordChange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << ""
                               << "你输入的新密码无效,请重新输入!";
        // The box shows "新密码" as its hint, so that text is treated as nothing entered, even when
        // the confirmation agrees.
        QTest::newRow("the hint") << "新密码"
                                  << "新密码"
                                  << "你输入的新密码无效,请重新输入!";
        QTest::newRow("confirmation differs") << "abc"
                                              << "abd"
                                              << "两次输入的新密码不一致,请重新输入!";
        // Blanks at the ends do not count: " abc " agrees with "abc", and "abc" is what the stored
        // password must match.
        QTest::newRow("changed") << " abc "
                                 << "abc"
                                 << "密码更改成功!";
    }
    void passwordChange()
    {
        QFETCH(QString, typed);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        // 002 works on his own row, the one password an ordinary user may change.
        Opened s(QStringLiteral("002"), 1);
        const QString old = s.stored(u"密码", 1);
        s.click("passwordButton");
        QCOMPARE(s.screen.focusWidget(), s.box("newPasswordBox"));
        QCOMPARE(s.box("newPasswordBox")->placeholderText(), QStringLiteral("新密码"));
        s.box("newPasswordBox")->setText(typed);
        s.box("confirmationBox")->setText(confirmation);
        s.click("passwordButton");
        QCOMPARE(s.c.platform.lastMessage().text, message);
        // The expected message decides which end the test checks: back to browsing, or still in
        // the password mode.
        const bool changed = message == u"密码更改成功!";
        QCOMPARE(s.text("passwordButton"), changed ? QStringLiteral("更改密码") : QStringLiteral("确认更改"));
        QCOMPARE(s.text("closeButton"), changed ? QStringLiteral("关闭") : QStringLiteral("取消"));
        QCOMPARE(s.box("newPasswordBox")->isVisible(), !changed);
        QCOMPARE(s.get<QPushButton>("searchButton")->isEnabled(), changed);
        // The list stays locked after a refusal, so the current row cannot move away while a new
        // password for it is being typed.
        QCOMPARE(s.get<QTableView>("list")->isEnabled(), changed);
        if (!changed) {
            QCOMPARE(s.screen.focusWidget(), s.box("newPasswordBox"));
            QCOMPARE(s.stored(u"密码", 1), old);
            return;
        }
        // The typed password must not linger in the box, although the box is hidden again by now.
        QVERIFY(s.text("newPasswordBox").isEmpty());
        QVERIFY(password::matches(QStringLiteral("abc"), s.stored(u"密码", 1)));
        QVERIFY(!password::matches(QStringLiteral("o2"), s.stored(u"密码", 1)));
        // Back in browsing the button is a plain "关闭" and the dialog ends with Accepted, not with
        // kReopen.
        s.click("closeButton");
        QCOMPARE(s.screen.result(), int(QDialog::Accepted));
    }

    // The password change locks the other buttons and gives back only those it locked: at the
    // end of the listing "下一条" and "末条" stay disabled.
    void passwordChangeKeepsTheNavigationState()
    {
        Opened s(QStringLiteral("001"));
        // Moves to the last row, where "nextButton" and "lastButton" are already disabled before
        // the password mode locks anything.
        s.click("lastButton");
        s.click("passwordButton");
        // "firstButton" was usable on the last row, so its being disabled now comes from the
        // password mode.
        QVERIFY(!s.get<QPushButton>("firstButton")->isEnabled());
        s.box("newPasswordBox")->setText(QStringLiteral("abc"));
        s.box("confirmationBox")->setText(QStringLiteral("abc"));
        s.click("passwordButton");
        QCOMPARE(s.c.platform.lastMessage().text, QStringLiteral("密码更改成功!"));
        QVERIFY(s.get<QPushButton>("firstButton")->isEnabled());
        // Simply enabling every button at the end of the mode would fail here: these two were off
        // before it began and must still be off.
        QVERIFY(!s.get<QPushButton>("nextButton")->isEnabled());
        QVERIFY(!s.get<QPushButton>("lastButton")->isEnabled());
    }
};

} // namespace tv::test

// Supplies main() with an application object for the widgets. The class with Q_OBJECT sits in a
// .cpp file, so the generated .moc has to be included after it.
QTEST_MAIN(tv::test::AdministratorsScreenTest)
#include "administratorsscreen_test.moc"
