#pragma once
// A program directory with communities and residents written straight into xq and zhzl, for
// the tests of the communities and resident-management logic and screens; the context a
// screen is handed, with every permission and community 01 current.
#include "masterdata/communities.h"
#include "masterdata/residents.h"
#include "support/programdir.h"

#include "platform/fakeplatform.h"
#include "session/appcontext.h"
#include "store/unitofwork.h"

#include <QStringList>
#include <vector>

namespace tv::test {

class OfficeData {
public:
    Database& db() { return db_; }
    const ProgramDir& dir() const { return dir_; }

    void putCommunities(const std::vector<Community>& rows)
    {
        Table& t = db_.table(QStringLiteral("xq"));
        put(t, rows.size(), [&](Row& r, std::size_t i) {
            const Community& c = rows[i];
            set(t, r, u"小区号", c.number);
            set(t, r, u"小区名", c.name);
            set(t, r, u"小区地址", c.address);
        });
    }

    void putResidents(const std::vector<Resident>& rows)
    {
        Table& t = db_.table(QStringLiteral("zhzl"));
        put(t, rows.size(), [&](Row& r, std::size_t i) {
            const Resident& p = rows[i];
            set(t, r, u"住户编号", p.number);
            set(t, r, u"姓名", p.name);
            set(t, r, u"联系电话", p.phone);
            set(t, r, u"手机", p.mobile);
            set(t, r, u"小区号", p.community);
            set(t, r, u"栋号", p.building);
            set(t, r, u"单元", p.unit);
            set(t, r, u"房号", p.room);
            set(t, r, u"工作单位", p.employer);
        });
    }

    // A resident whose parts are those of its nine-character number.
    static Resident resident(const QString& number, const QString& name, const QString& phone = {},
                             const QString& employer = {})
    {
        return {number,           name,          {},      phone, {}, number.left(2), number.mid(2, 2),
                number.mid(4, 2), number.mid(6), employer};
    }

    // One field of every row of a table as its file holds it, read apart from the open tables.
    QStringList onDisk(const QString& table, const char16_t* field) const
    {
        const Table t(dir_.data(table + QStringLiteral(".dbf")), table, false);
        QStringList out;
        t.scan([&](const RecordView& r) { out << r.text(t.field(field)); });
        return out;
    }
    QByteArray bytes(const QString& table) const
    {
        return dir_.bytes(QStringLiteral("data/") + table + QStringLiteral(".dbf"));
    }

private:
    template <class Fill> void put(Table& t, std::size_t n, Fill fill)
    {
        UnitOfWork u(db_);
        for (std::size_t i = 0; i < n; ++i) {
            Row r = t.blankRow();
            fill(r, i);
            u.append(t, r);
        }
        u.commit();
    }
    static void set(const Table& t, Row& r, const char16_t* field, const QString& v)
    {
        r[std::size_t(t.field(field))] = v;
    }

    ProgramDir dir_;
    Database db_{dir_.path()};
};

// The context of a screen under test: the fake desktop, every permission, community 01.
struct ScreenContext {
    explicit ScreenContext(Database& db) : ctx{platform, db, QStringLiteral("2026"), everything()} {}

    static LoginState everything()
    {
        LoginState s;
        s.xqh = QStringLiteral("01");
        for (int i = 0; i < LoginState::kFlagCount; ++i)
            *s.flag(i) = true;
        return s;
    }

    FakePlatform platform;
    AppContext ctx;
};

} // namespace tv::test
