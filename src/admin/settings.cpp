/*
 * Reads and stores the program's basic settings, which live in the first row of config. read()
 * fills a form, and save() checks it, writes it back in one unit of work and copies the receipt
 * settings into the running login. A newly typed auto-login password passes through credentialFor,
 * which may also ask for the matching administrator's row to be upgraded. Stepping the background
 * picture is a small write of its own.
 */
#include "settings.h"

#include "session/displaysettings.h"
#include "session/loginstate.h"
#include "session/password.h"
#include "store/decimal.h"
#include "store/io.h"
#include "store/unitofwork.h"

namespace tv {

Settings::Settings(Database& db) : db_(db), t_(db.table(QStringLiteral("config"))) {}

// The first record the scan meets is the settings row; later ones are passed over. Empty when the
// table has no records, which each caller has to handle.
std::optional<std::uint32_t> Settings::row() const
{
    std::optional<std::uint32_t> first;
    t_.scan([&](const RecordView& r) {
        if (!first)
            first = r.recno();
    });
    return first;
}

SettingsForm Settings::read() const
{
    SettingsForm f;
    const auto recno = row();
    if (!recno)
        return f;
    const RecordView r = t_.at(*recno);
    f.autoLogin = r.logical(t_.field(u"自动登陆"));
    // The stored password is not read, only marked as kept; save() then leaves the 密码 field alone.
    if (f.autoLogin) {
        f.userName = r.text(t_.field(u"用户名"));
        f.community = r.text(t_.field(u"小区名"));
        f.credentialKept = true;
    }
    f.checkResolution = r.logical(t_.field(u"检测分辩率"));
    f.rotateBackground = r.logical(t_.field(u"自动背景"));
    f.lines = r.number(t_.field(u"打印条数")).toString();
    f.title = r.text(t_.field(u"收费单标题"));
    f.paper = r.text(t_.field(u"收费单纸型"));
    return f;
}

QString Settings::credentialFor(const QString& name, const QString& typed, std::optional<std::uint32_t>& upgradeRow,
                                QString& upgradeValue) const
{
    const Table& gly = db_.table(QStringLiteral("gly"));
    const int fName = gly.field(u"管理员"), fPassword = gly.field(u"密码");
    std::optional<std::uint32_t> first;
    gly.scan([&](const RecordView& r) {
        if (!first && r.text(fName) == name)
            first = r.recno();
    });
    // An unknown name is not an error here: the typed password is protected as it stands.
    if (!first)
        return password::protect(typed);
    const QString stored = gly.at(*first).text(fPassword);
    if (const auto like = password::protectLike(typed, stored))
        return *like;
    // A row still holding its password as typed: the right password upgrades it, as the login
    // does, and auto-login then presents that protected value.
    const QString fresh = password::protect(typed);
    // The row and value go back to the caller, which writes them. The same `fresh` is returned as
    // the credential, so config and gly end up holding the same value.
    if (password::matches(typed, stored)) {
        upgradeRow = first;
        upgradeValue = fresh;
    }
    return fresh;
}

Outcome Settings::save(const SettingsForm& f, LoginState& login)
{
    if (f.autoLogin) {
        if (f.community.trimmed().isEmpty())
            return Outcome::refuse(QStringLiteral("请输入自动登陆小区名!"), CommunityBox);
        if (f.userName.trimmed().isEmpty())
            return Outcome::refuse(QStringLiteral("请输入自动登陆用户名!"), UserNameBox);
        if (!f.credentialKept && f.typedPassword.trimmed().isEmpty())
            return Outcome::refuse(QStringLiteral("请输入自动登陆密码!"), PasswordBox);
    }
    const QString title = f.title.trimmed();
    const QString paper = f.paper.trimmed();
    const Decimal lines = Decimal::parseText(f.lines.trimmed()).value_or(Decimal());
    if (const auto recno = row()) {
        Table& gly = db_.table(QStringLiteral("gly"));
        std::optional<std::uint32_t> upgradeRow;
        QString upgradeValue, credential;
        // Only a newly typed password needs a credential. It is worked out and fitted to its
        // fields before the unit of work opens.
        if (f.autoLogin && !f.credentialKept) {
            credential = credentialFor(f.userName.trimmed(), f.typedPassword.trimmed(), upgradeRow, upgradeValue);
            password::fitField(db_, t_, credential);
            if (upgradeRow)
                password::fitField(db_, gly, upgradeValue);
        }
        UnitOfWork u(db_);
        const auto set = [&](const char16_t* field, const Value& v) { u.set(t_, *recno, t_.field(field), v); };
        set(u"自动登陆", f.autoLogin);
        set(u"检测分辩率", f.checkResolution);
        set(u"自动背景", f.rotateBackground);
        set(u"打印条数", lines);
        set(u"收费单纸型", paper);
        set(u"收费单标题", title.isEmpty() ? QStringLiteral(".") : title);
        // With auto-login off, the stored name, community and password stay in the row untouched.
        if (f.autoLogin) {
            set(u"用户名", f.userName.trimmed());
            set(u"小区名", f.community.trimmed());
            if (!f.credentialKept)
                set(u"密码", credential);
        }
        // Part of the same unit as the settings, so the credential and the administrator's row
        // change together or not at all.
        if (upgradeRow)
            u.set(gly, *upgradeRow, gly.field(u"密码"), upgradeValue);
        u.commit();
    }
    // Set even when there is no settings row. An empty title is stored as "." above but stays
    // empty here.
    login.sfdzx = paper;
    login.dyts = int(lines.unitsAt(0));
    login.dybt = title;
    return Outcome::done(QStringLiteral("设置成功!"));
}

std::optional<QString> Settings::nextBackground()
{
    const auto recno = row();
    const int field = t_.field(u"背景");
    // The qualifier is needed: inside the class the plain name would find this method.
    const QString next = tv::nextBackground(recno ? t_.at(*recno).text(field) : QString());
    const QString picture = backgroundPicture(db_.programDir(), next);
    if (!io::exists(picture))
        return std::nullopt;
    // Without a settings row the picture is still returned, but the step is not remembered.
    if (recno) {
        UnitOfWork u(db_);
        u.set(t_, *recno, field, next);
        u.commit();
    }
    return picture;
}

} // namespace tv
