#pragma once
// Rows for login tests: administrators with a chosen stored password (protected or as an older
// installation kept it), communities, and the settings row.
#include "session/loginstate.h"
#include "session/password.h"
#include "store/schema.h"
#include "store/unitofwork.h"

#include <QString>

namespace tv::test {

// Flags as a 17-bit mask, bit i = the i-th permission flag of gly.
inline void addAdministrator(Database& db, const QString& number, const QString& name, const QString& stored,
                             unsigned flags = 0, const QString& type = QStringLiteral("普通用户"))
{
    Table& t = db.table("gly");
    Row r = t.blankRow();
    r[t.field(u"管理员编号")] = number;
    r[t.field(u"管理员")] = name;
    r[t.field(u"密码")] = stored;
    r[t.field(u"用户类型")] = type;
    for (int i = 0; i < LoginState::kFlagCount; ++i)
        r[t.field(schema::permissionFields()[i])] = bool(flags & (1u << i));
    UnitOfWork u(db);
    u.append(t, r);
    u.commit();
}

inline void addCommunity(Database& db, const QString& number, const QString& name,
                         const QString& address = QStringLiteral("幸福路1号"))
{
    Table& t = db.table("xq");
    Row r = t.blankRow();
    r[t.field(u"小区号")] = number;
    r[t.field(u"小区名")] = name;
    r[t.field(u"小区地址")] = address;
    UnitOfWork u(db);
    u.append(t, r);
    u.commit();
}

struct Settings {
    bool autoLogin = false;
    QString community;
    QString administrator;
    QString credential;
    int lines = 9;
    QString title = QStringLiteral("收款收据");
    QString paper = QStringLiteral("A4");
};

inline void setSettings(Database& db, const Settings& s)
{
    Table& t = db.table("config");
    Row r = t.blankRow();
    r[t.field(u"自动登陆")] = s.autoLogin;
    r[t.field(u"检测分辩率")] = false;
    r[t.field(u"用户名")] = s.administrator;
    r[t.field(u"密码")] = s.credential;
    r[t.field(u"小区名")] = s.community;
    r[t.field(u"背景")] = QStringLiteral("01");
    r[t.field(u"自动背景")] = false;
    r[t.field(u"打印条数")] = Decimal::integer(s.lines);
    r[t.field(u"收费单标题")] = s.title;
    r[t.field(u"收费单纸型")] = s.paper;
    UnitOfWork u(db);
    if (t.liveCount() == 0)
        u.append(t, r);
    else
        u.update(t, 0, r);
    u.commit();
}

// The 17 flag copies of a login state as a mask (bit i = flag i).
inline unsigned flagMask(LoginState& s)
{
    unsigned m = 0;
    for (int i = 0; i < LoginState::kFlagCount; ++i)
        m |= unsigned(*s.flag(i)) << i;
    return m;
}

constexpr unsigned kAllFlags = (1u << LoginState::kFlagCount) - 1;

} // namespace tv::test
