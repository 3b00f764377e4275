/*
 * Decides whether a login attempt succeeds, keeping the auto-login credential and the attempt
 * counter between presses. The constructor reads the settings row; confirm() then checks the
 * attempt, looks for a matching administrator row, brings plain passwords into the protected form
 * and fills the login state. While a credential is kept it takes the place of the typed password.
 * A try that gets as far as a match or a wrong password clears it, so the next one depends on
 * typing.
 */
#include "loginlogic.h"
#include "session/password.h"

#include "store/schema.h"
#include "store/unitofwork.h"

namespace tv::login {

namespace {

const QString kGly = QStringLiteral("gly");
const QString kXq = QStringLiteral("xq");
const QString kConfig = QStringLiteral("config");

// Collects one field from each row the scan visits, in scan order; duplicates and empty texts stay
// in the list.
QStringList column(Database& db, const QString& table, QStringView field)
{
    const Table& t = db.table(table);
    const int f = t.field(field);
    QStringList out;
    t.scan([&](const RecordView& r) { out << r.text(f); });
    return out;
}

Outcome refused(const QString& text, Box focus)
{
    return {Outcome::Kind::Refused, MessageBox{text, QStringLiteral("输入验证"), MessageBox::Icon::Warning}, focus};
}

} // namespace

Gate::Gate(Database& db) : db_(db)
{
    const auto row = settingsRow();
    if (!row)
        return;
    const Table& config = db_.table(kConfig);
    const RecordView r = config.at(*row);
    // With auto-login off, no names and no credential are kept, so the operator has to choose and
    // type.
    if (!r.logical(config.field(u"自动登陆")))
        return;
    tzddl_ = true;
    autoLogin_ = AutoLogin{r.text(config.field(u"小区名")), r.text(config.field(u"用户名"))};
    credential_ = r.text(config.field(u"密码"));
}

QStringList Gate::communities() const { return column(db_, kXq, u"小区名"); }
QStringList Gate::administrators() const { return column(db_, kGly, u"管理员"); }

void Gate::dropCredential() { credential_.clear(); }

// The first record the scan yields counts as the settings row and later ones are ignored. The
// result is empty when there is none.
std::optional<std::uint32_t> Gate::settingsRow() const
{
    std::optional<std::uint32_t> row;
    db_.table(kConfig).scan([&](const RecordView& r) {
        if (!row)
            row = r.recno();
    });
    return row;
}

// A row with the right name but another password does not end the search, so of several
// administrators with one name the first whose password also fits is taken. The stored text goes
// back with the record number for storeProtected().
std::optional<Gate::Match> Gate::findAdministrator(const QString& name, const QString& typed) const
{
    const Table& gly = db_.table(kGly);
    const int fName = gly.field(u"管理员"), fPassword = gly.field(u"密码");
    const bool byCredential = credentialKept();
    std::optional<Match> found;
    gly.scan([&](const RecordView& r) {
        if (found || r.text(fName) != name)
            return;
        const QString stored = r.text(fPassword);
        // A kept credential may equal the stored text as it stands, both protected or both plain.
        // A plain credential is also tried against a protected stored password through matches().
        // A protected credential counts only when it is identical.
        const bool ok = byCredential ? stored == credential_ || (!password::isProtected(credential_) &&
                                                                 password::matches(credential_, stored))
                                     : password::matches(typed, stored);
        if (ok)
            found = Match{r.recno(), stored};
    });
    return found;
}

// Leaves the administrator row and a kept credential's settings row with the same protected text,
// so that the next auto-login matches by simple comparison. If the administrator row is plain,
// `given` is protected once and used for both; if only the credential is plain, the stored form is
// copied to the settings row.
void Gate::storeProtected(const Match& m, const QString& given)
{
    const bool glyPlain = !password::isProtected(m.stored);
    const bool credentialPlain = credentialKept() && !password::isProtected(credential_);
    if (!glyPlain && !credentialPlain)
        return;
    const QString value = glyPlain ? password::protect(given) : m.stored;
    Table& gly = db_.table(kGly);
    Table& config = db_.table(kConfig);
    if (glyPlain)
        password::fitField(db_, gly, value);
    if (credentialPlain)
        password::fitField(db_, config, value);
    // One unit of work covers both rows, so they change with a single commit.
    UnitOfWork u(db_);
    if (glyPlain)
        u.set(gly, m.recno, gly.field(u"密码"), value);
    if (credentialPlain)
        u.set(config, *settingsRow(), config.field(u"密码"), value);
    u.commit();
}

void Gate::fill(LoginState& s, std::uint32_t glyRow, const QString& community) const
{
    const Table& gly = db_.table(kGly);
    const RecordView a = gly.at(glyRow);
    s.gly = a.text(gly.field(u"管理员"));
    s.glybh = a.text(gly.field(u"管理员编号"));
    s.yhlx = a.text(gly.field(u"用户类型"));
    const QStringList& flags = schema::permissionFields();
    // The names in permissionFields() and the targets of flag(i) are paired by index, so both must
    // keep the same order. A flag whose column is missing from the table gets field number -1 and
    // stays false.
    for (int i = 0; i < LoginState::kFlagCount; ++i) {
        const int f = gly.fieldOrMinus1(flags[i]);
        *s.flag(i) = f >= 0 && a.logical(f);
    }

    const Table& xq = db_.table(kXq);
    const int fNumber = xq.field(u"小区号"), fName = xq.field(u"小区名");
    bool found = false;
    xq.scan([&](const RecordView& r) {
        if (found || r.text(fName) != community)
            return;
        found = true;
        s.xqm = r.text(fName);
        s.xqh = r.text(fNumber);
    });

    if (const auto row = settingsRow()) {
        const Table& config = db_.table(kConfig);
        const RecordView c = config.at(*row);
        s.dyts = int(c.number(config.field(u"打印条数")).unitsAt(0));
        s.dybt = c.text(config.field(u"收费单标题"));
        s.sfdzx = c.text(config.field(u"收费单纸型"));
    }
}

// Clears the switch, the name and the password in one commit; the community name stays in the row.
// Without a settings row there is nothing to do.
void Gate::switchOffAutoLogin()
{
    Table& config = db_.table(kConfig);
    const auto row = settingsRow();
    if (!row)
        return;
    UnitOfWork u(db_);
    u.set(config, *row, config.field(u"自动登陆"), false);
    u.set(config, *row, config.field(u"用户名"), QString());
    u.set(config, *row, config.field(u"密码"), QString());
    u.commit();
}

Outcome Gate::confirm(const Attempt& attempt, LoginState& state)
{
    const QString community = attempt.community.trimmed();
    const QString name = attempt.administrator.trimmed();
    // The refusals down to the password check do not count as tries: n_, the credential and
    // `state` stay as they are.
    if (community.isEmpty())
        return refused(QStringLiteral("小区错误!请重新输入或选择!"), Box::Community);
    if (name.isEmpty())
        return refused(QStringLiteral("用户名错误!请重新输入或选择!"), Box::Administrator);
    if (!credentialKept() && attempt.typed.trimmed().isEmpty())
        return refused(QStringLiteral("密码不能为空!"), Box::Password);
    // n_ starts at 1 and grows with each wrong password. After three wrong ones it is 4, so the
    // fourth complete attempt ends here without its password being compared.
    if (n_ > 3)
        return {Outcome::Kind::IllegalUser, MessageBox{QStringLiteral("非法用户,系统将退出!"),
                                                       QStringLiteral("非法用户"), MessageBox::Icon::Warning}};

    if (const auto match = findAdministrator(name, attempt.typed)) {
        // Runs before `state` is touched, so a StoreError leaves the caller's state alone, and
        // before the credential is cleared, because it still reads it.
        storeProtected(*match, credentialKept() ? credential_ : attempt.typed);
        LoginState s;
        fill(s, match->recno, community);
        state = s;
        credential_.clear();
        return {Outcome::Kind::LoggedIn};
    }

    // Taken before n_ is raised. tzddl_ stays set for the life of the gate, so the test for 1
    // limits the switch-off to the first wrong password.
    const bool autoLoginFailed = tzddl_ && n_ == 1;
    ++n_;
    credential_.clear(); // the box is emptied: a hand try follows
    if (autoLoginFailed)
        switchOffAutoLogin();
    return {Outcome::Kind::WrongPassword,
            MessageBox{QStringLiteral("密码错误,请重新输入!"), QStringLiteral("身份验证"), MessageBox::Icon::Warning}};
}

} // namespace tv::login
