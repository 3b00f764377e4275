// The payment records' actions, through the logic the history, takings and void call, and the
// same in SQL: the takings of one day and of the whole working year, a resident's history, and
// the void of a receipt.
#include "action.h"
#include "benchdata.h"

#include "payment/paymenthistory.h"
#include "payment/paymentrecord.h"
#include "query/takings.h"
#include "store/dates.h"

#include <QDate>
#include <map>
#include <random>
#include <set>

namespace tv::bench {

namespace {

constexpr std::size_t kChecks = 12;
const payrecord::Operator kSuperUser{QStringLiteral("001"), QStringLiteral("管理员"), true};

// What the actions are asked about, from the generated records: the days with receipts, the
// residents who paid, and receipts to void, none of a resident kept for the other writes'
// checks (a fixed shuffle; the first kChecks are the void's own checks).
struct RecordSamples {
    QDate first, last; // the working year up to the last day of the data
    std::vector<QDate> days;
    std::vector<QString> residents;
    std::vector<QString> receipts;
};

const RecordSamples& recordSamples()
{
    static const RecordSamples s = [] {
        RecordSamples out;
        const int year = benchData().year.toInt();
        out.first = QDate(year, 1, 1);
        Database& db = readingEngines().db;
        const Table& jfjl = db.table(QStringLiteral("jfjl"));
        std::set<QDate> days;
        std::set<QString> residents;
        // The residents kept for the other writes' checks: a void here must not reopen their bills
        // (the timed voids are not as many on each store).
        std::set<QString> kept;
        for (std::size_t i = 0; i < Samples::kReserved; ++i)
            kept.insert(samples().reserved(i).number);
        jfjl.scan([&](const RecordView& r) {
            days.insert(r.date(jfjl.field(u"交费日期")));
            const QString resident = r.text(jfjl.field(u"住户编号"));
            residents.insert(resident);
            if (!kept.count(resident))
                out.receipts.push_back(r.text(jfjl.field(u"收据号")));
        });
        if (out.receipts.size() < 2 * kChecks)
            throw std::runtime_error("too few receipts in the benchmark data (made by an older gendata?)");
        out.days.assign(days.begin(), days.end());
        out.last = out.days.back();
        out.residents.assign(residents.begin(), residents.end());
        std::mt19937_64 rng(7);
        for (std::size_t i = out.receipts.size(); i > 1; --i)
            std::swap(out.receipts[i - 1], out.receipts[std::size_t(rng() % i)]);
        for (std::size_t i = out.residents.size(); i > 1; --i)
            std::swap(out.residents[i - 1], out.residents[std::size_t(rng() % i)]);
        return out;
    }();
    return s;
}

// The checks of a reading action: its first timed inputs, and one that finds nothing.
template <class A> std::vector<typename A::Input> firstInputsAnd(const Samples& s, const typename A::Input& none)
{
    std::vector<typename A::Input> out;
    for (std::size_t k = 0; k < kChecks; ++k)
        out.push_back(A::input(s, k));
    out.push_back(none);
    return out;
}

// ---- the takings ----------------------------------------------------------------------------

// A report as amounts by key (item, method, operator: each under its own prefix), with the
// counts of receipts and voids and the total.
struct Figures {
    std::int64_t receipts = 0, voids = 0, total = 0, listed = 0;
    std::map<QString, std::int64_t> amounts;
};

Digest digestOf(const Figures& f)
{
    Digest d{f.receipts * 1000000 + f.voids * 1000 + f.listed % 1000, f.total, 0};
    for (const auto& [key, fen] : f.amounts)
        if (fen != 0)
            d.ids += idOf(QStringView(key)) * std::uint64_t(fen);
    return d;
}

Digest takingsOf(Database& db, const QDate& from, const QDate& to)
{
    const auto r = std::get<takings::Report>(takings::takings(db, {from, to}));
    Figures f{r.receipts, r.voids, r.total.fen(), std::int64_t(r.entries.size()), {}};
    for (const auto& t : r.byItem)
        f.amounts[QStringLiteral("i") + t.key] += t.amount.fen();
    for (const auto& t : r.byMethod)
        f.amounts[QStringLiteral("m") + t.key] += t.amount.fen();
    for (const auto& t : r.byOperator)
        f.amounts[QStringLiteral("o") + t.key] += t.amount.fen();
    return digestOf(f);
}

// The same in SQL: the receipts of the days and the voids made on them listed, and the totals
// by item (with the reductions), method and operator, the voids deducted.
Digest takingsOf(SqliteBaseline& sql, const QDate& from, const QDate& to)
{
    const QString a = dateStamp(from), b = dateStamp(to);
    Figures f;
    const auto add = [&](const char* prefix, QByteArrayView key, std::int64_t fen) {
        f.amounts[QLatin1String(prefix) + QString::fromUtf8(key)] += fen;
    };
    Query listed(
        sql,
        "SELECT 交费日期, 交费时间, 收据号, 住户编号, 姓名, 应收金额, 减免金额, 实收金额, 收款方式, 管理员, 状态, 0 "
        "FROM jfjl WHERE 交费日期 BETWEEN ?1 AND ?2 "
        "UNION ALL SELECT 作废日期, '', 收据号, 住户编号, 姓名, -应收金额, -减免金额, -实收金额, 收款方式, 管理员, "
        "状态, 1 "
        "FROM jfjl WHERE 状态 = '作废' AND 作废日期 BETWEEN ?1 AND ?2 ORDER BY 1, 12, 2, 3");
    listed.bind(1, a).bind(2, b);
    while (listed.step()) {
        ++f.listed;
        (listed.integer(11) ? f.voids : f.receipts) += 1;
        f.total += listed.integer(7);
        add("m", listed.text(8), listed.integer(7));
        add("o", listed.text(9), listed.integer(7));
        add("i", "减免", -listed.integer(6));
    }
    Query items(sql, "SELECT m.交费名称, sum(m.应交金额) FROM jfjl j JOIN jfmx m ON m.收据号 = j.收据号 "
                     "WHERE j.交费日期 BETWEEN ?1 AND ?2 GROUP BY 1 "
                     "UNION ALL SELECT m.交费名称, -sum(m.应交金额) FROM jfjl j JOIN jfmx m ON m.收据号 = j.收据号 "
                     "WHERE j.状态 = '作废' AND j.作废日期 BETWEEN ?1 AND ?2 GROUP BY 1");
    items.bind(1, a).bind(2, b);
    while (items.step())
        add("i", items.text(0), items.integer(1));
    return digestOf(f);
}

struct TakingsOfOneDay {
    static constexpr bool kWrites = false;
    using Input = QDate;
    static Input input(const Samples&, std::size_t k)
    {
        const auto& days = recordSamples().days;
        return days[(k * 7919) % days.size()];
    }
    static std::vector<Input> checks(const Samples& s)
    {
        return firstInputsAnd<TakingsOfOneDay>(s, recordSamples().last.addDays(1));
    }
    static Digest run(Database& db, const Input& day) { return takingsOf(db, day, day); }
    static Digest run(SqliteBaseline& sql, const Input& day) { return takingsOf(sql, day, day); }
};
TV_BENCH_ACTION(TakingsOfOneDay);

struct TakingsOfTheYear {
    static constexpr bool kWrites = false;
    using Input = int;
    static Input input(const Samples&, std::size_t) { return 0; }
    static std::vector<Input> checks(const Samples&) { return {0}; }
    static Digest run(Database& db, const Input&) { return takingsOf(db, recordSamples().first, recordSamples().last); }
    static Digest run(SqliteBaseline& sql, const Input&)
    {
        return takingsOf(sql, recordSamples().first, recordSamples().last);
    }
};
TV_BENCH_ACTION(TakingsOfTheYear);

// ---- a resident's history -------------------------------------------------------------------

struct ResidentHistory {
    static constexpr bool kWrites = false;
    using Input = QString;
    static Input input(const Samples&, std::size_t k)
    {
        const auto& r = recordSamples().residents;
        return r[k % r.size()];
    }
    static std::vector<Input> checks(const Samples& s)
    {
        return firstInputsAnd<ResidentHistory>(s, QStringLiteral("999999999"));
    }
    static Digest run(Database& db, const Input& resident)
    {
        const auto found =
            history::receipts(db, {recordSamples().first, QDate(recordSamples().first.year(), 12, 31), {}, resident});
        Digest d;
        for (const history::Receipt& r : std::get<std::vector<history::Receipt>>(found)) {
            d.count += 1000 + std::int64_t(r.lines.size());
            d.fen += r.paid.fen();
            d.ids += idOf(r.number);
            for (const history::Line& l : r.lines)
                d.ids += idOf(l.bill) * 3 + std::uint64_t(l.due.fen());
        }
        return d;
    }
    static Digest run(SqliteBaseline& sql, const Input& resident)
    {
        const QString from = dateStamp(recordSamples().first),
                      to = QString::number(recordSamples().first.year()) + QStringLiteral("1231");
        Query receipts(
            sql,
            "SELECT 收据号, 实收金额, 交费日期, 交费时间, 管理员, 姓名, 应收金额, 减免金额, 收款方式, 状态 FROM jfjl "
            "WHERE 住户编号 = ?1 AND 交费日期 BETWEEN ?2 AND ?3 ORDER BY 交费日期, 交费时间, 收据号");
        receipts.bind(1, resident).bind(2, from).bind(3, to);
        Digest d;
        while (receipts.step()) {
            d.count += 1000;
            d.fen += receipts.integer(1);
            d.ids += idOf(receipts.text(0));
            Query lines(sql, "SELECT 单据号, 应交金额, 交费名称, 摘要 FROM jfmx WHERE 收据号 = ?1 ORDER BY rowid");
            lines.bind(1, receipts.text(0));
            while (lines.step()) {
                ++d.count;
                d.ids += idOf(lines.text(0)) * 3 + std::uint64_t(lines.integer(1));
            }
        }
        return d;
    }
};
TV_BENCH_ACTION(ResidentHistory);

// ---- the void of a receipt ------------------------------------------------------------------

struct VoidReceipt {
    static constexpr bool kWrites = true;
    using Input = QString;
    // The timed voids take receipts after the kept ones; each receipt is voided once per store.
    static Input input(const Samples&, std::size_t k)
    {
        const auto& r = recordSamples().receipts;
        return r[kChecks + k % (r.size() - kChecks)];
    }
    static std::vector<Input> checks(const Samples&)
    {
        const auto& r = recordSamples().receipts;
        return {r.begin(), r.begin() + kChecks};
    }
    static Digest run(Database& db, const Input& receipt)
    {
        const auto done = payrecord::voidReceipt(db, {kSuperUser, receipt, QStringLiteral("收错住户")},
                                                 recordSamples().last, benchData().year);
        if (const auto* v = std::get_if<payrecord::Voided>(&done))
            return {std::int64_t(v->reopened.size()), v->paid.fen(), idOf(receipt)};
        return {};
    }
    static Digest run(SqliteBaseline& sql, const Input& receipt)
    {
        Digest d;
        Query(sql, "BEGIN").run();
        Query record(sql, "UPDATE jfjl SET 状态 = '作废', 作废日期 = ?2, 作废人 = '管理员', 作废原因 = '收错住户' "
                          "WHERE 收据号 = ?1 AND 状态 = '正常' RETURNING 实收金额");
        record.bind(1, receipt).bind(2, dateStamp(recordSamples().last));
        if (record.step()) {
            d.fen = record.integer(0);
            d.ids = idOf(QStringView(receipt));
            record.run();
            Query bills(sql, "UPDATE sfd SET 处理情况 = 0 WHERE 单据号 IN (SELECT 单据号 FROM jfmx WHERE 收据号 = ?1) "
                             "AND 处理情况 = 1 RETURNING 1");
            bills.bind(1, receipt);
            while (bills.step())
                ++d.count;
        }
        Query(sql, "COMMIT").run();
        return d;
    }
    // Afterwards: the receipt's state and its bills open again.
    static Digest observe(Database& db, const Input& receipt)
    {
        const auto found =
            history::receipts(db, {recordSamples().first, recordSamples().last, {}, {}, {}, QStringLiteral("作废")});
        Digest d;
        for (const history::Receipt& r : std::get<std::vector<history::Receipt>>(found))
            if (r.number == receipt) {
                ++d.count;
                d.fen = r.paid.fen();
                const Table& sfd = db.table(QStringLiteral("sfd"));
                for (const history::Line& l : r.lines)
                    for (std::uint32_t b : sfd.index({u"单据号"}).find({l.bill}))
                        d.ids += sfd.at(b).logical(sfd.field(u"处理情况")) ? 0 : idOf(l.bill);
            }
        return d;
    }
    static Digest observe(SqliteBaseline& sql, const Input& receipt)
    {
        Query q(sql, "SELECT j.实收金额, m.单据号, s.处理情况 FROM jfjl j JOIN jfmx m ON m.收据号 = j.收据号 "
                     "JOIN sfd s ON s.单据号 = m.单据号 WHERE j.收据号 = ?1 AND j.状态 = '作废'");
        q.bind(1, receipt);
        Digest d;
        while (q.step()) {
            d.count = 1;
            d.fen = q.integer(0);
            d.ids += q.integer(2) ? 0 : idOf(q.text(1));
        }
        return d;
    }
};
TV_BENCH_ACTION(VoidReceipt);

} // namespace

} // namespace tv::bench
