// The settings row of the basic settings: round trip, the "." title, the auto-login credential.
#include "store/unitofwork.h"
#include "support/admindata.h"

#include "admin/settings.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// Saves settings forms and checks what reaches the login state, config.dbf and gly.dbf. The checks
// read columns back from disk, so a value that stayed in memory would not pass. One helper fills a
// complete auto-login form and another fetches the stored password, so a test only varies the
// field it is about. Where the cases of a loop change the tables, each case gets fresh data.
SettingsForm autoLoginAs(const char16_t* name, const char* typed)
{
    SettingsForm f;
    f.autoLogin = true;
    f.userName = QString::fromUtf16(name);
    f.typedPassword = QString::fromLatin1(typed);
    f.community = QStringLiteral("阳光小区");
    f.lines = QStringLiteral("7");
    f.paper = QStringLiteral("B5");
    return f;
}

QString credential(AdminData& d) { return d.onDisk(QStringLiteral("config.dbf"), u"密码").value(0); }

// A title is trimmed, and one that trims to nothing is stored as a dot, while the login state gets
// the trimmed text itself: three spaces give "." on disk and an empty dybt. The line count goes
// through as typed, so "-3" becomes dyts -3.
TEST(Settings, RoundTripAndReceiptSettingsAtOnce)
{
    const struct {
        const char* lines;
        const char16_t* title;
        const char* paper;
        const char16_t* storedTitle;
        int dyts;
    } cases[] = {
        {"12", u"  物业收费单 ", "A4", u"物业收费单", 12},
        {"0", u"", "B5", u".", 0},
        {"-3", u"   ", "A4", u".", -3},
    };
    for (const auto& c : cases) {
        AdminData data;
        Settings s(data.db());
        // Starting from the stored form leaves the fields that the case does not set at their
        // stored values, which is why autoLogin is still off at the end.
        SettingsForm f = s.read();
        f.lines = QString::fromLatin1(c.lines);
        f.title = QString::fromUtf16(c.title);
        f.paper = QString::fromLatin1(c.paper);
        f.rotateBackground = true;
        f.checkResolution = false;
        LoginState login;
        EXPECT_EQ(s.save(f, login).message, QStringLiteral("设置成功!"));
        EXPECT_EQ(login.dyts, c.dyts);
        EXPECT_EQ(login.dybt, QString::fromUtf16(c.title).trimmed());
        EXPECT_EQ(login.sfdzx, QString::fromLatin1(c.paper));
        EXPECT_EQ(data.onDisk(QStringLiteral("config.dbf"), u"收费单标题"),
                  QStringList{QString::fromUtf16(c.storedTitle)});

        // A second Database on the same directory has to load the files, so the form read here
        // cannot come from the tables the save changed in memory.
        Database again(data.dir().path());
        const SettingsForm back = Settings(again).read();
        EXPECT_EQ(back.lines, QString::fromLatin1(c.lines));
        EXPECT_EQ(back.paper, QString::fromLatin1(c.paper));
        EXPECT_TRUE(back.rotateBackground);
        EXPECT_FALSE(back.checkResolution);
        EXPECT_FALSE(back.autoLogin);
    }
}

// Each case leaves out one of the three entries auto-login needs and fills the other two; a user
// name of one space counts as missing. The outcome carries the message and the box it belongs to.
TEST(Settings, AutoLoginChecksInOrderAndWritesNothingOnARefusal)
{
    const struct {
        const char16_t* community;
        const char16_t* name;
        const char* typed;
        const char16_t* message;
        int box;
    } cases[] = {
        {u"", u"张三", "s1", u"请输入自动登陆小区名!", Settings::CommunityBox},
        {u"阳光小区", u" ", "s1", u"请输入自动登陆用户名!", Settings::UserNameBox},
        {u"阳光小区", u"张三", "", u"请输入自动登陆密码!", Settings::PasswordBox},
    };
    AdminData data;
    Settings s(data.db());
    // Compared once after the loop, so a write by any of the three refused saves would show.
    const QByteArray before = data.bytes(QStringLiteral("config.dbf"));
    for (const auto& c : cases) {
        SettingsForm f = autoLoginAs(c.name, c.typed);
        f.community = QString::fromUtf16(c.community);
        LoginState login;
        const Outcome o = s.save(f, login);
        EXPECT_TRUE(o.refused);
        EXPECT_EQ(o.message, QString::fromUtf16(c.message));
        EXPECT_EQ(o.box, c.box);
    }
    EXPECT_EQ(data.bytes(QStringLiteral("config.dbf")), before);
}

TEST(Settings, TheCredentialIsTheTypedPasswordProtectedWithTheRowsSalt)
{
    AdminData data;
    Settings s(data.db());
    LoginState login;
    ASSERT_FALSE(s.save(autoLoginAs(u"张三", "s1"), login).refused);
    const QString stored = data.onDisk(QStringLiteral("gly.dbf"), u"密码")[0];
    EXPECT_EQ(credential(data), stored); // what the login compares against

    // A wrong password is not refused when saving; it is protected and stored, and merely differs
    // from the row's value.
    ASSERT_FALSE(s.save(autoLoginAs(u"张三", "wrong"), login).refused);
    EXPECT_TRUE(password::isProtected(credential(data)));
    EXPECT_NE(credential(data), stored); // never a copy of the row's value
    EXPECT_TRUE(password::matches(QStringLiteral("wrong"), credential(data)));

    ASSERT_FALSE(s.save(autoLoginAs(u"无此人", "x"), login).refused);
    EXPECT_TRUE(password::matches(QStringLiteral("x"), credential(data)));
}

TEST(Settings, TheMaskKeepsTheStoredCredentialAndUntickingKeepsTheAutoLoginFields)
{
    AdminData data;
    Settings s(data.db());
    LoginState login;
    ASSERT_FALSE(s.save(autoLoginAs(u"张三", "s1"), login).refused);
    const QString kept = credential(data);

    // Reading back gives credentialKept with an empty password. Saving that form must leave the
    // credential as it was instead of refusing the empty password.
    SettingsForm f = s.read();
    EXPECT_TRUE(f.credentialKept);
    EXPECT_TRUE(f.typedPassword.isEmpty()); // the stored value never reaches the form
    EXPECT_EQ(f.userName, QStringLiteral("张三"));
    f.title = QStringLiteral("新标题");
    ASSERT_FALSE(s.save(f, login).refused);
    EXPECT_EQ(credential(data), kept);

    // With auto-login off, the blank name and community are neither refused nor written, so the
    // stored ones survive.
    f.autoLogin = false;
    f.userName.clear();
    f.community.clear();
    ASSERT_FALSE(s.save(f, login).refused);
    EXPECT_EQ(credential(data), kept);
    EXPECT_EQ(data.onDisk(QStringLiteral("config.dbf"), u"用户名"), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(data.onDisk(QStringLiteral("config.dbf"), u"小区名"), QStringList{QStringLiteral("阳光小区")});
}

TEST(Settings, APlainPasswordRowIsCheckedAndUpgradedAsTheLoginDoes)
{
    // Each password needs its own data, because the right one replaces the plain row with a
    // protected value.
    for (const char* typed : {"plain", "other"}) {
        AdminData data;
        Table& gly = data.db().table(QStringLiteral("gly"));
        {
            UnitOfWork u(data.db());
            u.set(gly, 0, gly.field(u"密码"), QStringLiteral("plain"));
            u.commit();
        }
        Settings s(data.db());
        LoginState login;
        ASSERT_FALSE(s.save(autoLoginAs(u"张三", typed), login).refused);
        const QString row = data.onDisk(QStringLiteral("gly.dbf"), u"密码")[0];
        // Compared as a QByteArray because == on two char pointers would compare addresses.
        const bool right = QByteArray(typed) == "plain";
        EXPECT_EQ(password::isProtected(row), right) << typed;
        if (right) {
            EXPECT_EQ(credential(data), row);
        }
        EXPECT_TRUE(password::matches(QString::fromLatin1(typed), credential(data)));
    }
}

// The next column is the number expected on disk afterwards: one higher when that picture exists,
// 01 after 07, and unchanged when it does not, as in the 03 case.
TEST(Settings, BackgroundRotation)
{
    const struct {
        const char* stored;
        const char* next;
        bool pictureThere;
    } cases[] = {
        {"01", "02", true},
        {"06", "07", true},
        {"07", "01", true},
        {"03", "03", false},
    };
    for (const auto& c : cases) {
        AdminData data;
        Table& config = data.db().table(QStringLiteral("config"));
        {
            UnitOfWork u(data.db());
            u.set(config, 0, config.field(u"背景"), QString::fromLatin1(c.stored));
            u.commit();
        }
        if (c.pictureThere)
            data.dir().write(QStringLiteral("img/bg/bg%1.jpg").arg(QLatin1String(c.next)), "jpeg");
        const auto picture = Settings(data.db()).nextBackground();
        EXPECT_EQ(picture.has_value(), c.pictureThere) << c.stored;
        EXPECT_EQ(data.onDisk(QStringLiteral("config.dbf"), u"背景"), QStringList{QString::fromLatin1(c.next)})
            << c.stored;
    }
}

} // namespace
} // namespace tv::test
