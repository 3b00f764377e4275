#pragma once
// A program directory for the administration tests: three administrators (001 the super user
// 张三 with password "s1", 002 李四 "o2" and 003 王五 "o3", ordinary users), one community,
// the settings row, and the yearly tables of 2026; and the context of an operator logged in
// as one of them.
#include "support/programdir.h"

#include "admin/administrators.h"
#include "platform/fakeplatform.h"
#include "session/appcontext.h"
#include "session/password.h"
#include "store/decimal.h"
#include "store/rollover.h"
#include "store/schema.h"
#include "store/unitofwork.h"

namespace tv::test {

class AdminData {
public:
    AdminData()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("data/2026"));
        for (const auto& t : schema::yearlyTables())
            Database::createTableFile(dir_.data(QStringLiteral("2026/") + t.name + QStringLiteral(".dbf")), t.fields,
                                      {});
        db_.setSearchPath({QStringLiteral("data"), yearly::yearDirName(QStringLiteral("2026"))});
        UnitOfWork u(db_);
        Table& gly = db_.table(QStringLiteral("gly"));
        const struct {
            const char* number;
            const char16_t* name;
            const char* password;
            bool super;
        } admins[] = {{"001", u"张三", "s1", true}, {"002", u"李四", "o2", false}, {"003", u"王五", "o3", false}};
        for (const auto& a : admins) {
            Row r = gly.blankRow();
            r[gly.field(u"管理员编号")] = QString::fromLatin1(a.number);
            r[gly.field(u"管理员")] = QString::fromUtf16(a.name);
            r[gly.field(u"密码")] = password::protect(QString::fromLatin1(a.password));
            r[gly.field(u"用户类型")] = a.super ? Administrators::kSuper : Administrators::kOrdinary;
            for (const QString& f : schema::permissionFields())
                r[gly.field(f)] = true;
            u.append(gly, r);
        }
        Table& xq = db_.table(QStringLiteral("xq"));
        Row c = xq.blankRow();
        c[xq.field(u"小区号")] = QStringLiteral("01");
        c[xq.field(u"小区名")] = QStringLiteral("阳光小区");
        u.append(xq, c);
        Table& config = db_.table(QStringLiteral("config"));
        Row s = config.blankRow();
        s[config.field(u"检测分辩率")] = true;
        s[config.field(u"背景")] = QStringLiteral("01");
        s[config.field(u"打印条数")] = Decimal::integer(7);
        s[config.field(u"收费单标题")] = QStringLiteral("收费单");
        s[config.field(u"收费单纸型")] = QStringLiteral("B5");
        u.append(config, s);
        u.commit();
    }

    Database& db() { return db_; }
    const ProgramDir& dir() const { return dir_; }

    // The login state of the administrator with this number, as the login fills it.
    LoginState as(const QString& number)
    {
        Administrators admins(db_);
        const Administrator a = admins.read(*admins.find(number));
        LoginState s;
        s.xqh = QStringLiteral("01");
        s.gly = a.name;
        s.glybh = a.number;
        s.yhlx = a.type;
        for (int i = 0; i < LoginState::kFlagCount; ++i)
            *s.flag(i) = a.flags[std::size_t(i)];
        return s;
    }

    QByteArray bytes(const QString& rel) const { return dir_.bytes(QStringLiteral("data/") + rel); }
    // One field of every row of a table as its file holds it.
    QStringList onDisk(const QString& rel, const char16_t* field) const
    {
        const Table t(dir_.data(rel), QFileInfo(rel).baseName(), false);
        QStringList out;
        t.scan([&](const RecordView& r) { out << r.text(t.field(field)); });
        return out;
    }

private:
    ProgramDir dir_;
    Database db_{dir_.path()};
};

// A screen's context for an operator of AdminData.
struct AdminContext {
    AdminContext(AdminData& data, const QString& number)
        : ctx{platform, data.db(), QStringLiteral("2026"), data.as(number)}
    {
    }
    FakePlatform platform;
    AppContext ctx;
};

} // namespace tv::test
