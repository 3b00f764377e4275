// The payment status query's actions, through the query logic the screen calls and the same
// in SQL: becoming active (the summary of the open bills and the opening's counts), a change
// of the community and item boxes, turning a page, and the arrears list printed: every page as
// a PDF, and the first page as the preview shows it.
#include "action.h"
#include "arrears_sql.h"
#include "previewpage.h"

#include "query/arrearslist.h"
#include "query/paymentstatus.h"
#include "reports/arrearslayout.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace tv::bench {

namespace {

constexpr std::size_t kChecks = 50;
constexpr int kPrintedRows = 10000;

// What the screen holds while it is active, made by the activation and used by the boxes and
// the paging: the residents, the open bills, and the counts of every community.
struct ActiveScreen {
    RangeIndex range;
    OpenArrears open;
    PaymentStatus all;
    explicit ActiveScreen(Database& db) : range(db), open(db), all(paymentStatus(range, open, {}, std::nullopt)) {}
};
ActiveScreen& activeOn(Database& db)
{
    static std::unique_ptr<ActiveScreen> screen;
    static Database* of = nullptr;
    if (!screen || of != &db) {
        screen = std::make_unique<ActiveScreen>(db);
        of = &db;
    }
    return *screen;
}

Digest digestOf(const PaymentStatus& s) { return {s.zqf, s.arrears.fen(), std::uint64_t(s.countZh())}; }

// The counts of Q1 in SQL: residents in the community, and the residents and sum of their open
// bills meeting the item condition (an empty item: every item).
Digest countsInSql(SqliteBaseline& sql, const QString& community, const QString& item)
{
    Query residents(sql, "SELECT count(*) FROM zhzl WHERE 小区号 = ?1");
    residents.bind(1, community);
    const std::int64_t countZh = residents.step() ? residents.integer(0) : 0;
    residents.run();
    Query open(sql, "SELECT count(DISTINCT s.住户编号), coalesce(sum(s.应交金额), 0) FROM sfd s "
                    "WHERE s.处理情况 = 0 AND (?2 = '' OR substr(s.单据号, 18, 4) = ?2) "
                    "AND s.住户编号 IN (SELECT 住户编号 FROM zhzl WHERE 小区号 = ?1)");
    open.bind(1, community).bind(2, item);
    Digest d;
    if (open.step())
        d = {open.integer(0), open.integer(1), std::uint64_t(countZh)};
    open.run();
    return d;
}

struct Box {
    QString community, item; // item empty: "全部项目"
};

std::vector<Box> boxChecks(const Samples& s)
{
    std::vector<Box> out;
    for (std::size_t i = 0; i < std::min(kChecks, s.unreserved()); ++i) {
        const Samples::Resident& r = s.residents[i];
        out.push_back({r.number.left(2), i % 2 ? r.charge.item : QString()});
    }
    return out;
}

// Becoming active: the range index and the open bills by resident, both kept by the tables, then
// the counts of the login community under "全部项目".
struct ChaxActivation {
    static constexpr bool kWrites = false;
    using Input = QString; // the login community
    static Input input(const Samples& s, std::size_t k) { return s.communities[k % s.communities.size()]; }
    static std::vector<Input> checks(const Samples& s) { return {s.communities.front(), s.communities.back()}; }

    static Digest run(Database& db, const Input& community)
    {
        const RangeIndex range(db);
        const OpenArrears open(db);
        return digestOf(paymentStatus(range, open, {community}, std::nullopt));
    }
    static Digest run(SqliteBaseline& sql, const Input& community) { return countsInSql(sql, community, {}); }
};
TV_BENCH_ACTION(ChaxActivation);

// A change of the community or item box while the screen is active: the range filter only.
struct ChaxBoxChange {
    static constexpr bool kWrites = false;
    using Input = Box;
    static Input input(const Samples& s, std::size_t k)
    {
        const Samples::Resident& r = s.residents[k % s.unreserved()];
        return {r.number.left(2), k % 2 ? r.charge.item : QString()};
    }
    static std::vector<Input> checks(const Samples& s) { return boxChecks(s); }

    static Digest run(Database& db, const Input& in)
    {
        ActiveScreen& a = activeOn(db);
        return digestOf(
            paymentStatus(a.range, a.open, {in.community}, in.item.isEmpty() ? ItemFilter() : ItemFilter(in.item)));
    }
    static Digest run(SqliteBaseline& sql, const Input& in) { return countsInSql(sql, in.community, in.item); }
};
TV_BENCH_ACTION(ChaxBoxChange);

// Turning to a page of all residents under "00全部小区" and "全部项目".
struct ChaxPaging {
    static constexpr bool kWrites = false;
    using Input = int; // the page, from 1
    static Input input(const Samples& s, std::size_t k)
    {
        const std::size_t pages = std::max<std::size_t>(1, s.residents.size() / 20);
        return int(k * 7919 % pages) + 1;
    }
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (std::size_t k = 0; k < kChecks; ++k)
            out.push_back(input(s, k));
        return out;
    }

    static Digest run(Database& db, const Input& page)
    {
        ActiveScreen& a = activeOn(db);
        const StatusPage p = statusPage(a.all, a.range, page);
        Digest d{std::int64_t(p.buttons.size()), p.wjf, 0};
        for (const StatusPage::Button& b : p.buttons)
            d.ids += idOf(b.number);
        return d;
    }
    static Digest run(SqliteBaseline& sql, const Input& page)
    {
        Query q(sql, "SELECT z.住户编号, EXISTS (SELECT 1 FROM sfd s WHERE s.住户编号 = z.住户编号 AND s.处理情况 = 0) "
                     "FROM zhzl z ORDER BY z.住户编号 LIMIT 20 OFFSET ?1");
        q.bind(1, std::int64_t(page - 1) * 20);
        Digest d;
        while (q.step()) {
            ++d.count;
            d.fen += q.integer(1);
            d.ids += idOf(q.text(0));
        }
        return d;
    }
};
TV_BENCH_ACTION(ChaxPaging);

// ---- the arrears list printed -------------------------------------------------------------

// Which open bills a printed arrears list holds: one community's (about 12,000 at stress scale)
// cut to the first 10,000, or the whole estate's ("00全部小区", about 600,000, 22,000 pages).
struct OneCommunity {
    static QString community(const Samples& s) { return s.communities.front(); }
    static constexpr int kLimit = kPrintedRows;
};
struct WholeEstate {
    static QString community(const Samples&) { return {}; }
    static constexpr int kLimit = -1;
};

// The arrears list of the scope on either store, shown by `Show`: what the rows hold is the
// digest.
template <class Show, class Scope = OneCommunity> struct ArrearsShown {
    static constexpr bool kWrites = false;
    using Input = QString; // the community; empty: every one
    static Input input(const Samples& s, std::size_t) { return Scope::community(s); }
    static std::vector<Input> checks(const Samples& s) { return {Scope::community(s)}; }

    static Digest run(Database& db, const Input& community)
    {
        ActiveScreen& a = activeOn(db);
        std::vector<ArrearsRow> rows = arrearsList(
            db, a.range, a.open, community.isEmpty() ? RangeSelection{} : RangeSelection{community}, std::nullopt);
        if (Scope::kLimit >= 0 && rows.size() > std::size_t(Scope::kLimit))
            rows.resize(std::size_t(Scope::kLimit));
        return shown(std::move(rows));
    }
    static Digest run(SqliteBaseline& sql, const Input& community)
    {
        return shown(arrearsRowsOf(sql, community, Scope::kLimit));
    }

    static Digest shown(std::vector<ArrearsRow> rows)
    {
        Digest d{std::int64_t(rows.size()), 0, 0};
        for (const ArrearsRow& r : rows) {
            d.fen += r.due.fen();
            d.ids += idOf(r.resident);
        }
        Show::show(arrearsLayout(std::move(rows), QStringLiteral("00全部小区 全部栋 全部单元 全部住户 全部项目"),
                                 QDate(2026, 3, 9)));
        return d;
    }
};

// Every page painted into a PDF, as printing does.
struct AllPagesAsPdf {
    static void show(const reports::PagedLayout& layout)
    {
        ensureGuiApp();
        static QTemporaryDir dir;
        reports::writePdf(dir.filePath(QStringLiteral("qf.pdf")), layout);
    }
};
struct ChaxArrearsPrint : ArrearsShown<AllPagesAsPdf> {};
TV_BENCH_ACTION(ChaxArrearsPrint);

// The first page painted, as the print preview first shows it.
struct FirstPageShown {
    static void show(const reports::PagedLayout& layout) { benchmark::DoNotOptimize(firstPage(layout).constBits()); }
};
struct ListingFirstPage : ArrearsShown<FirstPageShown> {};
TV_BENCH_ACTION(ListingFirstPage);

// The whole estate's list: its preview's first page, and every page to a PDF.
struct EstateArrearsFirstPage : ArrearsShown<FirstPageShown, WholeEstate> {};
TV_BENCH_ACTION(EstateArrearsFirstPage);
struct EstateArrearsPdf : ArrearsShown<AllPagesAsPdf, WholeEstate> {};
TV_BENCH_ACTION(EstateArrearsPdf);

} // namespace

} // namespace tv::bench
