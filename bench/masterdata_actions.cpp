// The resident screens' actions and the charge status of a fixed item, through the logic the
// screens call and the same in SQL: the resident list of every community, a search over all
// residents, a new resident saved, the resident picker opened and narrowed one level, and the
// charge status checked and repaired for a community of about 2,000 residents.
#include "action.h"

#include "benchdata.h"
#include "masterdata/chargestatus.h"
#include "masterdata/residententry.h"
#include "masterdata/residents.h"
#include "store/dbfformat.h"
#include "ui/rangeindex.h"

#include <algorithm>
#include <map>
#include <memory>

namespace tv::bench {

namespace {

constexpr std::size_t kChecks = 20;

// Row identities in the order found: a different order gives a different sum.
struct Ordered {
    Digest d;
    void add(std::uint64_t id)
    {
        ++d.count;
        d.ids += id * std::uint64_t(d.count);
    }
};

Digest rowsInOrder(const std::vector<std::uint32_t>& recnos)
{
    Ordered o;
    for (std::uint32_t recno : recnos)
        o.add(std::uint64_t(recno) + 1);
    return o.d;
}

Digest rowidsInOrder(Query& q)
{
    Ordered o;
    while (q.step())
        o.add(std::uint64_t(q.integer(0)));
    return o.d;
}

std::uint64_t utf8Id(const QString& text) { return idOf(QByteArrayView(text.toUtf8())); }

// Which communities the actions use, from the residents of the data: the new residents all go
// into the last community, so that what the other writes look at is the same on both stores
// however often each was timed; the charge status works on the community nearest 2,000
// residents among the others, on each of its fixed items in turn.
struct Plan {
    QString savedInto, statusCommunity;
    std::vector<QString> statusItems;
    std::map<QString, std::vector<QString>> itemsOf; // community → its fixed items
};
const Plan& plan()
{
    static const Plan p = [] {
        const Samples& s = samples();
        Plan out;
        out.savedInto = s.communities.back();
        std::map<QString, std::size_t> sizes;
        for (const Samples::Resident& r : s.residents)
            ++sizes[r.number.left(2)];
        std::size_t best = ~std::size_t(0);
        for (const auto& [community, n] : sizes) {
            const std::size_t off = n > 2000 ? n - 2000 : 2000 - n;
            if (community != out.savedInto && off < best) {
                best = off;
                out.statusCommunity = community;
            }
        }
        for (const Samples::MonthRow& m : s.monthRows) {
            std::vector<QString>& items = out.itemsOf[m.resident.left(2)];
            if (std::find(items.begin(), items.end(), m.item) == items.end())
                items.push_back(m.item);
        }
        for (auto& [community, items] : out.itemsOf)
            std::sort(items.begin(), items.end());
        out.statusItems = out.itemsOf[out.statusCommunity];
        if (out.statusItems.empty())
            out.statusItems.push_back(QStringLiteral("0001"));
        return out;
    }();
    return p;
}

// ---- resident management ------------------------------------------------------------------

// "全部小区": every resident ordered by 住户编号, the rows the list holds.
struct ResidentListAll {
    static constexpr bool kWrites = false;
    using Input = int;
    static Input input(const Samples&, std::size_t) { return 0; }
    static std::vector<Input> checks(const Samples&) { return {0}; }

    static Digest run(Database& db, const Input&) { return rowsInOrder(Residents(db).all()); }
    static Digest run(SqliteBaseline& sql, const Input&)
    {
        Query q(sql, "SELECT rowid FROM zhzl ORDER BY 住户编号");
        return rowidsInOrder(q);
    }
};
TV_BENCH_ACTION(ResidentListAll);

// A search over all residents: the beginning of a name alone, or the community and building
// with the beginning of a name; each filled box agrees with the stored value over the shorter
// of the two lengths.
struct ResidentSearch {
    static constexpr bool kWrites = false;
    using Input = Residents::Conditions;
    static Input input(const Samples& s, std::size_t k)
    {
        const Samples::Resident& r = s.residents[k % s.residents.size()];
        Input in;
        in.name = r.name.left(1);
        if (k % 2)
            in.number = r.number.left(4);
        return in;
    }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (std::size_t k = 0; k < kChecks; ++k)
            out.push_back(input(s, k));
        const Samples::Resident& r = s.residents.front();
        out.push_back({r.number, {}, {}, {}});                                                  // one resident
        out.push_back({r.number + QStringLiteral("7"), r.name + QStringLiteral("某"), {}, {}}); // typed longer
        return out;
    }

    static Digest run(Database& db, const Input& in) { return rowsInOrder(Residents(db).search(in, nullptr)); }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        Query q(sql,
                "SELECT rowid FROM zhzl WHERE "
                "(?1 = '' OR substr(住户编号, 1, length(?1)) = ?1 OR substr(?1, 1, length(住户编号)) = 住户编号) AND "
                "(?2 = '' OR substr(姓名, 1, length(?2)) = ?2 OR substr(?2, 1, length(姓名)) = 姓名) AND "
                "(?3 = '' OR substr(工作单位, 1, length(?3)) = ?3 OR substr(?3, 1, length(工作单位)) = 工作单位) "
                "ORDER BY 住户编号");
        q.bind(1, in.number.trimmed()).bind(2, in.name.trimmed()).bind(3, in.employer.trimmed());
        return rowidsInOrder(q);
    }
};
TV_BENCH_ACTION(ResidentSearch);

// "录入" of a new resident: the check that the number is free, then the row appended and on disk.
struct SaveResident {
    static constexpr bool kWrites = true;
    using Input = ResidentEntryForm;
    static Input make(const QString& community, int building, int unit, int room)
    {
        const QString b = QStringLiteral("%1").arg(building, 2, 10, QLatin1Char('0'));
        const QString u = QStringLiteral("%1").arg(unit, 2, 10, QLatin1Char('0'));
        const QString r = QString::number(room);
        return {community,
                b + u + r,
                QStringLiteral("新住户"),
                QStringLiteral("86.25"),
                QStringLiteral("0571-8812345"),
                QStringLiteral("13900001111"),
                b,
                u,
                r,
                QStringLiteral("新单位")};
    }
    // Units 50 and up, which the data has none of; each input once.
    static Input input(const Samples&, std::size_t k)
    {
        return make(plan().savedInto, 1 + int(k / 900 % 99), 50 + int(k / (900 * 99) % 50), 100 + int(k % 900));
    }
    static std::vector<Input> checks(const Samples&)
    {
        std::vector<Input> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(make(plan().savedInto, 1, 49, 100 + i));
        return out;
    }

    static Digest run(Database& db, const Input& in) { return {1, int(saveResident(db, in).outcome), 0}; }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        const QString number = in.community + in.code;
        Query exists(sql, "SELECT 1 FROM zhzl WHERE 住户编号 = ?1");
        exists.bind(1, number);
        const bool taken = exists.step();
        exists.run();
        if (taken)
            return {1, int(EntrySave::Refused), 0};
        Query q(sql, "INSERT INTO zhzl(住户编号, 姓名, 建筑面积, 联系电话, 手机, 小区号, 栋号, 单元, 房号, 工作单位) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        q.bind(1, number).bind(2, in.name).bind(3, dbf::numericUnits(in.area.toLatin1(), 2));
        q.bind(4, QString(in.telephone).remove(QLatin1Char('-'))).bind(5, in.mobile).bind(6, in.community);
        q.bind(7, in.building).bind(8, in.unit).bind(9, in.room).bind(10, in.employer);
        q.run();
        return {1, int(EntrySave::Saved), 0};
    }

    // The resident as stored: number, name, telephone and area.
    static Digest observe(Database& db, const Input& in)
    {
        const Residents residents(db);
        const auto recno = residents.find(in.community + in.code);
        if (!recno)
            return {};
        const Table& t = residents.table();
        const RecordView r = t.at(*recno);
        return {1, dbf::numericUnits(r.raw(t.field(u"建筑面积")), 2),
                idOf(r.key(t.field(u"住户编号"))) + utf8Id(r.text(t.field(u"姓名"))) +
                    idOf(r.key(t.field(u"联系电话")))};
    }
    static Digest observe(SqliteBaseline& sql, const Input& in)
    {
        Query q(sql, "SELECT 住户编号, 姓名, 联系电话, 建筑面积 FROM zhzl WHERE 住户编号 = ?1");
        q.bind(1, QString(in.community + in.code));
        Digest d;
        if (q.step())
            d = {1, q.integer(3), idOf(q.text(0)) + idOf(q.text(1)) + idOf(q.text(2))};
        q.run();
        return d;
    }
};
TV_BENCH_ACTION(SaveResident);

// ---- the resident picker ------------------------------------------------------------------

// Opening the picker: what it shows first, the communities in order, with the count of the
// residents it narrows to. Both sides do only that: the range index is kept by the tables, as
// SQLite keeps its own indexes. count: communities, fen: residents.
struct PickerOpen {
    static constexpr bool kWrites = false;
    using Input = int;
    static Input input(const Samples&, std::size_t) { return 0; }
    static std::vector<Input> checks(const Samples&) { return {0}; }

    static Digest run(Database& db, const Input&)
    {
        const RangeIndex range(db);
        Ordered o;
        for (const RangeItem& c : range.communities())
            o.add(idOf(c.value) ^ utf8Id(c.name));
        o.d.fen = std::int64_t(range.residentCount());
        return o.d;
    }
    static Digest run(SqliteBaseline& sql, const Input&)
    {
        Query q(sql, "SELECT 小区号, 小区名 FROM xq ORDER BY 小区号, rowid");
        Ordered o;
        while (q.step())
            o.add(idOf(q.text(0)) ^ idOf(q.text(1)));
        Query n(sql, "SELECT count(*) FROM zhzl");
        o.d.fen = n.step() ? n.integer(0) : 0;
        n.run();
        return o.d;
    }
};
TV_BENCH_ACTION(PickerOpen);

// The picker's index, built when it opened.
const RangeIndex& pickerOn(Database& db)
{
    static std::unique_ptr<RangeIndex> range;
    static Database* of = nullptr;
    if (!range || of != &db) {
        range = std::make_unique<RangeIndex>(db);
        of = &db;
    }
    return *range;
}

// One narrowing of the picker: a community chosen lists its buildings, a building its units, a
// unit its residents by room.
struct PickerNarrow {
    static constexpr bool kWrites = false;
    struct Input {
        QString community, building, unit; // the level chosen: the first empty one is listed
    };
    static Input input(const Samples& s, std::size_t k)
    {
        const QString& n = s.residents[k % s.residents.size()].number;
        switch (k % 3) {
        case 0:
            return {n.left(2), {}, {}};
        case 1:
            return {n.left(2), n.mid(2, 2), {}};
        default:
            return {n.left(2), n.mid(2, 2), n.mid(4, 2)};
        }
    }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (std::size_t k = 0; k < 3 * kChecks; ++k)
            out.push_back(input(s, k));
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        const RangeIndex& range = pickerOn(db);
        Ordered o;
        if (in.building.isEmpty()) {
            for (const RangeItem& b : range.buildings(in.community))
                o.add(idOf(b.value));
        } else if (in.unit.isEmpty()) {
            for (const RangeItem& u : range.units(in.community, in.building))
                o.add(idOf(u.value));
        } else {
            for (const RangeItem& r : range.rooms(in.community, in.building, in.unit, RangeIndex::Rooms::PerResident))
                o.add((idOf(r.value) ^ utf8Id(r.name)) + r.recno + 1);
        }
        return o.d;
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        Ordered o;
        if (in.building.isEmpty()) {
            Query q(sql, "SELECT DISTINCT 栋号 FROM zhzl WHERE 小区号 = ?1 ORDER BY 1");
            q.bind(1, in.community);
            while (q.step())
                o.add(idOf(q.text(0)));
        } else if (in.unit.isEmpty()) {
            Query q(sql, "SELECT DISTINCT 单元 FROM zhzl WHERE 小区号 = ?1 AND 栋号 = ?2 ORDER BY 1");
            q.bind(1, in.community).bind(2, in.building);
            while (q.step())
                o.add(idOf(q.text(0)));
        } else {
            Query q(sql, "SELECT 房号, 姓名, rowid FROM zhzl WHERE 小区号 = ?1 AND 栋号 = ?2 AND 单元 = ?3 ORDER BY "
                         "房号, rowid");
            q.bind(1, in.community).bind(2, in.building).bind(3, in.unit);
            while (q.step())
                o.add((idOf(q.text(0)) ^ idOf(q.text(1))) + std::uint64_t(q.integer(2)));
        }
        return o.d;
    }
};
TV_BENCH_ACTION(PickerNarrow);

// ---- the charge status of a fixed item ----------------------------------------------------

struct ItemOfCommunity {
    QString community, item;
};

// The charge status in SQL, by the rules of ChargeStatus::check.
ChargeStatus::State stateInSql(SqliteBaseline& sql, const ItemOfCommunity& in, std::int64_t* rowsOut = nullptr)
{
    const QString yearItem = benchData().year + in.item;
    Query residents(sql, "SELECT count(*), coalesce(sum(NOT EXISTS (SELECT 1 FROM gdl g WHERE g.住户编号 = z.住户编号 "
                         "AND g.项目编号 = ?2 AND g.编号 = z.住户编号 || ?3)), 0) FROM zhzl z WHERE z.小区号 = ?1");
    residents.bind(1, in.community).bind(2, in.item).bind(3, yearItem);
    std::int64_t count = 0, missing = 0;
    if (residents.step()) {
        count = residents.integer(0);
        missing = residents.integer(1);
    }
    residents.run();
    Query rows(sql, "SELECT count(*), coalesce(sum(状态 = '停止'), 0) FROM gdl "
                    "WHERE 住户编号 BETWEEN ?1 AND ?1 || '~' AND 项目编号 = ?2");
    rows.bind(1, in.community).bind(2, in.item);
    std::int64_t n = 0, stopped = 0;
    if (rows.step()) {
        n = rows.integer(0);
        stopped = rows.integer(1);
    }
    rows.run();
    if (rowsOut)
        *rowsOut = n;
    if (count == 0)
        return ChargeStatus::State::NoResidents;
    if (n == 0 || stopped == n)
        return ChargeStatus::State::Stopped;
    if (count != n || missing > 0)
        return ChargeStatus::State::Irregular;
    return ChargeStatus::State::Charged;
}

// Whether every resident of the community has its row of the item, and whether they charge.
struct ChargeStatusCheck {
    static constexpr bool kWrites = false;
    using Input = ItemOfCommunity;
    static Input input(const Samples&, std::size_t k)
    {
        const Plan& p = plan();
        return {p.statusCommunity, p.statusItems[k % p.statusItems.size()]};
    }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (std::size_t i = 0; i < std::min<std::size_t>(kChecks, s.communities.size()); ++i) {
            const QString& c = s.communities[i];
            for (const QString& item : plan().itemsOf.at(c))
                out.push_back({c, item});
            out.push_back({c, QStringLiteral("9999")}); // an item without rows
        }
        out.push_back({QStringLiteral("99"), plan().statusItems.front()}); // no such community
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        return {1, int(ChargeStatus(db, benchData().year, in.community, in.item).check()), 0};
    }
    static Digest run(SqliteBaseline& sql, const Input& in) { return {1, int(stateInSql(sql, in)), 0}; }
};
TV_BENCH_ACTION(ChargeStatusCheck);

// Starting an item that has no rows yet in the community: a row for every resident, on disk.
struct ChargeStatusRepair {
    static constexpr bool kWrites = true;
    using Input = ItemOfCommunity;
    static Input input(const Samples&, std::size_t k)
    {
        return {plan().statusCommunity, QString::number(9000 + int(k % 1000))};
    }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (std::size_t i = 0; i < std::min<std::size_t>(2, s.communities.size()); ++i)
            if (s.communities[i] != plan().savedInto)
                out.push_back({s.communities[i], QStringLiteral("%1").arg(8000 + int(i))});
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        ChargeStatus(db, benchData().year, in.community, in.item).repair();
        return {1, 0, 0};
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        const QString yearItem = benchData().year + in.item;
        Query(sql, "BEGIN").run();
        Query stopped(sql, "UPDATE gdl SET 状态 = '正常' WHERE 住户编号 BETWEEN ?1 AND ?1 || '~' AND 项目编号 = ?2 "
                           "AND 状态 = '停止' AND substr(编号, 10) = ?3");
        stopped.bind(1, in.community).bind(2, in.item).bind(3, yearItem);
        stopped.run();
        Query added(
            sql,
            "INSERT INTO gdl(编号, 住户编号, 项目编号, 一月, 二月, 三月, 四月, 五月, 六月, 七月, 八月, 九月, 十月, "
            "十一月, 十二月, 情况, 状态) SELECT z.住户编号 || ?3, z.住户编号, ?2, '未交', '未交', '未交', '未交', "
            "'未交', '未交', '未交', '未交', '未交', '未交', '未交', '未交', '未交', '正常' FROM zhzl z "
            "WHERE z.小区号 = ?1 AND NOT EXISTS (SELECT 1 FROM gdl g WHERE g.住户编号 = z.住户编号 "
            "AND g.项目编号 = ?2 AND g.编号 = z.住户编号 || ?3) ORDER BY z.rowid");
        added.bind(1, in.community).bind(2, in.item).bind(3, yearItem);
        added.run();
        Query(sql, "COMMIT").run();
        return {1, 0, 0};
    }

    // The status afterwards and the item's rows in the community.
    static Digest observe(Database& db, const Input& in)
    {
        const Table& gdl = db.table(QStringLiteral("gdl"));
        const int resident = gdl.field(u"住户编号"), item = gdl.field(u"项目编号");
        const QByteArray community = in.community.toLatin1(), itemBytes = in.item.toLatin1();
        Digest d;
        gdl.scan([&](const RecordView& r) {
            d.count += r.is(item, itemBytes) &&
                       r.key(resident).first(std::min<qsizetype>(2, r.key(resident).size())) == community;
        });
        d.fen = int(ChargeStatus(db, benchData().year, in.community, in.item).check());
        return d;
    }
    static Digest observe(SqliteBaseline& sql, const Input& in)
    {
        std::int64_t rows = 0;
        const ChargeStatus::State state = stateInSql(sql, in, &rows);
        return {rows, int(state), 0};
    }
};
TV_BENCH_ACTION(ChargeStatusRepair);

} // namespace

} // namespace tv::bench
