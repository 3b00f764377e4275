// The super-user and ordinary-user rules of the administrators, enforced by the logic itself.
#include "store/unitofwork.h"
#include "support/admindata.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// Each value stands for one call that perform() makes on Administrators, so a matrix row can name
// an operation as data.
enum class Act { EditName, EditTypeSuper, EditTypeOrdinary, Add, Delete, Password };

// One row of the role matrix. `op` is the administrator number that logs in and `target` the row
// acted on, empty when adding. `message` also decides whether a refusal is expected.
struct MatrixCase {
    const char* what;
    const char* op;
    const char* target;
    Act act;
    const char16_t* message;
};

// Turns an Act into the matching call and hands back its Outcome untouched. The edits read the
// stored row first and alter only what the act is about, so the other fields go back as they were.
// A non-empty target must exist in the table, because the result of find() is dereferenced
// unchecked.
Outcome perform(Administrators& admins, LoginState& op, const QString& target, Act a)
{
    Administrator row = target.isEmpty() ? Administrator{} : admins.read(*admins.find(target));
    switch (a) {
    case Act::EditName:
        row.name = QStringLiteral("新名字");
        // The flags are cleared along with the name, so one act tries both things an ordinary user
        // may not change.
        row.flags.fill(false);
        return admins.change(op, row);
    case Act::EditTypeSuper:
        row.type = Administrators::kSuper;
        return admins.change(op, row);
    case Act::EditTypeOrdinary:
        row.type = Administrators::kOrdinary;
        return admins.change(op, row);
    case Act::Add: {
        // Asks for the super type on purpose: the matrix expects the add to succeed, and
        // PasswordsAreStoredOnlyInProtectedForm shows that the type comes out as ordinary.
        Administrator added{{}, QStringLiteral("赵六"), Administrators::kSuper, {}};
        return admins.add(op, added, QStringLiteral("pw"), QStringLiteral("pw"));
    }
    case Act::Delete:
        return admins.remove(op, target);
    case Act::Password:
        return admins.changePassword(op, target, QStringLiteral("new"), QStringLiteral("new"));
    }
    return {};
}

class AdministratorsTest : public ::testing::Test {
protected:
    // Must stay declared before `admins`, which is built from data.db(); members are constructed
    // in declaration order.
    AdminData data;
    Administrators admins{data.db()};

    Outcome act(LoginState& op, const QString& target, Act a) { return perform(admins, op, target, a); }
};

TEST_F(AdministratorsTest, RoleMatrix)
{
    // The two refusals of a second super user differ by one character: giving the type to another
    // row has "!" before the comma, taking it for oneself has not. The super user may step down or
    // delete his own row, so a table without a super user is a legal state.
    const MatrixCase cases[] = {
        {"super edits own", "001", "001", Act::EditName, u"修改成功!"},
        {"super edits other", "001", "002", Act::EditName, u"修改成功!"},
        {"super makes other super", "001", "002", Act::EditTypeSuper, u"系统中只能有一个超级用户!,请重新选择用户类型!"},
        {"super steps down", "001", "001", Act::EditTypeOrdinary, u"修改成功!"},
        {"super adds", "001", "", Act::Add, u"录入成功!"},
        {"super deletes other", "001", "002", Act::Delete, u"该记录删除成功!"},
        {"super deletes own", "001", "001", Act::Delete, u"该记录删除成功!"},
        {"super sets other's password", "001", "003", Act::Password, u"密码更改成功!"},
        {"ordinary edits own", "002", "002", Act::EditName, u"修改成功!"},
        {"ordinary edits other", "002", "003", Act::EditName, u"普通用户只能更改自己的资料!请点重新选择用户!"},
        {"ordinary types other", "002", "003", Act::EditTypeOrdinary, u"普通用户只能更改自己的资料!请点重新选择用户!"},
        {"ordinary takes super while one exists", "002", "002", Act::EditTypeSuper,
         u"系统中只能有一个超级用户,请重新选择用户类型!"},
        {"ordinary adds", "002", "", Act::Add, u"普通用户没有增加管理员的权限!"},
        {"ordinary deletes own", "002", "002", Act::Delete, u"普通用户没有删除管理员的权限!"},
        {"ordinary deletes other", "002", "003", Act::Delete, u"普通用户没有删除管理员的权限!"},
        {"ordinary sets own password", "002", "002", Act::Password, u"密码更改成功!"},
        {"ordinary sets other's password", "002", "003", Act::Password, u"你无权更改该管理员的密码!"},
    };
    for (const MatrixCase& c : cases) {
        // Cases that succeed write to the table, so each one gets its own data. After "super steps
        // down" on shared data, 001 would be an ordinary user for the cases that follow.
        AdminData fresh;
        Administrators a(fresh.db());
        LoginState op = fresh.as(QString::fromLatin1(c.op));
        const QByteArray before = fresh.bytes(QStringLiteral("gly.dbf"));
        const Outcome o = perform(a, op, QString::fromLatin1(c.target), c.act);
        EXPECT_EQ(o.message, QString::fromUtf16(c.message)) << c.what;
        // The expected refusal is read off the message: "修改成功!" ends in "成功!" and gives false,
        // "普通用户没有增加管理员的权限!" does not and gives true. A new success text must keep that ending.
        const bool refused = !QString::fromUtf16(c.message).endsWith(QStringLiteral("成功!"));
        EXPECT_EQ(o.refused, refused) << c.what;
        if (refused) {
            // A refusal has to leave the file identical byte for byte, which also catches a
            // rewrite with equal values.
            EXPECT_EQ(fresh.bytes(QStringLiteral("gly.dbf")), before) << c.what;
        }
    }
}

// The change is reported as a success although the new name and the cleared flags are dropped
// without a message, so the stored row has to be read back to see what was kept.
TEST_F(AdministratorsTest, AnOrdinaryUserChangesOnlyHisType)
{
    LoginState op = data.as(QStringLiteral("002"));
    ASSERT_FALSE(act(op, QStringLiteral("002"), Act::EditName).refused);
    const Administrator after = admins.read(*admins.find(QStringLiteral("002")));
    EXPECT_EQ(after.name, QStringLiteral("李四"));
    // perform() sent this flag as false; it is still true because the stored flags win over those
    // handed in.
    EXPECT_TRUE(after.flags[15]);
}

// The type can change hands only in this order: 001 gives it up, then 002 takes it. Each change
// also updates the LoginState passed in, since both operators edit their own row.
TEST_F(AdministratorsTest, AnOrdinaryUserTakesTheTypeOnceTheSuperUserSteppedDown)
{
    LoginState super = data.as(QStringLiteral("001"));
    ASSERT_FALSE(act(super, QStringLiteral("001"), Act::EditTypeOrdinary).refused);
    EXPECT_EQ(super.yhlx, Administrators::kOrdinary);
    LoginState op = data.as(QStringLiteral("002"));
    ASSERT_EQ(act(op, QStringLiteral("002"), Act::EditTypeSuper).message, QStringLiteral("修改成功!"));
    EXPECT_EQ(op.yhlx, Administrators::kSuper);
    // The values come in file order, 001, 002, 003, so the super type has moved from the first row
    // to the second.
    EXPECT_EQ(data.onDisk(QStringLiteral("gly.dbf"), u"用户类型"),
              QStringList({Administrators::kOrdinary, Administrators::kSuper, Administrators::kOrdinary}));
}

TEST_F(AdministratorsTest, ChangingTheOwnRowRefreshesTheLoginStateAtOnce)
{
    LoginState op = data.as(QStringLiteral("001"));
    Administrator own = admins.read(*admins.find(QStringLiteral("001")));
    // The flags count from zero, so index 15 is the sixteenth flag, "flag16" on the screen, and it
    // feeds `tjhz` in the login state.
    own.flags[15] = false; // 统计汇总
    own.name = QStringLiteral("张老三");
    ASSERT_FALSE(admins.change(op, own).refused);
    EXPECT_FALSE(op.tjhz);
    EXPECT_TRUE(op.xtcs);
    EXPECT_EQ(op.gly, QStringLiteral("张老三"));

    Administrator other = admins.read(*admins.find(QStringLiteral("002")));
    // Clearing all flags of 002 would turn op.xtcs false if change() copied whichever row it saved
    // into the login state.
    other.flags.fill(false);
    ASSERT_FALSE(admins.change(op, other).refused);
    EXPECT_TRUE(op.xtcs); // another row's flags are not the operator's
}

TEST_F(AdministratorsTest, AnEmptyNameIsRefused)
{
    LoginState op = data.as(QStringLiteral("001"));
    const QByteArray before = data.bytes(QStringLiteral("gly.dbf"));
    Administrator own = admins.read(*admins.find(QStringLiteral("001")));
    // Blanks alone count as empty, so the name must be trimmed before it is tested.
    own.name = QStringLiteral("   ");
    const Outcome o = admins.change(op, own);
    EXPECT_TRUE(o.refused);
    EXPECT_EQ(o.message, QStringLiteral("管理员姓名不能为空!"));
    EXPECT_EQ(o.box, Administrators::NameBox);
    EXPECT_EQ(data.bytes(QStringLiteral("gly.dbf")), before);
}

TEST_F(AdministratorsTest, NumberingTakesTheGreatestPlusOneAndStopsAt999)
{
    LoginState op = data.as(QStringLiteral("001"));
    EXPECT_EQ(admins.nextNumber(), QStringLiteral("004"));
    ASSERT_FALSE(admins.remove(op, QStringLiteral("001")).refused);
    // With 001 gone the greatest number is still 003, so the next stays 004; a gap lower down is
    // not filled.
    EXPECT_EQ(admins.nextNumber(), QStringLiteral("004"));

    // Only the login state is made super here, the row of 002 stays ordinary. That is enough to
    // pass the role check in add() and reach the number check behind it.
    LoginState newSuper = data.as(QStringLiteral("002"));
    newSuper.yhlx = Administrators::kSuper;
    Row r = admins.table().read(*admins.find(QStringLiteral("003")));
    r[std::size_t(admins.table().field(u"管理员编号"))] = QStringLiteral("999");
    {
        // Writes 999 straight through the table, as change() is not the way to alter a number. The
        // inner scope ends the unit of work before the numbers are read again.
        UnitOfWork u(data.db());
        u.update(admins.table(), *admins.find(QStringLiteral("003")), r);
        u.commit();
    }
    // 999 plus one no longer fits the three digits, so there is no next number, and add() below
    // turns that into a refusal.
    EXPECT_EQ(admins.nextNumber(), std::nullopt);
    const QByteArray before = data.bytes(QStringLiteral("gly.dbf"));
    Administrator added{{}, QStringLiteral("赵六"), {}, {}};
    const Outcome o = admins.add(newSuper, added, QStringLiteral("pw"), QStringLiteral("pw"));
    EXPECT_TRUE(o.refused);
    EXPECT_EQ(o.message, QStringLiteral("管理员编号已用到最大的999,不能再增加管理员!"));
    EXPECT_EQ(data.bytes(QStringLiteral("gly.dbf")), before);
}

TEST_F(AdministratorsTest, PasswordsAreStoredOnlyInProtectedForm)
{
    LoginState op = data.as(QStringLiteral("001"));
    Administrator added{{}, QStringLiteral("赵六"), Administrators::kSuper, {}};
    // The blanks around the first entry do not count: " secret " and "secret" agree, and "secret"
    // is what the stored form matches below.
    ASSERT_FALSE(admins.add(op, added, QStringLiteral(" secret "), QStringLiteral("secret")).refused);
    // add() writes the assigned number and the type it really stored back into the caller's
    // object.
    EXPECT_EQ(added.number, QStringLiteral("004"));
    EXPECT_EQ(added.type, Administrators::kOrdinary); // a new administrator is never the super user
    ASSERT_FALSE(
        admins.changePassword(op, QStringLiteral("002"), QStringLiteral("neu"), QStringLiteral("neu")).refused);
    const QStringList stored = data.onDisk(QStringLiteral("gly.dbf"), u"密码");
    // The indexes are file positions: 1 is 002, whose password was changed, and 3 is the appended
    // 004.
    for (const auto& [row, typed] : {std::pair{1, "neu"}, std::pair{3, "secret"}}) {
        EXPECT_TRUE(password::isProtected(stored[row]));
        EXPECT_TRUE(password::matches(QString::fromLatin1(typed), stored[row]));
        EXPECT_FALSE(stored[row].contains(QString::fromLatin1(typed)));
    }
    EXPECT_FALSE(password::matches(QStringLiteral("o2"), stored[1]));
}

TEST_F(AdministratorsTest, AMistypedOrMissingPasswordIsRefusedWithNothingWritten)
{
    LoginState op = data.as(QStringLiteral("001"));
    // One snapshot serves both tables of cases. As no case may write, they can share the data, and
    // a single write by any of them shows up in the last comparison.
    const QByteArray before = data.bytes(QStringLiteral("gly.dbf"));
    const struct {
        const char* password;
        const char* confirmation;
        const char16_t* message;
    } adds[] = {
        {"", "", u"管理员密码不能为空!"},
        {"abc", "abd", u"两次输入的密码不一致,请重新输入!"},
    };
    for (const auto& c : adds) {
        Administrator added{{}, QStringLiteral("赵六"), {}, {}};
        EXPECT_EQ(admins.add(op, added, QString::fromLatin1(c.password), QString::fromLatin1(c.confirmation)).message,
                  QString::fromUtf16(c.message));
    }
    // These entries are char16_t because one is Chinese. "新密码" is refused even when confirmed
    // correctly: it is the hint text of the password box on the screen, not a password.
    const struct {
        const char16_t* password;
        const char16_t* confirmation;
        const char16_t* message;
    } changes[] = {
        {u"", u"", u"你输入的新密码无效,请重新输入!"},
        {u"新密码", u"新密码", u"你输入的新密码无效,请重新输入!"},
        {u"abc", u"abd", u"两次输入的新密码不一致,请重新输入!"},
    };
    for (const auto& c : changes)
        EXPECT_EQ(admins
                      .changePassword(op, QStringLiteral("002"), QString::fromUtf16(c.password),
                                      QString::fromUtf16(c.confirmation))
                      .message,
                  QString::fromUtf16(c.message));
    EXPECT_EQ(data.bytes(QStringLiteral("gly.dbf")), before);
}

} // namespace
} // namespace tv::test
