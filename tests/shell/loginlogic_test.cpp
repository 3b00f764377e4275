// The login's rules without the screen: which stored value a password or the auto-login
// credential matches, which row wins, and what the login state is filled with.
#include "shell/loginlogic.h"
#include "support/loginfixture.h"
#include "support/programdir.h"

#include <gtest/gtest.h>

using namespace tv;
using Kind = login::Outcome::Kind;

namespace {

const QString kCommunity = QStringLiteral("阳光小区");
const QString kName = QStringLiteral("王管理");

// Reads the field back from the table itself, so a test sees what confirm() left there and not
// what it reported. Rows count from 0 in the order they were added.
QString storedPassword(Database& db, int row = 0)
{
    Table& t = db.table("gly");
    return t.at(row).text(t.field(u"密码"));
}

// Needs a row in config: the one caller has run test::setSettings() before.
QString storedCredential(Database& db)
{
    Table& t = db.table("config");
    return t.at(0).text(t.field(u"密码"));
}

} // namespace

// The credential kept in the settings row matches its administrator's stored value exactly, or —
// kept as typed by an older installation — by the rule for a typed password. Whatever matched,
// no password as typed stays on disk afterwards.
TEST(LoginGate, AutoLoginCredentialRules)
{
    enum class Stored { Protected, Plain };
    enum class Credential { SameValue, OtherSalt, PlainRight, PlainWrong };
    // Six of the eight pairings are listed. With a plain row, SameValue would be the same string
    // as PlainRight, because stored is then the secret itself.
    const struct {
        const char* what;
        Stored stored;
        Credential credential;
        bool in;
    } cases[] = {
        {"the stored protected value itself", Stored::Protected, Credential::SameValue, true},
        {"a protected value of the same password with another salt", Stored::Protected, Credential::OtherSalt, false},
        {"kept as typed, against a protected row", Stored::Protected, Credential::PlainRight, true},
        {"kept as typed, wrong, against a protected row", Stored::Protected, Credential::PlainWrong, false},
        {"kept as typed, against a row kept as typed", Stored::Plain, Credential::PlainRight, true},
        {"kept as typed, wrong, against a row kept as typed", Stored::Plain, Credential::PlainWrong, false},
    };
    const QString secret = QStringLiteral("Sesame 42");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory and database, because a successful confirm() rewrites
        // the stored values the next case would start from.
        test::ProgramDir p;
        Database db(p.path());
        test::addCommunity(db, "01", kCommunity);
        const QString stored = c.stored == Stored::Protected ? password::protect(secret) : secret;
        test::addAdministrator(db, "001", kName, stored);
        const QString credential = c.credential == Credential::SameValue    ? stored
                                   : c.credential == Credential::OtherSalt  ? password::protect(secret)
                                   : c.credential == Credential::PlainRight ? secret
                                                                            : QStringLiteral("Sesame 43");
        test::setSettings(db, {true, kCommunity, kName, credential});

        login::Gate gate(db);
        // Holds for the wrong credentials too: it tells that one is kept, not that it matches.
        ASSERT_TRUE(gate.credentialKept());
        LoginState state;
        // The typed password is empty, so only the credential kept in the settings row can decide
        // the outcome.
        const login::Outcome o = gate.confirm({kCommunity, kName, QString()}, state);
        EXPECT_EQ(o.kind, c.in ? Kind::LoggedIn : Kind::WrongPassword);
        EXPECT_EQ(state.gly, c.in ? kName : QString());
        if (!c.in)
            continue;
        // Both fields now hold the protected value, and it is the one the password matches.
        const QString glyAfter = storedPassword(db);
        EXPECT_TRUE(password::isProtected(glyAfter));
        EXPECT_TRUE(password::matches(secret, glyAfter));
        // The comparison sits inside EXPECT_TRUE so that a failure prints the expression and not
        // the two values. Equal fields also mean that the next auto-login falls under the
        // exact-match rule.
        EXPECT_TRUE(storedCredential(db) == glyAfter);
        // Left out for a plain row: there stored is "Sesame 42" while glyAfter is its protected
        // form, so the two must differ.
        if (c.stored == Stored::Protected) {
            EXPECT_TRUE(glyAfter == stored) << "a protected row is never rewritten";
        }
    }
}

TEST(LoginGate, TheFirstRowWithTheExactNameAndAMatchingPasswordWins)
{
    // Rows 001 to 003 share one name. "second one" has to pass over 001, whose password differs,
    // and stop at 002 although 003 would match as well.
    test::ProgramDir p;
    Database db(p.path());
    test::addCommunity(db, "01", kCommunity);
    test::addAdministrator(db, "001", kName, password::protect("first one"));
    test::addAdministrator(db, "002", kName, password::protect("second one"));
    test::addAdministrator(db, "003", kName, password::protect("second one"));
    test::addAdministrator(db, "004", QStringLiteral("Li"), password::protect("li pass"));

    // An empty number stands for a refusal. It also serves as the expected glybh, which a refused
    // confirm() leaves empty in a fresh state.
    const struct {
        QString name, typed, number;
    } cases[] = {
        {kName, "first one", "001"},
        {kName, "second one", "002"},
        {kName, "  second one  ", "002"}, // typed blanks around the password do not count
        {QStringLiteral("Li"), "li pass", "004"},
        {QStringLiteral("LI"), "li pass", ""}, // the name's letter case counts
        {QStringLiteral("Li"), "Li pass", ""}, // and the password's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.isEmpty() ? "refused" : c.number.toStdString());
        login::Gate gate(db);
        // A new state for each case, so that the "004" of one round cannot linger into the refused
        // "LI" round after it.
        LoginState state;
        const auto o = gate.confirm({kCommunity, c.name, c.typed}, state);
        EXPECT_EQ(o.kind, c.number.isEmpty() ? Kind::WrongPassword : Kind::LoggedIn);
        EXPECT_EQ(state.glybh, c.number);
    }
}

TEST(LoginGate, TheStateIsFilledFromTheRowTheCommunityAndTheSettingsRow)
{
    for (const bool settings : {true, false}) {
        SCOPED_TRACE(settings ? "with a settings row" : "without a settings row");
        test::ProgramDir p;
        Database db(p.path());
        test::addCommunity(db, "03", QStringLiteral("东区"));
        test::addCommunity(db, "07", kCommunity);
        test::addCommunity(db, "09", kCommunity); // a namesake: the first row counts
        // Seventeen bits with ones and zeros mixed: a flag that is stuck, or swapped with an
        // unlike one, changes the mask compared below.
        const unsigned flags = 0b1010'0110'0011'0101'1u;
        test::addAdministrator(db, "005", kName, password::protect("pw"), flags, QStringLiteral("超级用户"));
        if (settings)
            test::setSettings(db, {false, {}, {}, {}, 12, QStringLiteral("物业收据"), QStringLiteral("A4")});

        login::Gate gate(db);
        // Empty in both rounds: a settings row with auto-login off counts the same as no row at
        // all.
        EXPECT_FALSE(gate.autoLogin().has_value());
        // The list keeps the row order and shows the namesake twice; nothing is merged or sorted.
        EXPECT_EQ(gate.communities(), QStringList({"东区", kCommunity, kCommunity}));
        EXPECT_EQ(gate.administrators(), QStringList({kName}));
        LoginState state;
        state.rl = Decimal::integer(5); // whatever was there before is replaced whole
        ASSERT_EQ(gate.confirm({kCommunity, kName, "pw"}, state).kind, Kind::LoggedIn);
        // "07" belongs to the middle row, so taking the first row of the table (03) or the last
        // namesake (09) would show here.
        EXPECT_EQ(state.xqh, "07");
        EXPECT_EQ(state.xqm, kCommunity);
        EXPECT_EQ(state.gly, kName);
        EXPECT_EQ(state.glybh, "005");
        EXPECT_EQ(state.yhlx, "超级用户");
        EXPECT_EQ(test::flagMask(state), flags);
        // With a settings row these three come from it; without one they fall back to 7 and two
        // empty texts. The 10000 below is expected either way.
        EXPECT_EQ(state.dyts, settings ? 12 : 7);
        EXPECT_EQ(state.dybt, settings ? "物业收据" : "");
        EXPECT_EQ(state.sfdzx, settings ? "A4" : "");
        EXPECT_EQ(state.rl, Decimal::integer(10000));
    }
}
