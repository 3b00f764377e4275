// The login screen through its widgets: the tries and their messages, the checks in order, the
// one-shot auto-login, the password kept as typed by an older installation, the ways out.
#include "session/appcontext.h"
#include "shell/loginscreen.h"
#include "support/loginfixture.h"

#include "platform/fakeplatform.h"
#include "store/database.h"
#include "support/loginflow.h"
#include "support/programdir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>

using namespace tv;

namespace {

const QString kCommunity = QStringLiteral("阳光小区");
const QString kName = QStringLiteral("王管理");
const QString kRight = QStringLiteral("Kai-men 7");
const QString kWrongMessage = QStringLiteral("密码错误,请重新输入!");
const QString kIllegalMessage = QStringLiteral("非法用户,系统将退出!");

// Passwords are named by these words in the data tables, so none is ever printed.
QString passwordFor(const QString& word)
{
    // The words are the only link between the data tables and the real passwords: a new word needs
    // a branch here, or it falls through to the wrong password.
    if (word == u"right")
        return kRight;
    // Gives "KAI-MEN 7": the right characters in the wrong case, so it fails only if the
    // comparison heeds case.
    if (word == u"case")
        return kRight.toUpper();
    // Every other word ends here, a misspelt one too. The value differs from the right password in
    // its first letter's case and in its digit.
    return QStringLiteral("kai-men 8");
}

// The surroundings of one login screen: a program directory, a fake platform that records the
// message boxes, the database and the context. Members are destroyed in reverse order, so the
// context goes first, then the database, and the directory last; keep the declarations in this
// order. A LoginScreen takes *ctx and so must be declared after the Office, which makes it go
// before it.
struct Office {
    test::ProgramDir dir;
    FakePlatform fake;
    std::unique_ptr<Database> db;
    std::unique_ptr<AppContext> ctx;

    // The order of the rows matters to the tests: kCommunity is at index 0 of its list and kName
    // at index 1 of the administrators, behind another one with a different password. The settings
    // are written even when defaulted, so settingsRow() and settingsText() can read row 0.
    explicit Office(const test::Settings& settings = {}, const QString& stored = password::protect(kRight))
    {
        // The helpers below write through *db, so the database has to be open first.
        open();
        test::addCommunity(*db, "01", kCommunity);
        test::addCommunity(*db, "02", QStringLiteral("东区"));
        test::addAdministrator(*db, "001", QStringLiteral("李四"), password::protect(QStringLiteral("other")));
        test::addAdministrator(*db, "002", kName, stored, test::kAllFlags, QStringLiteral("超级用户"));
        test::setSettings(*db, settings);
    }
    void open()
    {
        // The context was built from the old database, which the next line replaces, so it has to
        // go first.
        ctx.reset();
        db = std::make_unique<Database>(dir.path());
        ctx = std::make_unique<AppContext>(AppContext{fake, *db, QStringLiteral("2026"), {}});
    }
    QStringList messages() const { return test::messageTexts(fake); }
    Row settingsRow() { return db->table("config").read(0); }
    // Looks the field up by name at each call and reads the table as it stands now, so the tests
    // can ask again after every login.
    QString settingsText(QStringView field)
    {
        Table& t = db->table("config");
        return t.at(0).text(t.field(field));
    }
};

// Chooses the names and, unless `word` is empty, types the password named by `word`; confirms.
void tryLogin(LoginScreen& logo, const QString& word) { test::logInAs(&logo, kCommunity, kName, passwordFor(word)); }

// A failing QVERIFY or QCOMPARE returns only from this helper: the test is marked as failed, but
// the caller runs on. Call it last, or where the following lines can stand a screen that is still
// open.
void expectClosed(LoginScreen& logo, int result)
{
    QVERIFY(!logo.isVisible());
    QCOMPARE(logo.result(), result);
}

} // namespace

// Qt Test runs every private slot as a test and takes its rows from the slot of the same name
// ending in _data. Each row builds its own directory and database, so no login leaves anything
// behind for the next one.
class LoginTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tries_data()
    {
        QTest::addColumn<QStringList>("tries");
        QTest::addColumn<int>("result"); // -1: the screen stays open
        QTest::newRow("right at once") << QStringList{"right"} << int(QDialog::Accepted);
        QTest::newRow("two wrong, then right") << QStringList{"wrong", "wrong", "right"} << int(QDialog::Accepted);
        // After three wrong tries the fourth confirmation ends the login as IllegalUser, whatever
        // was typed: this row and the next differ only in that last password.
        QTest::newRow("three wrong, then right")
            << QStringList{"wrong", "wrong", "wrong", "right"} << int(LoginScreen::IllegalUser);
        QTest::newRow("three wrong, then wrong")
            << QStringList{"wrong", "wrong", "wrong", "wrong"} << int(LoginScreen::IllegalUser);
        QTest::newRow("letter case differs") << QStringList{"case"} << -1;
        // The wrong letter case in the middle is a failure like the others. Three failures alone
        // leave the screen open; only the next confirmation closes it.
        QTest::newRow("three wrong") << QStringList{"wrong", "case", "wrong"} << -1;
    }
    void tries()
    {
        QFETCH(QStringList, tries);
        QFETCH(int, result);
        // Auto-login off, its names kept (as basic settings leaves them): no failure touches them.
        Office o({false, kCommunity, kName, password::protect(kRight)});
        LoginScreen logo(*o.ctx);
        const test::Probe p(&logo);
        // The window must be active, not just visible, because QApplication::focusWidget() is
        // compared below.
        QVERIFY(test::showActive(&logo));
        auto* password = p.get<QLineEdit>("logo_password");
        for (int i = 0; i < tries.size(); ++i) {
            tryLogin(logo, tries[i]);
            // Checked after every try, the successful one and the one that closes the screen
            // included.
            QVERIFY2(password->text().isEmpty(), "the typed password stays in the box");
            // Looks at the box only after one of the first three tries, and only if it failed; a
            // right password has already closed the screen. The fourth try brings the other
            // message, checked after the loop.
            if (logo.isVisible() && i < 3) {
                QCOMPARE(o.fake.lastMessage(),
                         (MessageBox{kWrongMessage, QStringLiteral("身份验证"), MessageBox::Icon::Warning}));
                QCOMPARE(QApplication::focusWidget(), password);
            }
        }
        // Builds the whole list of messages, so an extra or missing box fails too. For wrong,
        // wrong, wrong, right it holds three wrong-password texts, the fourth try being cut off by
        // the 3, and then the one for the illegal user.
        QStringList expected;
        for (int i = 0; i < std::min<int>(tries.size(), 3); ++i)
            if (tries[i] != u"right")
                expected << kWrongMessage;
        if (result == LoginScreen::IllegalUser)
            expected << kIllegalMessage;
        QCOMPARE(o.messages(), expected);
        // messages() compares the texts alone; title and icon of the final box are checked here.
        if (result == LoginScreen::IllegalUser)
            QCOMPARE(o.fake.lastMessage(),
                     (MessageBox{kIllegalMessage, QStringLiteral("非法用户"), MessageBox::Icon::Warning}));
        if (result < 0) {
            QVERIFY(logo.isVisible());
        } else {
            expectClosed(logo, result);
        }
        // Whether the screen stayed open or closed as IllegalUser, the login state must be
        // untouched: empty name, no flags, no community number. A partly filled state would show
        // in one of these three.
        QCOMPARE(o.ctx->login.gly, result == QDialog::Accepted ? kName : QString());
        QCOMPARE(test::flagMask(o.ctx->login), result == QDialog::Accepted ? test::kAllFlags : 0u);
        QCOMPARE(o.ctx->login.xqh, result == QDialog::Accepted ? QStringLiteral("01") : QString());
        // With auto-login off, a failed try by hand leaves the kept name alone. Compare
        // autoLogin(), where a failed credential empties it.
        QCOMPARE(o.settingsText(u"用户名"), kName);
    }

    void emptyBoxesAreRefusedInOrderAndNotCounted_data()
    {
        QTest::addColumn<bool>("community");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The first two rows also have a password typed, and the first lacks both names, so the
        // message shows which check comes first: community, then administrator, then password.
        QTest::newRow("nothing chosen") << false << false << "x"
                                        << "小区错误!请重新输入或选择!"
                                        << "logo_community";
        QTest::newRow("no administrator") << true << false << "x"
                                          << "用户名错误!请重新输入或选择!"
                                          << "logo_administrator";
        QTest::newRow("no password") << true << true << ""
                                     << "密码不能为空!"
                                     << "logo_password";
        // Blanks count as no password at all; this must not reach the comparison and use up a try.
        QTest::newRow("blanks only") << true << true << "   "
                                     << "密码不能为空!"
                                     << "logo_password";
    }
    void emptyBoxesAreRefusedInOrderAndNotCounted()
    {
        QFETCH(bool, community);
        QFETCH(bool, administrator);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Office o;
        LoginScreen logo(*o.ctx);
        const test::Probe p(&logo);
        QVERIFY(test::showActive(&logo));
        // Index -1 clears a selection. The administrator's index 1 is kName, the second row added
        // by Office.
        p.get<QComboBox>("logo_community")->setCurrentIndex(community ? 0 : -1);
        p.get<QComboBox>("logo_administrator")->setCurrentIndex(administrator ? 1 : -1);
        QTest::keyClicks(p.get<QLineEdit>("logo_password"), typed);
        // Four presses, because a fourth counted failure would end the login as IllegalUser.
        // Message and focus have to be the same each time, so a refusal changes nothing for the
        // next one.
        for (int i = 0; i < 4; ++i) {
            p.get<QPushButton>("logo_confirm")->click();
            QCOMPARE(o.fake.lastMessage(),
                     (MessageBox{message, QStringLiteral("输入验证"), MessageBox::Icon::Warning}));
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        tryLogin(logo, "right"); // four refusals later: still the first try
        expectClosed(logo, QDialog::Accepted);
    }

    void autoLogin_data()
    {
        QTest::addColumn<bool>("storedRight");
        QTest::addColumn<QStringList>("handTries");
        QTest::addColumn<int>("result");
        QTest::newRow("right credential") << true << QStringList{} << int(QDialog::Accepted);
        QTest::newRow("wrong credential, then right") << false << QStringList{"right"} << int(QDialog::Accepted);
        // The failed auto-login uses up one of the three tries: here it and one wrong password
        // make two, so the right one still gets in. In the next row it and two wrong ones make
        // three, and the right password comes too late.
        QTest::newRow("wrong credential, wrong, right")
            << false << QStringList{"wrong", "right"} << int(QDialog::Accepted);
        QTest::newRow("wrong credential, two wrong, right")
            << false << QStringList{"wrong", "wrong", "right"} << int(LoginScreen::IllegalUser);
    }
    void autoLogin()
    {
        QFETCH(bool, storedRight);
        QFETCH(QStringList, handTries);
        QFETCH(int, result);
        const QString stored = password::protect(kRight);
        // The right credential is the very value in the administrator's row. Protecting the
        // password again would give another salt, which does not match.
        const QString credential = storedRight ? stored : password::protect(QStringLiteral("long forgotten"));
        Office o({true, kCommunity, kName, credential}, stored);
        LoginScreen logo(*o.ctx);
        const test::Probe p(&logo);
        QVERIFY(test::showActive(&logo));

        // These checks look at the screen before the tick: the timer runs, the kept names are
        // chosen and the box is filled. The QTRY macros further down run the event loop that lets
        // it fire.
        auto* timer = p.get<QTimer>("logo_timer");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 500);
        QCOMPARE(p.get<QComboBox>("logo_community")->currentText(), kCommunity);
        QCOMPARE(p.get<QComboBox>("logo_administrator")->currentText(), kName);
        // The mask may not even be a part of the credential, so a shortened copy of it would fail
        // as well.
        const QString shown = p.get<QLineEdit>("logo_password")->text();
        QVERIFY2(!shown.isEmpty() && shown != credential && !credential.contains(shown),
                 "the box shows a mask, never the credential");

        // Nobody presses anything here: the timer alone has to confirm and close the screen,
        // without a message.
        if (storedRight) {
            QTRY_VERIFY(!logo.isVisible());
            expectClosed(logo, QDialog::Accepted);
            QVERIFY(o.fake.messages().empty());
            QVERIFY(o.settingsText(u"密码") == credential); // a successful auto-login changes nothing
            return;
        }
        QTRY_COMPARE(o.messages(), QStringList{kWrongMessage});
        // Only the row with a single try by hand pays for this wait. Its 600 ms exceed the 500 ms
        // interval, so a timer that repeated would show a second message.
        if (handTries.size() == 1) {
            QTest::qWait(600); // past the time of a second tick: it does nothing
            QCOMPARE(o.messages(), QStringList{kWrongMessage});
        }
        // The mask has to be gone, or the first password typed by hand would start from a box that
        // is not empty.
        QVERIFY(p.get<QLineEdit>("logo_password")->text().isEmpty());
        // Switched off in the settings row, which keeps the community.
        QCOMPARE(std::get<bool>(o.settingsRow()[o.db->table("config").field(u"自动登陆")]), false);
        // Name and credential are emptied, so a later start has nothing left to log in with.
        QCOMPARE(o.settingsText(u"用户名"), QString());
        QVERIFY(o.settingsText(u"密码").isEmpty());
        QCOMPARE(o.settingsText(u"小区名"), kCommunity);

        for (const QString& word : handTries)
            tryLogin(logo, word);
        expectClosed(logo, result);
        // The last try in each row is the right one and adds no wrong-password message, but the
        // failed auto-login adds one, so the size fits. For wrong, wrong, right that is one plus
        // two, which is 3.
        QCOMPARE(o.messages().count(kWrongMessage), int(std::min<qsizetype>(handTries.size(), 3)));
    }

    void typingIntoTheMaskDropsTheCredential()
    {
        const QString stored = password::protect(kRight);
        // The kept credential would succeed if it were used, so the failure below can only come
        // from the typed text.
        Office o({true, kCommunity, kName, stored}, stored);
        LoginScreen logo(*o.ctx);
        const test::Probe p(&logo);
        QVERIFY(test::showActive(&logo));
        auto* password = p.get<QLineEdit>("logo_password");
        password->setFocus();
        QTest::keyClicks(password, "ab");
        // Exactly "ab": the first key replaces the whole mask, and no mask character stays before
        // or behind the typed ones.
        QVERIFY(password->text() == QStringLiteral("ab"));
        // The timer's press now tries what was typed, and fails.
        QTRY_COMPARE(o.messages(), QStringList{kWrongMessage});
        QVERIFY(logo.isVisible());
    }

    void passwordKeptAsTypedIsProtectedAtItsFirstUse_data()
    {
        // Width 0 leaves the gly table as the program directory provides it. Width 10 just holds
        // the nine characters of the right password as typed.
        QTest::addColumn<int>("fieldWidth");
        QTest::newRow("field of today's width") << 0;
        QTest::newRow("older installation's narrow field") << 10;
    }
    void passwordKeptAsTypedIsProtectedAtItsFirstUse()
    {
        QFETCH(int, fieldWidth);
        test::ProgramDir p;
        if (fieldWidth) {
            FieldList fields = schema::gly();
            for (FieldDef& f : fields)
                if (f.name == u"密码")
                    f.width = fieldWidth;
            // Must be in place before any Database opens the directory, so that the row below is
            // added to the narrow table.
            Database::createTableFile(p.data("gly.dbf"), fields, {});
        }
        FakePlatform fake;
        // Both outlive the block that fills them. The block closes its database, so the first
        // login starts from a newly opened one, like a program start.
        Row before;
        int passwordField = 0;
        {
            Database db(p.path());
            test::addCommunity(db, "01", kCommunity);
            test::addAdministrator(db, "001", kName, kRight, 0b101u);
            Table& gly = db.table("gly");
            passwordField = gly.field(u"密码");
            before = gly.read(0);
        }
        // The first run finds the password as typed and has to replace it; the second opens the
        // database anew and has to get in with the protected value the first one left. A value cut
        // off by the field would fail there at the latest.
        for (int run = 0; run < 2; ++run) {
            Database db(p.path());
            AppContext ctx{fake, db, QStringLiteral("2026"), {}};
            LoginScreen logo(ctx);
            QVERIFY(test::showActive(&logo));
            tryLogin(logo, "right");
            expectClosed(logo, QDialog::Accepted);
            QCOMPARE(test::flagMask(ctx.login), 0b101u);

            Table& gly = db.table("gly");
            const Row after = gly.read(0);
            const QString stored = std::get<QString>(after[passwordField]);
            QVERIFY(password::isProtected(stored));
            QVERIFY(password::matches(kRight, stored));
            // For the field of width 10 this means that the login widened it before storing;
            // otherwise the protected value would not fit.
            QVERIFY(gly.fields()[passwordField].width >= stored.size());
            // Converting the password, and widening the field with it, must leave the rest of the
            // row alone. The index taken before the first login is used on the later rows, so the
            // order of the fields has to stay too.
            for (int f = 0; f < int(after.size()); ++f)
                if (f != passwordField)
                    QCOMPARE(after[f], before[f]);
        }
        // One fake platform serves both runs, so this covers both: the user is told nothing of the
        // conversion.
        QVERIFY(fake.messages().empty());
    }

    void everyWayOutButSuccessEndsTheLogin_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("取消") << "cancel";
        QTest::newRow("close box") << "close";
    }
    void everyWayOutButSuccessEndsTheLogin()
    {
        QFETCH(QString, how);
        Office o;
        LoginScreen logo(*o.ctx);
        const test::Probe p(&logo);
        QVERIFY(test::showActive(&logo));
        QCOMPARE(p.get<QPushButton>("logo_cancel")->text(), QStringLiteral("取消"));
        // Esc goes to the community box and not to the dialog, so the box must let it through for
        // the screen to close.
        if (how == u"esc")
            QTest::keyClick(p.get<QComboBox>("logo_community"), Qt::Key_Escape);
        else if (how == u"cancel")
            p.get<QPushButton>("logo_cancel")->click();
        else
            logo.close();
        expectClosed(logo, QDialog::Rejected);
        QVERIFY(o.ctx->login.gly.isEmpty());
        QVERIFY(o.fake.messages().empty());
    }

    void listsPasswordBoxAndFocusColours()
    {
        Office o;
        LoginScreen logo(*o.ctx);
        const test::Probe p(&logo);
        QVERIFY(test::showActive(&logo));
        auto* community = p.get<QComboBox>("logo_community");
        auto* administrator = p.get<QComboBox>("logo_administrator");
        auto* password = p.get<QLineEdit>("logo_password");
        QCOMPARE(QApplication::focusWidget(), community);
        QCOMPARE(community->count(), 2);
        QCOMPARE(community->itemText(0), kCommunity);
        QCOMPARE(administrator->itemText(1), kName);
        QVERIFY(!community->isEditable() && !administrator->isEditable());
        // Without auto-login nothing is chosen beforehand, so a hasty confirmation meets the check
        // for the community first.
        QCOMPARE(community->currentIndex(), -1);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Qt asks the style for the mask character. The box itself is passed along, so a style set
        // for this widget alone is heard.
        QCOMPARE(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), int('*'));

        const QColor tint(240, 239, 245), white(Qt::white);
        // Reads the palettes anew at each call. The combo boxes carry their colour in the Button
        // role and the line edit in Base, so a change of role on the screen has to be followed
        // here.
        auto colours = [&] {
            return QList<QColor>{community->palette().color(QPalette::Button),
                                 administrator->palette().color(QPalette::Button),
                                 password->palette().color(QPalette::Base)};
        };
        // The tint marks the box with the focus, and the one just left turns white again. The two
        // Tab presses also fix the tab order: community, administrator, password.
        QCOMPARE(colours(), (QList<QColor>{tint, white, white}));
        QTest::keyClick(community, Qt::Key_Tab);
        QCOMPARE(colours(), (QList<QColor>{white, tint, white}));
        QTest::keyClick(administrator, Qt::Key_Tab);
        QCOMPARE(colours(), (QList<QColor>{white, white, tint}));
    }
};

QTEST_MAIN(LoginTest)
#include "loginscreen_test.moc"
