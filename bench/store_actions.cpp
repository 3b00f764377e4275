// The store-level actions every screen rests on, on the store (through the queries the screens
// call) and on SQLite (the same question in SQL), checked against each other and timed.
#include "action.h"
#include "store/unitofwork.h"

#include "store/dates.h"
#include "store/keys.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/textcodec.h"

#include <QDate>
#include <algorithm>

namespace tv::bench {

namespace {

constexpr std::size_t kReadChecks = 500;

template <class T> std::vector<T> firstOf(const std::vector<T>& all, std::size_t n)
{
    return std::vector<T>(all.begin(), all.begin() + std::ptrdiff_t(std::min(n, all.size())));
}

std::vector<QString> residentNumbers(const Samples& s, std::size_t n)
{
    std::vector<QString> out;
    for (std::size_t i = 0; i < std::min(n, s.residents.size()); ++i)
        out.push_back(s.residents[i].number);
    return out;
}

// One resident's open bills, as the payment screens list them.
struct OpenBillsOfResident {
    static constexpr bool kWrites = false;
    using Input = QString;
    static Input input(const Samples& s, std::size_t k) { return s.residents[k % s.residents.size()].number; }
    static std::vector<Input> checks(const Samples& s) { return residentNumbers(s, kReadChecks); }

    static Digest run(Database& db, const QString& resident)
    {
        const Table& sfd = db.table(QStringLiteral("sfd"));
        const int due = sfd.field(u"应交金额"), number = sfd.field(u"单据号");
        Digest d;
        for (std::uint32_t recno : queries::openBillsOf(db, resident)) {
            const RecordView bill = sfd.at(recno);
            ++d.count;
            d.fen += bill.money(due).fen();
            d.ids += idOf(bill.key(number));
        }
        return d;
    }
    static Digest run(SqliteBaseline& sql, const QString& resident)
    {
        Query q(sql, "SELECT 单据号, 应交金额 FROM sfd WHERE 住户编号 = ?1 AND 处理情况 = 0 ORDER BY 交费名称");
        q.bind(1, resident);
        Digest d;
        while (q.step()) {
            ++d.count;
            d.fen += q.integer(1);
            d.ids += idOf(q.text(0));
        }
        return d;
    }
};
TV_BENCH_ACTION(OpenBillsOfResident);

// The base reading of one resident's meter, as meter reading looks it up before each entry.
struct BaseReading {
    static constexpr bool kWrites = false;
    using Input = Samples::Meter;
    static Input input(const Samples& s, std::size_t k) { return s.meters[k % s.meters.size()]; }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out = firstOf(s.meters, kReadChecks);
        out.push_back({s.meters.front().resident, QStringLiteral("燃气表")}); // a meter the community lacks
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        Digest d;
        if (const auto recno = queries::baseReading(db, in.resident, in.meter)) {
            const Table& readings = db.table(QStringLiteral("new"));
            const RecordView r = readings.at(*recno);
            d = {1, r.money(readings.field(u"抄表数据")).fen(), idOf(r.key(readings.field(u"抄表编号")))};
        }
        return d;
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        Query q(sql, "SELECT 抄表数据, 抄表编号 FROM \"new\" WHERE 住户编号 = ?1 AND 项目 = ?2 AND 底数 = 1 "
                     "ORDER BY rowid LIMIT 1");
        q.bind(1, in.resident).bind(2, in.meter);
        return q.step() ? Digest{1, q.integer(0), idOf(q.text(1))} : Digest{};
    }
};
TV_BENCH_ACTION(BaseReading);

// The gdl row of a resident and fixed item, whose month cells the fixed-charge screens show.
// The digest counts the months billed.
struct MonthRow {
    static constexpr bool kWrites = false;
    using Input = Samples::MonthRow;
    static Input input(const Samples& s, std::size_t k) { return s.monthRows[k % s.monthRows.size()]; }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out = firstOf(s.monthRows, kReadChecks);
        out.push_back({s.monthRows.front().resident, QStringLiteral("9999")}); // no such item
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        static const QByteArray billed = *gbk::encode(QStringLiteral("已交"));
        Digest d;
        if (const auto recno = queries::monthRow(db, in.resident, in.item)) {
            const Table& gdl = db.table(QStringLiteral("gdl"));
            const RecordView r = gdl.at(*recno);
            d = {1, 0, idOf(r.key(gdl.field(u"编号")))};
            for (const char16_t* month : schema::kMonthFields)
                d.fen += r.is(gdl.field(month), billed);
        }
        return d;
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        Query q(
            sql,
            "SELECT 编号, 一月 = '已交', 二月 = '已交', 三月 = '已交', 四月 = '已交', 五月 = '已交', 六月 = '已交', "
            "七月 = '已交', 八月 = '已交', 九月 = '已交', 十月 = '已交', 十一月 = '已交', 十二月 = '已交' "
            "FROM gdl WHERE 住户编号 = ?1 AND 项目编号 = ?2 ORDER BY rowid LIMIT 1");
        q.bind(1, in.resident).bind(2, in.item);
        if (!q.step())
            return {};
        Digest d{1, 0, idOf(q.text(0))};
        for (int m = 1; m <= 12; ++m)
            d.fen += q.integer(m);
        return d;
    }
};
TV_BENCH_ACTION(MonthRow);

// The next free bill number of a resident, day and item: on a day with bills or readings of the
// item it steps past their counters, on a new day it is 100.
struct NextBillNumber {
    static constexpr bool kWrites = false;
    using Input = Samples::Prefix;
    static Input input(const Samples& s, std::size_t k) { return s.prefixes[k % s.prefixes.size()]; }
    static std::vector<Input> checks(const Samples& s) { return firstOf(s.prefixes, kReadChecks); }

    static Digest run(Database& db, const Input& in)
    {
        const QString number = queries::nextBillNumber(db, in.resident, in.stamp, in.item);
        return {1, number.right(3).toInt(), idOf(number)};
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        const QString prefix = in.resident + in.stamp + in.item;
        Query q(sql, "SELECT substr(单据号, 22, 3) FROM sfd WHERE 单据号 BETWEEN ?1 AND ?2 UNION "
                     "SELECT substr(抄表编号, 22, 3) FROM \"new\" WHERE 住户编号 = ?3 AND 抄表编号 BETWEEN ?1 AND ?2 "
                     "ORDER BY 1");
        q.bind(1, QString(prefix + QStringLiteral("100")))
            .bind(2, QString(prefix + QStringLiteral("999")))
            .bind(3, in.resident);
        int counter = 100;
        while (q.step() && counter <= 999) {
            const int used = QByteArrayView(q.text(0)).toInt();
            if (used > counter)
                break;
            if (used == counter)
                ++counter;
        }
        if (counter > 999)
            throw std::runtime_error("no free bill number");
        const QString number = prefix + QString::number(counter);
        return {1, counter, idOf(number)};
    }
};
TV_BENCH_ACTION(NextBillNumber);

// ---- writes ---------------------------------------------------------------------------------

// What the write checks look at afterwards: the resident's open bills on each side.
template <class Side> Digest openBillsAfter(Side& side, const QString& resident)
{
    return OpenBillsOfResident::run(side, resident);
}

// A new fixed bill of one resident, on the day after the data's last bill.
struct NewBill {
    const Samples::Resident* who = nullptr;
    QString number;
    QDate day;
    QString remark;
};

// One bill appended and on disk: the bill every billing screen adds to its unit of work, alone.
struct AppendBill {
    static constexpr bool kWrites = true;
    using Input = NewBill;
    static Input make(const Samples& s, const Samples::Resident& who, std::size_t round)
    {
        // 900 counters a day; then the next day.
        const QDate day = QDate::fromString(s.nextDay, QStringLiteral("yyyyMMdd")).addDays(qint64(round / 900));
        return {&who, keys::billNumber(who.number, dateStamp(day), who.charge.item, int(100 + round % 900)), day,
                QStringLiteral("%1年、%2%3")
                    .arg(day.year())
                    .arg(QString::fromUtf16(schema::kMonthFields[day.month() - 1]), who.charge.name)};
    }
    // Timed runs bill the residents not kept for the checks in turn, counters 100 upwards.
    static Input input(const Samples& s, std::size_t k)
    {
        return make(s, s.residents[k % s.unreserved()], k / s.unreserved());
    }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (std::size_t i = 0; i < Samples::kReserved; ++i)
            out.push_back(make(s, s.reserved(i), 0));
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        const Table& sfd = db.table(QStringLiteral("sfd"));
        Row bill = sfd.blankRow();
        bill[sfd.field(u"单据号")] = in.number;
        bill[sfd.field(u"住户编号")] = in.who->number;
        bill[sfd.field(u"姓名")] = in.who->name;
        bill[sfd.field(u"交费名称")] = in.who->charge.name;
        bill[sfd.field(u"交费日期")] = in.day;
        bill[sfd.field(u"单价")] = in.who->charge.price.toDecimal();
        bill[sfd.field(u"应交金额")] = in.who->charge.price.toDecimal();
        bill[sfd.field(u"处理情况")] = false;
        bill[sfd.field(u"摘要")] = in.remark;
        bill[sfd.field(u"是否交费")] = true;
        UnitOfWork unit(db);
        const std::uint32_t recno = queries::appendBill(unit, db.table(QStringLiteral("sfd")), bill);
        unit.commit();
        return {1, std::int64_t(recno), 0};
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        Query q(sql, "INSERT INTO sfd(单据号, 住户编号, 姓名, 交费名称, 交费日期, 单价, 数量, 分摊系数, 应交金额, "
                     "处理情况, 摘要, 是否交费) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, 0, ?6, 0, ?7, 1)");
        q.bind(1, in.number).bind(2, in.who->number).bind(3, in.who->name).bind(4, in.who->charge.name);
        q.bind(5, in.day.toString(QStringLiteral("yyyyMMdd"))).bind(6, in.who->charge.price.fen()).bind(7, in.remark);
        q.run();
        return {1, 0, 0};
    }
    template <class Side> static Digest observe(Side& side, const Input& in)
    {
        return openBillsAfter(side, in.who->number);
    }
};
TV_BENCH_ACTION(AppendBill);

struct TenBills {
    std::vector<std::uint32_t> bills; // record numbers; SQLite's rowids are one more
    QString resident;                 // whose bills they are (check inputs only)
};

// Ten bills marked paid in one unit of work: the write of a payment at the counter.
struct MarkTenPaid {
    static constexpr bool kWrites = true;
    using Input = TenBills;
    static Input input(const Samples& s, std::size_t k)
    {
        Input in;
        for (std::size_t i = 0; i < 10; ++i)
            in.bills.push_back(s.openBills[(k * 10 + i) % s.openBills.size()]);
        return in;
    }
    // The open bills of each kept resident who has some, at most ten.
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (std::size_t i = 0; i < Samples::kReserved; ++i) {
            Input in{queries::openBillsOf(readingEngines().db, s.reserved(i).number), s.reserved(i).number};
            in.bills.resize(std::min<std::size_t>(in.bills.size(), 10));
            if (!in.bills.empty())
                out.push_back(in);
        }
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        queries::markPaid(db, in.bills);
        return {std::int64_t(in.bills.size()), 0, 0};
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        Query(sql, "BEGIN").run();
        for (std::uint32_t recno : in.bills)
            Query(sql, "UPDATE sfd SET 处理情况 = 1 WHERE rowid = ?1").bind(1, std::int64_t(recno) + 1).run();
        Query(sql, "COMMIT").run();
        return {std::int64_t(in.bills.size()), 0, 0};
    }
    // Afterwards: the resident's open bills, and the bills marked paid (a check that pays a
    // resident's last open bills still finds them).
    static Digest observe(Database& db, const Input& in)
    {
        Digest d = openBillsAfter(db, in.resident);
        const Table& sfd = db.table(QStringLiteral("sfd"));
        const int paid = sfd.field(u"处理情况");
        for (std::uint32_t recno : in.bills)
            d.count += sfd.at(recno).logical(paid) ? 1000 : 0;
        return d;
    }
    static Digest observe(SqliteBaseline& sql, const Input& in)
    {
        Digest d = openBillsAfter(sql, in.resident);
        for (std::uint32_t recno : in.bills) {
            Query q(sql, "SELECT 处理情况 FROM sfd WHERE rowid = ?1");
            q.bind(1, std::int64_t(recno) + 1);
            d.count += q.step() && q.integer(0) ? 1000 : 0;
        }
        return d;
    }
};
TV_BENCH_ACTION(MarkTenPaid);

} // namespace

} // namespace tv::bench
