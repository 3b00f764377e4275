// The payment counter's actions, through the logic the counter screens call: the lookup run on
// every keystroke of the lookup box, a payment of twenty bills of one resident, the receipt's
// preview (its print table written and its first page painted).
#include "action.h"
#include "benchdata.h"
#include "previewpage.h"
#include "store/unitofwork.h"

#include "payment/bills.h"
#include "payment/capitals.h"
#include "payment/paymentrecord.h"
#include "payment/receiptprint.h"
#include "payment/residentlookup.h"
#include "reports/pagedlayout.h"
#include "reports/receiptlayout.h"
#include "store/dates.h"
#include "store/keys.h"
#include "store/queries.h"

#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <set>

namespace tv::bench {

namespace {

constexpr std::size_t kLookupChecks = 200;
constexpr int kPaidBills = 20;

// ---- the lookup -----------------------------------------------------------------------------

// The creation of the name index SQLite needs for the name half of the lookup (the baseline's
// own indexes serve the number half and the bills).
void ensureNameIndex(SqliteBaseline& sql)
{
    static std::set<SqliteBaseline*> done;
    if (done.insert(&sql).second)
        sql.exec("CREATE INDEX IF NOT EXISTS zhzl_name ON zhzl(姓名)");
}

struct Entry {
    QString community, entry; // the community box and what is typed in the lookup box
};

// Every second lookup types a resident's number within the community, the others a name.
Entry entryOf(const Samples& s, std::size_t k)
{
    const Samples::Resident& r = s.residents[k % s.unreserved()];
    return {r.number.left(2), k % 2 ? r.name : r.number.mid(2, 7).trimmed()};
}

// The residents the entry names (their numbers), then the open bills of the first of them.
struct PaymentLookup {
    static constexpr bool kWrites = false;
    using Input = Entry;
    static Input input(const Samples& s, std::size_t k) { return entryOf(s, k); }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (std::size_t k = 0; k < kLookupChecks; ++k)
            out.push_back(entryOf(s, k));
        out.push_back({s.communities.front(), QStringLiteral("无此人")});
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        const std::vector<ResidentCard> found = lookUpResidents(db, in.community, in.entry);
        Digest d{std::int64_t(found.size()), 0, 0};
        for (const ResidentCard& c : found)
            d.ids += idOf(c.number);
        if (found.empty())
            return d;
        for (const BillRow& b : openBills(db, found.front().number)) {
            d.count += 1000;
            d.fen += b.due.fen();
            d.ids += idOf(b.number) * 7;
        }
        return d;
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        ensureNameIndex(sql);
        Query residents(sql,
                        "SELECT 住户编号, 姓名, 栋号 || '栋' || 单元 || '单元' || 房号 || '号', 联系电话 FROM zhzl "
                        "WHERE 姓名 = ?1 OR 住户编号 = ?2 ORDER BY rowid");
        residents.bind(1, in.entry).bind(2, QString(in.community.trimmed() + in.entry));
        Digest d;
        QByteArray first;
        while (residents.step()) {
            ++d.count;
            d.ids += idOf(residents.text(0));
            if (first.isEmpty())
                first = residents.text(0).toByteArray();
        }
        if (first.isEmpty())
            return d;
        Query bills(sql, "SELECT 单据号, 应交金额, 交费名称, 数量, 单价, 分摊系数, 摘要, 是否交费 FROM sfd "
                         "WHERE 住户编号 = ?1 AND 处理情况 = 0 ORDER BY 交费名称");
        bills.bind(1, QByteArrayView(first));
        while (bills.step()) {
            d.count += 1000;
            d.fen += bills.integer(1);
            d.ids += idOf(bills.text(0)) * 7;
        }
        return d;
    }
};
TV_BENCH_ACTION(PaymentLookup);

// ---- a payment of twenty bills, with its record ---------------------------------------------

// Twenty new open bills of one resident, made (untimed) before each payment: no resident of the
// generated data has that many open bills.
struct TwentyBills {
    const Samples::Resident* who = nullptr;
    QDate day;
    std::vector<QString> numbers;
};

TwentyBills twentyOf(const Samples& s, const Samples::Resident& who, std::size_t round)
{
    // A day of its own per round, far past the days the other writes bill on.
    TwentyBills t{&who, QDate::fromString(s.nextDay, QStringLiteral("yyyyMMdd")).addDays(qint64(4000 + round)), {}};
    for (int i = 0; i < kPaidBills; ++i)
        t.numbers.push_back(keys::billNumber(who.number, dateStamp(t.day), who.charge.item, 100 + i));
    return t;
}

std::vector<BillRow> prepare(Database& db, const TwentyBills& t)
{
    Table& sfd = db.table(QStringLiteral("sfd"));
    {
        UnitOfWork unit(db);
        for (const QString& number : t.numbers) {
            Row bill = sfd.blankRow();
            bill[sfd.field(u"单据号")] = number;
            bill[sfd.field(u"住户编号")] = t.who->number;
            bill[sfd.field(u"姓名")] = t.who->name;
            bill[sfd.field(u"交费名称")] = t.who->charge.name;
            bill[sfd.field(u"交费日期")] = t.day;
            bill[sfd.field(u"单价")] = t.who->charge.price.toDecimal();
            bill[sfd.field(u"应交金额")] = t.who->charge.price.toDecimal();
            bill[sfd.field(u"处理情况")] = false;
            bill[sfd.field(u"摘要")] = QStringLiteral("预交");
            bill[sfd.field(u"是否交费")] = true;
            unit.append(sfd, bill);
        }
        unit.commit();
    }
    // The pay grid's rows of the resident, of which the twenty new ones are ticked and paid.
    const std::set<QString> wanted(t.numbers.begin(), t.numbers.end());
    std::vector<BillRow> rows = openBills(db, t.who->number);
    std::erase_if(rows, [&](const BillRow& r) { return !wanted.count(r.number); });
    return rows;
}

std::vector<std::int64_t> prepare(SqliteBaseline& sql, const TwentyBills& t)
{
    Query(sql, "BEGIN").run();
    for (const QString& number : t.numbers) {
        Query q(sql, "INSERT INTO sfd(单据号, 住户编号, 姓名, 交费名称, 交费日期, 单价, 数量, 分摊系数, 应交金额, "
                     "处理情况, 摘要, 是否交费) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, 0, ?6, 0, '预交', 1)");
        q.bind(1, number).bind(2, t.who->number).bind(3, t.who->name).bind(4, t.who->charge.name);
        q.bind(5, t.day.toString(QStringLiteral("yyyyMMdd"))).bind(6, t.who->charge.price.fen());
        q.run();
    }
    Query(sql, "COMMIT").run();
    std::vector<std::int64_t> rowids;
    for (const QString& number : t.numbers) {
        Query q(sql, "SELECT rowid FROM sfd WHERE 单据号 = ?1");
        q.bind(1, number);
        if (q.step())
            rowids.push_back(q.integer(0));
        q.run();
    }
    return rowids;
}

// The payment itself: the ticked rows marked paid with the payment's record, all in one unit
// of work.
Digest pay(Database& db, const std::vector<BillRow>& rows)
{
    const QString resident = rows.empty() ? QString() : rows.front().number.left(9);
    const auto done = payrecord::payBills(db,
                                          {{QStringLiteral("002"), QStringLiteral("收款员"), false},
                                           resident.left(2),
                                           resident,
                                           QStringLiteral("住户"),
                                           rows,
                                           tickedTotal(rows)},
                                          QDateTime::currentDateTime(), benchData().year);
    if (!std::holds_alternative<payrecord::Paid>(done))
        return {};
    const payrecord::Paid& r = std::get<payrecord::Paid>(done);
    Digest d{std::int64_t(r.paid.size()), 0, 0};
    for (const BillRow& b : r.paid) {
        d.fen += b.due.fen();
        d.ids += idOf(b.number);
    }
    return d;
}

// The same in SQL: the bills marked, the next receipt number of the year, the record and one
// line per bill, in one transaction.
Digest pay(SqliteBaseline& sql, const std::vector<std::int64_t>& rowids)
{
    Digest d;
    Query(sql, "BEGIN").run();
    struct Line {
        QByteArray number, charge, remark;
        std::int64_t due;
    };
    std::vector<Line> lines;
    std::int64_t due = 0;
    for (std::int64_t rowid : rowids) {
        Query q(
            sql,
            "UPDATE sfd SET 处理情况 = 1 WHERE rowid = ?1 AND 处理情况 = 0 RETURNING 应交金额, 单据号, 交费名称, 摘要");
        q.bind(1, rowid);
        if (q.step()) {
            ++d.count;
            d.fen += q.integer(0);
            d.ids += idOf(q.text(1));
            lines.push_back({q.text(1).toByteArray(), q.text(2).toByteArray(), q.text(3).toByteArray(), q.integer(0)});
            due += q.integer(0);
        }
        q.run();
    }
    const QByteArray year = benchData().year.toLatin1();
    Query last(sql, "SELECT coalesce(max(收据号), ?1 || '000000') FROM jfjl WHERE 收据号 BETWEEN ?1 || '000000' AND ?1 "
                    "|| '999999'");
    last.bind(1, QByteArrayView(year));
    const QByteArray receipt = last.step() ? QByteArray::number(last.text(0).toLongLong() + 1) : QByteArray();
    last.run();
    const QByteArray residentNumber = lines.empty() ? QByteArray() : lines.front().number.left(9);
    Query record(
        sql,
        "INSERT INTO jfjl(收据号, 交费日期, 交费时间, 管理员编号, 管理员, 小区号, 住户编号, 姓名, 应收金额, 实收金额, "
        "减免金额, 减免原因, 收款方式, 交易单号, 票据号, 收到金额, 找零, 状态, 作废日期, 作废人, 作废原因) "
        "VALUES(?1, ?2, ?3, '002', '收款员', ?4, ?5, '住户', ?6, ?6, 0, '', '现金', '', '', ?6, 0, '正常', '', '', "
        "'')");
    const QDateTime now = QDateTime::currentDateTime();
    record.bind(1, QByteArrayView(receipt))
        .bind(2, now.date().toString(QStringLiteral("yyyyMMdd")))
        .bind(3, now.time().toString(QStringLiteral("hh:mm:ss")))
        .bind(4, QByteArrayView(residentNumber.left(2)))
        .bind(5, QByteArrayView(residentNumber))
        .bind(6, due);
    record.run();
    for (const Line& l : lines) {
        Query line(sql, "INSERT INTO jfmx(收据号, 单据号, 交费名称, 摘要, 应交金额) VALUES(?1, ?2, ?3, ?4, ?5)");
        line.bind(1, QByteArrayView(receipt))
            .bind(2, QByteArrayView(l.number))
            .bind(3, QByteArrayView(l.charge))
            .bind(4, QByteArrayView(l.remark))
            .bind(5, l.due);
        line.run();
    }
    Query(sql, "COMMIT").run();
    return d;
}

// Which of the twenty bills are still open after the payment, on each side (none, when both
// paid them all). Only the twenty: the resident's other bills are written by other actions'
// timed runs, a different number of times on each store.
Digest stillOpen(Database& db, const TwentyBills& t)
{
    const std::set<QString> twenty(t.numbers.begin(), t.numbers.end());
    Digest d;
    for (const BillRow& b : openBills(db, t.who->number)) {
        if (!twenty.count(b.number))
            continue;
        ++d.count;
        d.fen += b.due.fen();
        d.ids += idOf(b.number);
    }
    return d;
}

Digest stillOpen(SqliteBaseline& sql, const TwentyBills& t)
{
    Digest d;
    for (const QString& number : t.numbers) {
        Query q(sql, "SELECT 应交金额 FROM sfd WHERE 单据号 = ?1 AND 处理情况 = 0");
        q.bind(1, number);
        while (q.step()) {
            ++d.count;
            d.fen += q.integer(0);
            d.ids += idOf(number);
        }
    }
    return d;
}

// Both stores pay the same twenty bills of kept residents; what each paid and what stays open
// must agree, and each payment must force a sync.
std::optional<std::string> comparePayments()
try {
    Engines& e = writingEngines();
    const Samples& s = samples();
    for (std::size_t i = 0; i < 2; ++i) {
        const TwentyBills t = twentyOf(s, s.reserved(i), 0);
        const auto rows = prepare(e.db, t);
        const auto rowids = prepare(e.sql, t);
        if (rows.size() != std::size_t(kPaidBills) || rowids.size() != std::size_t(kPaidBills))
            return std::string("the twenty bills were not all made");
        const std::uint64_t ours = syncsOf(e.db), theirs = syncsOf(e.sql);
        const Digest a = pay(e.db, rows), b = pay(e.sql, rowids);
        if (syncsOf(e.db) == ours || syncsOf(e.sql) == theirs)
            return std::string("a durable write forced no sync");
        if (!(a == b) || a.count != kPaidBills)
            return "the stores paid differently: tarvelo " + describe(a) + ", sqlite " + describe(b);
        const Digest oa = stillOpen(e.db, t), ob = stillOpen(e.sql, t);
        if (!(oa == ob))
            return "the stores disagree afterwards: tarvelo " + describe(oa) + ", sqlite " + describe(ob);
    }
    return std::nullopt;
} catch (const std::exception& ex) {
    return std::string("the check failed: ") + ex.what();
}

// Made once per process, before either store is timed.
const std::optional<std::string>& paymentsChecked()
{
    static const std::optional<std::string> failure = comparePayments();
    return failure;
}

template <class Side> void timePayment(benchmark::State& state, Side& (*sideOf)(Engines&))
{
    try {
        if (const auto& failure = paymentsChecked()) {
            state.SkipWithError(failure->c_str());
            return;
        }
        Side& side = sideOf(writingEngines());
        const Samples& s = samples();
        static std::size_t next = 0; // per store: every payment on bills of its own
        std::uint64_t syncs = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const std::size_t k = next++;
            const auto prepared = prepare(side, twentyOf(s, s.residents[k % s.unreserved()], k / s.unreserved()));
            const std::uint64_t before = syncsOf(side);
            state.ResumeTiming();
            const Digest d = pay(side, prepared);
            state.PauseTiming();
            syncs += syncsOf(side) - before;
            if (d.count != kPaidBills) {
                state.SkipWithError("a payment paid fewer than twenty bills");
                state.ResumeTiming();
                break;
            }
            state.ResumeTiming();
        }
        state.counters["syncs"] = benchmark::Counter(double(syncs), benchmark::Counter::kAvgIterations);
        state.counters["mem_mib"] = memoryMiBOf(side);
    } catch (const std::exception& ex) {
        state.SkipWithError(ex.what());
    }
}

[[maybe_unused]] const bool registeredPayTwentyBills = [] {
    benchmark::RegisterBenchmark("PayTwentyBills/tarvelo", [](benchmark::State& s) {
        timePayment(s, tarveloOf);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PayTwentyBills/sqlite", [](benchmark::State& s) {
        timePayment(s, sqliteOf);
    })->Unit(benchmark::kMicrosecond);
    return true;
}();

// ---- the receipt's preview (the store only: SQLite has no print table) ----------------------

// After a payment: the print table written anew with the bills and the filler lines, the
// receipt made and its first page painted as the preview shows it.
void ReceiptPreview(benchmark::State& state)
{
    try {
        Database& db = writingEngines().db;
        const Samples& s = samples();
        // The paid grids the receipts are printed from: residents with open bills.
        std::vector<std::pair<const Samples::Resident*, std::vector<BillRow>>> grids;
        for (std::size_t i = 0; i < s.unreserved() && grids.size() < 64; ++i)
            if (std::vector<BillRow> rows = openBills(readingEngines().db, s.residents[i].number); !rows.empty())
                grids.emplace_back(&s.residents[i], std::move(rows));
        if (grids.empty()) {
            state.SkipWithError("no resident with open bills");
            return;
        }
        ensureGuiApp();
        constexpr int kLines = 7; // the login's lines per receipt by default
        const QDateTime at(QDate(2026, 3, 9), QTime(10, 30));
        std::size_t next = 0;
        const std::uint64_t syncs = syncsOf(db);
        for (auto _ : state) {
            const auto& [who, bills] = grids[next++ % grids.size()];
            reports::Receipt r;
            r.lines = receiptLines(bills, kLines);
            writeReceiptTable(db, r.lines);
            r.title = QStringLiteral("物业服务收费单");
            r.number = receiptNumber(who->number, at);
            r.residentNumber = who->number;
            r.residentName = who->name;
            r.address = QStringLiteral("1栋1单元101号");
            r.community = communityName(db, who->number.left(2));
            r.date = at.date();
            r.total = tickedTotal(bills);
            r.capitals = capitalDigits(r.total);
            r.cashier = QStringLiteral("管理员");
            const QImage page = firstPage(reports::receiptLayout(r, reports::receiptPaper(QString())));
            benchmark::DoNotOptimize(page.constBits());
            if (r.lines.size() < std::size_t(kLines)) {
                state.SkipWithError("the print table lacks its filler lines");
                break;
            }
        }
        state.counters["syncs"] = benchmark::Counter(double(syncsOf(db) - syncs), benchmark::Counter::kAvgIterations);
        state.counters["mem_mib"] = memoryMiBOf(db);
    } catch (const std::exception& ex) {
        state.SkipWithError(ex.what());
    }
}
BENCHMARK(ReceiptPreview)->Name("ReceiptPreview/tarvelo")->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace tv::bench
