/*
 * Lists, searches, adds, changes and removes the administrators stored in the table gly, and
 * decides what the logged-in operator may do to them. Each changing method first asks its
 * refuses... check, then validates what was typed, and only then writes, so a refusal leaves the
 * table untouched. Field positions are looked up once in the constructor and shared by all
 * methods. When operators change their own record, the session's LoginState is reloaded from the
 * stored row.
 */
#include "administrators.h"

#include "session/password.h"
#include "store/keys.h"
#include "store/schema.h"
#include "store/unitofwork.h"
#include "ui/rowremoval.h"
#include "ui/rowselection.h"

namespace tv {

const QString Administrators::kSuper = QStringLiteral("超级用户");
const QString Administrators::kOrdinary = QStringLiteral("普通用户");

namespace {

// The placeholder the new-password box shows before anything is typed.
const QString kNewPasswordHint = QStringLiteral("新密码");

// Whatever is not exactly kSuper counts as ordinary, so an empty or unknown type gets the lesser
// rights.
bool ordinary(const LoginState& op) { return op.yhlx != Administrators::kSuper; }

} // namespace

// The positions are read from t_, so the class must declare t_ before them: members are
// initialised in declaration order, not in the order written here.
Administrators::Administrators(Database& db)
    : db_(db), t_(db.table(QStringLiteral("gly"))), number_(t_.field(u"管理员编号")), name_(t_.field(u"管理员")),
      password_(t_.field(u"密码")), type_(t_.field(u"用户类型"))
{
    // flags_[i], Administrator::flags[i] and LoginState::flag(i) must all mean the same
    // permission; read() and copyInto() match them by index alone.
    for (int i = 0; i < LoginState::kFlagCount; ++i)
        flags_[std::size_t(i)] = t_.field(schema::permissionFields()[i]);
}

std::vector<std::uint32_t> Administrators::all() const { return sortedRows(t_, {number_}); }

std::vector<std::uint32_t> Administrators::search(const Conditions& c) const
{
    const std::vector<TextCondition> conditions{{number_, c.number}, {name_, c.name}, {type_, c.type}};
    return sortedRows(t_, {number_}, [&](const RecordView& r) { return allMatch(conditions, r); });
}

Administrator Administrators::read(std::uint32_t recno) const
{
    const RecordView r = t_.at(recno);
    Administrator a{r.text(number_), r.text(name_), r.text(type_), {}};
    for (std::size_t i = 0; i < a.flags.size(); ++i)
        a.flags[i] = r.logical(flags_[i]);
    return a;
}

// The number is trimmed before the lookup; an empty result means that no row has it, and callers
// must test for that.
std::optional<std::uint32_t> Administrators::find(const QString& number) const
{
    return t_.index({u"管理员编号"}).first({number.trimmed()});
}

// Collects the numbers in use and asks for the next one of width 3. An empty result means none is
// left, which add() reports as 999 being reached.
std::optional<QString> Administrators::nextNumber() const
{
    QStringList numbers;
    t_.scan([&](const RecordView& r) { numbers << r.text(number_); });
    return keys::nextNumber(numbers, 3);
}

// As with the other refuses... checks, the result is the message to show, and nullopt means the
// action is allowed. Ordinary operators pass for their own number only.
std::optional<QString> Administrators::refusesEdit(const LoginState& op, const QString& number)
{
    if (ordinary(op) && number.trimmed() != op.glybh)
        return QStringLiteral("普通用户只能更改自己的资料!请点重新选择用户!");
    return std::nullopt;
}

std::optional<QString> Administrators::refusesAdd(const LoginState& op)
{
    if (ordinary(op))
        return QStringLiteral("普通用户没有增加管理员的权限!");
    return std::nullopt;
}

std::optional<QString> Administrators::refusesDelete(const LoginState& op)
{
    if (ordinary(op))
        return QStringLiteral("普通用户没有删除管理员的权限!");
    return std::nullopt;
}

std::optional<QString> Administrators::refusesPasswordChange(const LoginState& op, const QString& number)
{
    if (ordinary(op) && number.trimmed() != op.glybh)
        return QStringLiteral("你无权更改该管理员的密码!");
    return std::nullopt;
}

bool Administrators::otherSuperExists(const QString& number) const
{
    bool found = false;
    t_.scan([&](const RecordView& r) { found = found || (r.text(type_) == kSuper && r.text(number_) != number); });
    return found;
}

// Overwrites the session's name, number, type and flags with the stored row, so it must run after
// a change is committed.
void Administrators::copyInto(LoginState& op, std::uint32_t recno) const
{
    const Administrator a = read(recno);
    op.gly = a.name;
    op.glybh = a.number;
    op.yhlx = a.type;
    for (int i = 0; i < LoginState::kFlagCount; ++i)
        *op.flag(i) = a.flags[std::size_t(i)];
}

// The type is checked before the row is looked up. An ordinary operator may become kSuper only
// while no other row holds that type: with 001 as super, 002 choosing it is refused. A super
// operator may keep the type on his own record but not give it to another.
Outcome Administrators::change(LoginState& op, const Administrator& a)
{
    const QString number = a.number.trimmed();
    if (auto r = refusesEdit(op, number))
        return Outcome::refuse(*r);
    const QString type = a.type.trimmed();
    if (type != kSuper && type != kOrdinary)
        return Outcome::refuse(QStringLiteral("管理员类型不能为空!"), TypeBox);
    const bool own = number == op.glybh;
    if (type == kSuper && ordinary(op) && otherSuperExists(number))
        return Outcome::refuse(QStringLiteral("系统中只能有一个超级用户,请重新选择用户类型!"), TypeBox);
    if (type == kSuper && !ordinary(op) && !own)
        return Outcome::refuse(QStringLiteral("系统中只能有一个超级用户!,请重新选择用户类型!"), TypeBox);
    const auto recno = find(number);
    if (!recno)
        return Outcome::done(QStringLiteral("该记录没有找到!"));
    // An ordinary user may change his type only: his name and flags stay as stored.
    Administrator stored = read(*recno);
    if (!ordinary(op)) {
        if (a.name.trimmed().isEmpty())
            return Outcome::refuse(QStringLiteral("管理员姓名不能为空!"), NameBox);
        stored.name = a.name.trimmed();
        stored.flags = a.flags;
    }
    // Starts from the complete stored row, so fields not set below, such as the password, are
    // written back unchanged.
    Row row = t_.read(*recno);
    row[std::size_t(name_)] = stored.name;
    row[std::size_t(type_)] = type;
    for (std::size_t i = 0; i < stored.flags.size(); ++i)
        row[std::size_t(flags_[i])] = stored.flags[i];
    UnitOfWork u(db_);
    u.update(t_, *recno, row);
    u.commit();
    if (own)
        copyInto(op, *recno);
    return Outcome::done(QStringLiteral("修改成功!"));
}

// The new administrator is stored as kOrdinary whatever a.type says. The caller's a receives its
// number and type only after the commit, so a refusal leaves it as it was.
Outcome Administrators::add(const LoginState& op, Administrator& a, const QString& password,
                            const QString& confirmation)
{
    if (auto r = refusesAdd(op))
        return Outcome::refuse(*r);
    if (a.name.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("管理员姓名不能为空!"), NameBox);
    if (password.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("管理员密码不能为空!"), PasswordBox);
    if (password.trimmed() != confirmation.trimmed())
        return Outcome::refuse(QStringLiteral("两次输入的密码不一致,请重新输入!"), PasswordBox);
    const auto number = nextNumber();
    if (!number)
        return Outcome::refuse(QStringLiteral("管理员编号已用到最大的999,不能再增加管理员!"));
    const QString protectedForm = password::protect(password);
    // Given the protected form, not the typed text, because that is what the field has to hold;
    // done before the row is built.
    password::fitField(db_, t_, protectedForm);
    Row row = t_.blankRow();
    row[std::size_t(number_)] = *number;
    row[std::size_t(name_)] = a.name.trimmed();
    row[std::size_t(password_)] = protectedForm;
    row[std::size_t(type_)] = kOrdinary;
    for (std::size_t i = 0; i < a.flags.size(); ++i)
        row[std::size_t(flags_[i])] = a.flags[i];
    UnitOfWork u(db_);
    const std::uint32_t recno = u.append(t_, row);
    u.commit();
    a.number = *number;
    a.type = kOrdinary;
    return Outcome::done(QStringLiteral("录入成功!"), recno);
}

Outcome Administrators::remove(const LoginState& op, const QString& number)
{
    if (auto r = refusesDelete(op))
        return Outcome::refuse(*r);
    // The result of find() is passed on untested, so an unknown number is left to removeKeepingOne
    // to answer.
    return removeKeepingOne(db_, t_, find(number));
}

Outcome Administrators::changePassword(const LoginState& op, const QString& number, const QString& password,
                                       const QString& confirmation)
{
    if (auto r = refusesPasswordChange(op, number))
        return Outcome::refuse(*r);
    const QString typed = password.trimmed();
    // An untouched box still holds the hint text, so that text is refused like an empty entry and
    // cannot serve as a new password here.
    if (typed.isEmpty() || typed == kNewPasswordHint)
        return Outcome::refuse(QStringLiteral("你输入的新密码无效,请重新输入!"), NewPasswordBox);
    if (typed != confirmation.trimmed())
        return Outcome::refuse(QStringLiteral("两次输入的新密码不一致,请重新输入!"), NewPasswordBox);
    const auto recno = find(number);
    if (!recno)
        return Outcome::done(QStringLiteral("没有找到该用户!"));
    const QString protectedForm = password::protect(typed);
    password::fitField(db_, t_, protectedForm);
    UnitOfWork u(db_);
    // Sets the one field, so name, type and flags need not be read first as in change().
    u.set(t_, *recno, password_, protectedForm);
    u.commit();
    return Outcome::done(QStringLiteral("密码更改成功!"));
}

} // namespace tv
