/*
 * Checks the setup input, proposes a community number and writes the first rows. The screen is
 * expected to pass an Input through check() before write(), which tests nothing itself. Both trim
 * the names, so what check() accepts as filled is not stored as blank.
 */
#include "firstrun.h"
#include "session/password.h"

#include "store/keys.h"
#include "store/schema.h"
#include "store/unitofwork.h"

namespace tv::firstrun {

// The four required boxes come first, in table order, then the comparison of the passwords, then
// community and number. Values of spaces alone count as empty.
std::optional<Refusal> check(const Input& in)
{
    const struct {
        const QString& value;
        const char16_t* message;
        Box box;
    } required[] = {
        {in.organization, u"单位名称不能为空,请重新输入!", Box::Organization},
        {in.administrator, u"用户姓名不能为空,请重新输入!", Box::Administrator},
        {in.password, u"密码不能为空,请重新输入!", Box::Password},
        {in.passwordAgain, u"重输密码不能为空,请重新输入!", Box::PasswordAgain},
    };
    for (const auto& r : required)
        if (r.value.trimmed().isEmpty())
            return Refusal{{QString::fromUtf16(r.message), r.box}};
    // The one refusal that sets clearPasswords; the others leave what was typed.
    if (in.password.trimmed() != in.passwordAgain.trimmed())
        return Refusal{{QStringLiteral("两次输入的密码不一至,请重新输入!"), Box::Password}, true};
    if (in.community.trimmed().isEmpty())
        return Refusal{{QStringLiteral("小区名不能为空,请重新输入!"), Box::Community}};
    if (in.number.trimmed().isEmpty())
        return Refusal{{QStringLiteral("小区号不能为空,请重新输入!"), Box::Number}};
    return std::nullopt;
}

// With "02" and "05" taken the answer is "01"; with "01" and "05" it is "06". An empty result is
// later refused by check() as a missing number.
QString communityNumber(Database& db)
{
    const Table& xq = db.table(QStringLiteral("xq"));
    const int f = xq.field(u"小区号");
    QStringList taken;
    xq.scan([&](const RecordView& r) { taken << r.text(f); });
    if (!taken.contains(QStringLiteral("01")))
        return QStringLiteral("01");
    return keys::nextNumber(taken, 2).value_or(QString());
}

void write(Database& db, const Input& in)
{
    Table& dw = db.table(QStringLiteral("dw"));
    Table& xq = db.table(QStringLiteral("xq"));
    Table& gly = db.table(QStringLiteral("gly"));

    Row org = dw.blankRow();
    org[dw.field(u"单位名称")] = in.organization.trimmed();

    Row community = xq.blankRow();
    community[xq.field(u"小区号")] = in.number.trimmed();
    community[xq.field(u"小区名")] = in.community.trimmed();
    community[xq.field(u"小区地址")] = QStringLiteral(" ");
    for (const char16_t* count : {u"楼宇数量", u"房屋数量", u"住户数量", u"房屋空置数"})
        community[xq.field(count)] = Decimal::integer(0);
    community[xq.field(u"备注")] = QStringLiteral(" ");

    const QString protectedPassword = password::protect(in.password);
    // Must stay ahead of the lookup of 密码 and of blankRow(), so that both see gly as this call
    // leaves it.
    password::fitField(db, gly, protectedPassword);
    const int fPassword = gly.field(u"密码");
    Row admin = gly.blankRow();
    admin[gly.field(u"管理员编号")] = QStringLiteral("001");
    admin[gly.field(u"管理员")] = in.administrator.trimmed();
    admin[fPassword] = protectedPassword;
    admin[gly.field(u"用户类型")] = QStringLiteral("超级用户");
    for (const QString& flag : schema::permissionFields())
        admin[gly.field(flag)] = true;

    // The three rows are complete before the unit of work opens, so a failure while building them
    // leaves nothing half appended.
    UnitOfWork u(db);
    u.append(dw, org);
    u.append(xq, community);
    u.append(gly, admin);
    u.commit();
}

} // namespace tv::firstrun
