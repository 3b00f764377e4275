// The fixed-charge actions, through the logic the screens call and the same in SQL: the
// overview of an item chosen for a community and its next page, the listing of a community's
// month rows with the first page of its preview, and the generation of one month's bills for a
// community and for every resident.
#include "action.h"
#include "previewpage.h"

#include "benchdata.h"
#include "fixedcharge/chargerules.h"
#include "fixedcharge/generation.h"
#include "fixedcharge/listing.h"
#include "fixedcharge/listinglines.h"
#include "fixedcharge/overview.h"
#include "reports/pagedlayout.h"
#include "store/dates.h"
#include "store/queries.h"
#include "store/schema.h"
#include "ui/rangeindex.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

namespace tv::bench {

namespace {

using fixedcharge::Formula;

constexpr std::size_t kChecks = 20;
constexpr std::size_t kGeneratedResidents = 2000; // a large community
constexpr std::size_t kListedRows = 10000;

// The residents a fixed-charge screen reads when it becomes active, one index per store; each
// is built by the first (untimed) check that asks for it.
const RangeIndex& rangeOn(Database& db)
{
    static std::map<const Database*, std::unique_ptr<RangeIndex>> ranges;
    std::unique_ptr<RangeIndex>& range = ranges[&db];
    if (!range)
        range = std::make_unique<RangeIndex>(db);
    return *range;
}

// Row identities in the order found: a different order gives a different sum.
struct Ordered {
    Digest d;
    void add(std::uint64_t id)
    {
        ++d.count;
        d.ids += id * std::uint64_t(d.count);
    }
};

std::uint64_t utf8Id(const QString& text) { return idOf(QByteArrayView(text.toUtf8())); }

// The month's column, as SQL names it.
std::string monthColumn(int month) { return QString::fromUtf16(schema::kMonthFields[month - 1]).toStdString(); }

// A fixed item of a community as sfxm holds it.
struct FixedItem {
    QString number, name;
    Money price;
    Formula formula = Formula::Other;
};

// Which communities and items the actions use, from the generated data: the generation works
// on the community nearest 2,000 residents, the listing on the one whose month rows come
// nearest 10,000; neither is the last community, into which the resident entry saves.
struct Plan {
    QString generated, listed, newResidents;
    std::map<QString, std::size_t> residentsOf;
    std::map<QString, std::vector<FixedItem>> itemsOf; // by number
};
const Plan& plan()
{
    static const Plan p = [] {
        const Samples& s = samples();
        Plan out;
        out.newResidents = s.communities.back();
        std::map<QString, std::size_t> rowsOf;
        for (const Samples::Resident& r : s.residents)
            ++out.residentsOf[r.number.left(2)];
        for (const Samples::MonthRow& m : s.monthRows)
            ++rowsOf[m.resident.left(2)];
        const auto nearest = [&](const std::map<QString, std::size_t>& sizes, std::size_t wanted) {
            QString best;
            std::size_t off = ~std::size_t(0);
            for (const auto& [community, n] : sizes) {
                const std::size_t d = n > wanted ? n - wanted : wanted - n;
                if (community != out.newResidents && d < off) {
                    off = d;
                    best = community;
                }
            }
            return best.isEmpty() ? s.communities.front() : best;
        };
        out.generated = nearest(out.residentsOf, kGeneratedResidents);
        out.listed = nearest(rowsOf, kListedRows);

        const Table& sfxm = readingEngines().db.table(QStringLiteral("sfxm"));
        const int number = sfxm.field(u"项目编号"), community = sfxm.field(u"小区号"), kind = sfxm.field(u"收费类别"),
                  name = sfxm.field(u"收费名称"), price = sfxm.field(u"金额单价"), formula = sfxm.field(u"使用公式");
        sfxm.scan([&](const RecordView& r) {
            if (r.text(kind) == u"固定类")
                out.itemsOf[r.text(community)].push_back(
                    {r.text(number), r.text(name), r.money(price), fixedcharge::formulaOf(r.text(formula))});
        });
        for (auto& [c, items] : out.itemsOf)
            std::sort(items.begin(), items.end(),
                      [](const FixedItem& a, const FixedItem& b) { return a.number < b.number; });
        for (const QString& c : {out.generated, s.communities.front()})
            if (out.itemsOf[c].size() < 2)
                throw std::runtime_error("the benchmark data lacks fixed items of community " + c.toStdString());
        return out;
    }();
    return p;
}

// ---- the overview's next page ---------------------------------------------------------------

// count: residents of the community; fen: rows 未交 × 10^6 + rows 已交; ids: the first page.
struct FixedOverview {
    static constexpr bool kWrites = false;
    using Input = Samples::MonthRow;
    static Input input(const Samples& s, std::size_t k) { return s.monthRows[k % s.monthRows.size()]; }
    static std::vector<Input> checks(const Samples& s)
    {
        return std::vector<Input>(s.monthRows.begin(),
                                  s.monthRows.begin() + std::ptrdiff_t(std::min(kChecks, s.monthRows.size())));
    }

    static Digest run(Database& db, const Input& in)
    {
        const QString community = in.resident.left(2);
        const fixedcharge::Overview o(db, rangeOn(db), RangeSelection{community}, community, in.item);
        Digest d{o.residentCount(), std::int64_t(o.totalUnpaid()) * 1000000 + o.totalPaid(), 0};
        for (const fixedcharge::ResidentButton& b : o.page().buttons)
            d.ids += idOf(b.resident) + std::uint64_t(b.state);
        return d;
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        const QString community = in.resident.left(2);
        Digest d;
        Query residents(sql, "SELECT count(*) FROM zhzl WHERE 小区号 = ?1");
        residents.bind(1, community);
        d.count = residents.step() ? residents.integer(0) : 0;
        residents.run();
        Query counts(sql, "SELECT coalesce(sum(情况 = '未交'), 0), coalesce(sum(情况 = '已交'), 0) FROM gdl "
                          "WHERE substr(编号, 1, 2) = ?1 AND 项目编号 = ?2");
        counts.bind(1, community).bind(2, in.item);
        if (counts.step())
            d.fen = counts.integer(0) * 1000000 + counts.integer(1);
        counts.run();
        // The state of each of the first twenty residents: 停止 0, 已交 1, 未交 2, 部分 3.
        Query page(
            sql, "SELECT z.住户编号, coalesce((SELECT CASE WHEN g.状态 <> '正常' THEN 0 WHEN g.情况 = '已交' THEN 1 "
                 "WHEN g.情况 = '未交' THEN 2 ELSE 3 END FROM gdl g WHERE g.住户编号 = z.住户编号 AND g.项目编号 = ?2 "
                 "AND substr(g.编号, 1, 2) = ?1 ORDER BY g.rowid LIMIT 1), 0) FROM zhzl z WHERE z.小区号 = ?1 "
                 "ORDER BY z.住户编号 LIMIT 20");
        page.bind(1, community).bind(2, in.item);
        while (page.step())
            d.ids += idOf(page.text(0)) + std::uint64_t(page.integer(1));
        return d;
    }
};
TV_BENCH_ACTION(FixedOverview);

// The overviews the paging moves through, one per store, community and item: opened by the
// checks, so that the timed runs find them open as the screen holds its overview.
fixedcharge::Overview& overviewOn(Database& db, const QString& community, const QString& item)
{
    static std::map<std::tuple<const Database*, QString, QString>, std::unique_ptr<fixedcharge::Overview>> open;
    std::unique_ptr<fixedcharge::Overview>& o = open[{&db, community, item}];
    if (!o)
        o = std::make_unique<fixedcharge::Overview>(db, rangeOn(db), RangeSelection{community}, community, item);
    return *o;
}

// "下一页" on an open overview: page `page` (from 2) shown after page - 1. count: buttons, fen:
// the page, ids: the buttons in order with their captions and states.
struct FixedOverviewPaging {
    static constexpr bool kWrites = false;
    struct Input {
        QString community, item;
        int page = 1;
    };
    // The community and item of each of the first check rows; each is opened once.
    static std::vector<std::pair<QString, QString>> overviews(const Samples& s)
    {
        std::vector<std::pair<QString, QString>> out;
        for (std::size_t i = 0; i < std::min(kChecks, s.monthRows.size()); ++i) {
            const std::pair<QString, QString> o{s.monthRows[i].resident.left(2), s.monthRows[i].item};
            if (std::find(out.begin(), out.end(), o) == out.end())
                out.push_back(o);
        }
        return out;
    }
    static int pagesOf(const QString& community)
    {
        const std::size_t n = plan().residentsOf.at(community);
        return int((n + fixedcharge::kPageSize - 1) / fixedcharge::kPageSize);
    }
    // Each open overview in turn, its pages from the second to the last over and over.
    static Input input(const Samples& s, std::size_t k)
    {
        static const std::vector<std::pair<QString, QString>> open = overviews(s);
        const auto& [community, item] = open[k % open.size()];
        const int pages = pagesOf(community);
        return {community, item, pages < 2 ? 1 : 2 + int(k / open.size() % std::size_t(pages - 1))};
    }
    // Every overview the timed runs use: its second page, a middle one and the last.
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        for (const auto& [community, item] : overviews(s)) {
            const int pages = std::max(1, pagesOf(community));
            for (int page : {std::min(2, pages), std::max(1, pages / 2), pages})
                out.push_back({community, item, page});
        }
        return out;
    }

    static Digest run(Database& db, const Input& in)
    {
        fixedcharge::Overview& o = overviewOn(db, in.community, in.item);
        // The page before, where the screen stands when "下一页" is pressed: page counting only.
        while (o.currentPage() > in.page - 1 && o.back()) {}
        while (o.currentPage() < in.page - 1 && o.forward()) {}
        o.forward();
        Ordered out;
        for (const fixedcharge::ResidentButton& b : o.page().buttons)
            out.add((idOf(b.resident) + utf8Id(b.caption)) * (1 + std::uint64_t(b.state)));
        out.d.fen = o.currentPage();
        return out.d;
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        // The states as ResidentState numbers them: 停止 0, 已交 1, 未交 2, 部分 3.
        Query page(sql,
                   "SELECT z.住户编号, substr(z.住户编号, 3, 2) || '栋' || substr(z.住户编号, 5, 2) || '单元' || "
                   "substr(z.住户编号, 7, 3) || '号', coalesce((SELECT CASE WHEN g.状态 <> '正常' THEN 0 "
                   "WHEN g.情况 = '已交' THEN 1 WHEN g.情况 = '未交' THEN 2 ELSE 3 END FROM gdl g "
                   "WHERE g.住户编号 = z.住户编号 AND g.项目编号 = ?2 AND substr(g.编号, 1, 2) = ?1 ORDER BY g.rowid "
                   "LIMIT 1), 0) FROM zhzl z WHERE z.小区号 = ?1 ORDER BY z.住户编号 LIMIT 20 OFFSET ?3");
        page.bind(1, in.community).bind(2, in.item).bind(3, std::int64_t(in.page - 1) * fixedcharge::kPageSize);
        Ordered out;
        while (page.step())
            out.add((idOf(page.text(0)) + idOf(page.text(1))) * (1 + std::uint64_t(page.integer(2))));
        out.d.fen = in.page;
        return out.d;
    }
};
TV_BENCH_ACTION(FixedOverviewPaging);

// ---- the listing's first page ---------------------------------------------------------------

// The listing fills its print table dy_gdl_temp, which the generated data must keep as it
// is: the store lists from its own copy of the tables the listing reads and writes, made once
// (untimed) and the same as the generated ones.
Database& listingStore()
{
    static const std::unique_ptr<Database> db = [] {
        const BenchData& d = benchData();
        const QString dir = d.scratch(QStringLiteral("listing"));
        const QString data = dir + QStringLiteral("/data");
        if (!QDir().mkpath(data + QLatin1Char('/') + d.year))
            throw std::runtime_error("cannot make the listing's copy in " + dir.toStdString());
        for (const char* file : {"xq.dbf", "xq.fpt", "zhzl.dbf", "sfxm.dbf", "sfxm.fpt", "dy_gdl_temp.dbf"}) {
            const QString from = d.programDir + QStringLiteral("/data/") + QLatin1String(file);
            if (QFileInfo::exists(from))
                copySynced(from, data + QLatin1Char('/') + QLatin1String(file));
        }
        copySynced(d.table(QStringLiteral("gdl")), data + QLatin1Char('/') + d.year + QStringLiteral("/gdl.dbf"));
        auto out = std::make_unique<Database>(dir);
        out->setSearchPath(d.searchPath());
        return out;
    }();
    return *db;
}

// The indexes a careful engineer gives the listing's two small lookups.
void ensureListingIndexes(SqliteBaseline& sql)
{
    static std::set<SqliteBaseline*> done;
    if (done.insert(&sql).second)
        sql.exec("CREATE INDEX IF NOT EXISTS xq_number ON xq(小区号); CREATE INDEX IF NOT EXISTS sfxm_item ON "
                 "sfxm(项目编号)");
}

QString rangeText(const QString& community)
{
    return community + QStringLiteral(" 全部栋 全部单元 全部住户 全部收费项目");
}

// The listed lines in order, then the layout over them and its first page painted.
Digest previewed(std::vector<QStringList> lines, const QString& community)
{
    Ordered out;
    for (const QStringList& cells : lines)
        out.add(utf8Id(cells.join(QChar(0x1f))));
    const QImage page = firstPage(fixedcharge::dyGdlLayout(std::move(lines), rangeText(community)));
    benchmark::DoNotOptimize(page.constBits());
    return out.d;
}

// "打印所选范围全部数据" for a community, every item: about 10,000 month rows into the print
// table, read back as the listing's lines, laid out over their pages and the first page painted
// as the preview first shows it. SQLite: the query that yields the same lines, laid out and
// painted alike.
struct FixedListingFirstPage {
    static constexpr bool kWrites = false;
    using Input = QString; // the community
    static Input input(const Samples&, std::size_t) { return plan().listed; }
    static std::vector<Input> checks(const Samples&) { return {plan().listed}; }

    static Digest run(Database&, const Input& community)
    {
        Database& db = listingStore();
        fixedcharge::fillListing(db, {community, {}, {}, {}, {}}, fixedcharge::Listing::All);
        return previewed(fixedcharge::listingLines(db), community);
    }
    static Digest run(SqliteBaseline& sql, const Input& community)
    {
        ensureListingIndexes(sql);
        Query q(
            sql,
            "SELECT coalesce((SELECT x.小区名 || trim(substr(g.住户编号, 3, 2)) || '栋' || trim(substr(g.住户编号, 5, "
            "2)) "
            "|| '单元' || trim(substr(g.住户编号, 7, 3)) || '号' FROM xq x WHERE x.小区号 = substr(g.住户编号, 1, 2) "
            "ORDER BY x.rowid LIMIT 1), ''), coalesce(z.姓名, ''), coalesce(z.联系电话, ''), coalesce(z.手机, ''), "
            "coalesce((SELECT s.收费名称 FROM sfxm s WHERE s.项目编号 = g.项目编号 ORDER BY s.rowid LIMIT 1), ''), "
            "g.情况, g.一月, g.二月, g.三月, g.四月, g.五月, g.六月, g.七月, g.八月, g.九月, g.十月, g.十一月, "
            "g.十二月 "
            "FROM gdl g LEFT JOIN zhzl z ON z.住户编号 = g.住户编号 "
            "WHERE g.住户编号 BETWEEN ?1 AND ?1 || '~' AND substr(g.住户编号, 1, 2) = ?1 ORDER BY g.rowid");
        q.bind(1, community);
        std::vector<QStringList> lines;
        while (q.step()) {
            QStringList cells;
            for (int c = 0; c < 18; ++c)
                cells << QString::fromUtf8(q.text(c));
            lines.push_back(std::move(cells));
        }
        return previewed(std::move(lines), community);
    }
};
TV_BENCH_ACTION(FixedListingFirstPage);

// ---- the generation of a month's bills ------------------------------------------------------

// One "确定" of the generation screen: its range, item and ticked months, on a day.
struct Generation {
    fixedcharge::GenerationRun run;
    QDate today;
};

// The run as the screen fills it for the item, the community (none: every community) and the
// months: the remark and the 实收 amount are what the screen quotes for a range.
Generation generation(const QString& community, const FixedItem& item, const QString& number,
                      const fixedcharge::Months& months, const QDate& today)
{
    const fixedcharge::Quote q =
        fixedcharge::quoteFor(benchData().year, months, item.name, item.formula, item.price, std::nullopt);
    return {{community.isEmpty() ? RangeSelection{} : RangeSelection{community}, number, item.name, item.formula,
             item.price, q.actual, q.remark, months},
            today};
}

fixedcharge::Months monthsFrom(int first, int last)
{
    fixedcharge::Months m;
    for (int i = first; i <= last; ++i)
        m.set(std::size_t(i - 1));
    return m;
}

QDate nextDay() { return QDate::fromString(samples().nextDay, QStringLiteral("yyyyMMdd")); }

// Timed runs: one month after the other of an item of their own (a number no other write uses),
// the first month making every resident's row of the item and the eleven after it marking it,
// each on a day of its own, far from the days the other writes bill on; so every run bills
// every resident of the range, with counters from 100.
Generation timedGeneration(const QString& community, const FixedItem& like, int firstNumber, std::size_t k)
{
    const int month = int(k % 12) + 1;
    return generation(community, like, QString::number(firstNumber + int(k / 12 % 1000)), monthsFrom(month, month),
                      nextDay().addDays(qint64(1000 + k)));
}

// The checks, all on one day: a fresh item (rows made); an item of the data, month by month
// (rows marked, residents with a ticked month paid passed over, counters stepping past the
// earlier runs', rows turning 已交); an item of another formula.
std::vector<Generation> generationChecks(const QString& community, const QString& itemsOf, int freshNumber, int month)
{
    const std::vector<FixedItem>& items = plan().itemsOf.at(itemsOf);
    const FixedItem& last = items.back();
    const QDate day = nextDay().addDays(3000);
    return {generation(community, items.front(), QString::number(freshNumber), monthsFrom(month, month), day),
            generation(community, last, last.number, monthsFrom(12, 12), day),
            generation(community, last, last.number, monthsFrom(11, 11), day),
            generation(community, last, last.number, monthsFrom(7, 10), day),
            generation(community, items[1], items[1].number, monthsFrom(12, 12), day)};
}

// The store's generation. The residents' range index and the indexes the program builds at
// start-up (among them those of the bill and reading numbers, which the store then keeps
// up to date) are built by the first check, before any timing.
Digest generatedBy(Database& db, const Generation& in)
{
    static std::set<const Database*> warmed;
    if (warmed.insert(&db).second) {
        queries::warmUp(db);
        db.settle();
    }
    const auto out = fixedcharge::generate(db, rangeOn(db), in.run, in.today, benchData().year);
    if (const auto* refusal = std::get_if<QString>(&out))
        throw std::runtime_error("the generation was refused: " + refusal->toStdString());
    return {std::get<fixedcharge::GenerationResult>(out).count, 0, 0};
}

// The ticked months' columns joined by `join`, each as `format` makes it from the column.
template <class F> std::string eachMonth(const fixedcharge::Months& months, bool ticked, const char* join, F&& format)
{
    std::string out;
    for (int m = 1; m <= 12; ++m)
        if (months.test(std::size_t(m - 1)) == ticked)
            out += (out.empty() ? "" : join) + format(monthColumn(m));
    return out;
}

// The same in one SQLite transaction: the residents of the range in stored order, each with
// the first gdl row of the item; those with none of the ticked months paid get them marked
// (their row made when missing) and a bill numbered resident + day + item + the first free
// counter from 100, free when neither a bill nor a reading has the number (a reading's number
// begins with its resident's); committed on disk.
Digest generatedBy(SqliteBaseline& sql, const Generation& in)
{
    const fixedcharge::GenerationRun& run = in.run;
    const QString community = run.range.community.value_or(QString());
    const std::int64_t months = std::int64_t(run.months.count());
    const bool byArea = run.formula == Formula::PerAreaMonth && run.price.fen() != 0;
    const QString stamp = dateStamp(in.today), item = run.item.trimmed();

    // The amount by the area rule: price × area × months, rounded half up to the fen.
    const std::string residents =
        "SELECT z.住户编号, z.姓名, (?3 * z.建筑面积 * ?4 + 50) / 100, g.rowid, coalesce(" +
        eachMonth(run.months, true, " OR ", [](const std::string& c) { return "g." + c + " = '已交'"; }) +
        ", 0) "
        "FROM zhzl z LEFT JOIN gdl g ON g.rowid = (SELECT rowid FROM gdl WHERE 住户编号 = z.住户编号 AND 项目编号 = ?2 "
        "ORDER BY rowid LIMIT 1) " +
        (community.isEmpty() ? "" : "WHERE z.小区号 = ?1 ") + "ORDER BY z.rowid";
    struct Billed {
        QByteArray resident, name;
        std::int64_t areaAmount;
        std::int64_t row; // 0: none yet
    };
    std::vector<Billed> billed;
    Query(sql, "BEGIN").run();
    {
        Query q(sql, residents.c_str());
        q.bind(2, item).bind(3, run.price.fen()).bind(4, months);
        if (!community.isEmpty())
            q.bind(1, community);
        while (q.step())
            if (q.integer(4) == 0)
                billed.push_back({q.text(0).toByteArray(), q.text(1).toByteArray(), q.integer(2), q.integer(3)});
    }

    // 情况 after the marks: 已交 when the months not ticked are all paid too, else 部分.
    const std::string others =
        eachMonth(run.months, false, " AND ", [](const std::string& c) { return c + " = '已交'"; });
    const std::string summary = others.empty() ? "'已交'" : "CASE WHEN " + others + " THEN '已交' ELSE '部分' END";
    const std::string mark = "UPDATE gdl SET " +
                             eachMonth(run.months, true, ", ", [](const std::string& c) { return c + " = '已交'"; }) +
                             ", 情况 = " + summary + " WHERE rowid = ?1";
    std::string cells;
    for (int m = 1; m <= 12; ++m)
        cells += run.months.test(std::size_t(m - 1)) ? ", '已交'" : ", '未交'";
    const std::string made =
        "INSERT INTO gdl(编号, 住户编号, 项目编号, 一月, 二月, 三月, 四月, 五月, 六月, 七月, 八月, 九月, 十月, "
        "十一月, 十二月, 情况, 状态) VALUES(?1 || ?2 || ?3, ?1, ?3" +
        cells + ", '" + (months == 12 ? "已交" : "部分") + "', '正常')";
    int count = 0;
    for (const Billed& b : billed) {
        QByteArray number;
        for (int counter = 100; counter <= 999 && number.isEmpty(); ++counter) {
            const QByteArray candidate = b.resident + stamp.toLatin1() + item.toLatin1() + QByteArray::number(counter);
            Query taken(sql, "SELECT EXISTS (SELECT 1 FROM sfd WHERE 单据号 = ?1) OR "
                             "EXISTS (SELECT 1 FROM \"new\" WHERE 住户编号 = ?2 AND 抄表编号 = ?1)");
            taken.bind(1, QByteArrayView(candidate)).bind(2, QByteArrayView(b.resident));
            if (taken.step() && taken.integer(0) == 0)
                number = candidate;
        }
        if (number.isEmpty()) {
            Query(sql, "ROLLBACK").run();
            throw std::runtime_error("no free bill number for " + b.resident.toStdString());
        }
        if (b.row) {
            Query q(sql, mark.c_str());
            q.bind(1, b.row).run();
        } else {
            Query q(sql, made.c_str());
            q.bind(1, QByteArrayView(b.resident)).bind(2, benchData().year).bind(3, item).run();
        }
        Query bill(sql, "INSERT INTO sfd(单据号, 住户编号, 姓名, 交费名称, 交费日期, 单价, 数量, 分摊系数, 应交金额, "
                        "处理情况, 摘要, "
                        "是否交费) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, 0, ?7, 0, ?8, 1)");
        bill.bind(1, QByteArrayView(number)).bind(2, QByteArrayView(b.resident)).bind(3, QByteArrayView(b.name));
        bill.bind(4, run.charge.trimmed()).bind(5, stamp).bind(6, run.price.fen());
        bill.bind(7, byArea ? b.areaAmount : run.actual.fen()).bind(8, run.remark.trimmed());
        bill.run();
        ++count;
    }
    Query(sql, "COMMIT").run();
    return {count, 0, 0};
}

// What a generation left, looked up afterwards on each side, over the residents of its
// community (none chosen: of every community but the one the resident entry saves into, whose
// residents differ between the stores by how often each timed the entry). count: bills of the
// day and item + 10^6 × rows of the item with every ticked month paid; fen: the bills'
// amounts; ids: the bills and the item's rows with their 情况 and ticked months.
struct Observed {
    QString community, newResidents;
    QByteArray dayAndItem;
    Digest d;

    explicit Observed(const Generation& in)
        : community(in.run.range.community.value_or(QString())), newResidents(plan().newResidents),
          dayAndItem((dateStamp(in.today) + in.run.item.trimmed()).toLatin1())
    {
    }
    bool covers(QByteArrayView resident) const
    {
        const QString c = QString::fromLatin1(resident.first(std::min<qsizetype>(2, resident.size())));
        return community.isEmpty() ? c != newResidents : c == community;
    }
    void bill(QByteArrayView number, std::int64_t due, std::int64_t price, QByteArrayView utf8Name,
              QByteArrayView utf8Charge, QByteArrayView utf8Remark)
    {
        if (number.size() != 24 || number.sliced(9, 12) != QByteArrayView(dayAndItem) || !covers(number))
            return;
        ++d.count;
        d.fen += due;
        d.ids +=
            idOf(number) + 3 * idOf(utf8Name) + 5 * idOf(utf8Charge) + 7 * idOf(utf8Remark) + 11 * std::uint64_t(price);
    }
    void row(QByteArrayView key, const QString& state, bool paid)
    {
        if (!covers(key))
            return;
        const std::uint64_t code = state == u"未交" ? 1 : state == u"部分" ? 2 : state == u"已交" ? 3 : 4;
        d.count += paid ? 1000000 : 0;
        d.ids += idOf(key) * (2 * code + (paid ? 1 : 0));
    }
};

Digest observedIn(Database& db, const Generation& in)
{
    Observed o(in);
    const Table& sfd = db.table(QStringLiteral("sfd"));
    const int number = sfd.field(u"单据号"), due = sfd.field(u"应交金额"), price = sfd.field(u"单价"),
              name = sfd.field(u"姓名"), charge = sfd.field(u"交费名称"), remark = sfd.field(u"摘要");
    sfd.scan([&](const RecordView& r) {
        const QByteArrayView n = r.key(number);
        if (n.size() == 24 && n.sliced(9, 12) == QByteArrayView(o.dayAndItem))
            o.bill(n, r.money(due).fen(), r.money(price).fen(), r.text(name).toUtf8(), r.text(charge).toUtf8(),
                   r.text(remark).toUtf8());
    });
    // Scanned rather than looked up, so that no index is made that the timed runs would keep.
    const Table& gdl = db.table(QStringLiteral("gdl"));
    const int key = gdl.field(u"编号"), item = gdl.field(u"项目编号"), state = gdl.field(u"情况");
    std::vector<int> ticked;
    fixedcharge::forEachMonth(in.run.months, [&](int m) { ticked.push_back(gdl.field(schema::kMonthFields[m - 1])); });
    const QByteArray itemBytes = in.run.item.trimmed().toLatin1();
    gdl.scan([&](const RecordView& r) {
        if (r.is(item, itemBytes))
            o.row(r.key(key), r.text(state),
                  std::all_of(ticked.begin(), ticked.end(), [&](int f) { return r.text(f) == u"已交"; }));
    });
    return o.d;
}

Digest observedIn(SqliteBaseline& sql, const Generation& in)
{
    Observed o(in);
    {
        Query bills(sql,
                    "SELECT 单据号, 应交金额, 单价, 姓名, 交费名称, 摘要 FROM sfd WHERE substr(单据号, 10, 12) = ?1");
        bills.bind(1, QByteArrayView(o.dayAndItem));
        while (bills.step())
            o.bill(bills.text(0), bills.integer(1), bills.integer(2), bills.text(3), bills.text(4), bills.text(5));
    }
    const std::string rows =
        "SELECT 编号, 情况, " +
        eachMonth(in.run.months, true, " AND ", [](const std::string& c) { return c + " = '已交'"; }) +
        " FROM gdl WHERE 项目编号 = ?1";
    Query q(sql, rows.c_str());
    q.bind(1, in.run.item.trimmed());
    while (q.step())
        o.row(q.text(0), QString::fromUtf8(q.text(1)), q.integer(2) != 0);
    return o.d;
}

// One month of a fixed item for a community of about 2,000 residents, through "确定" of the
// generation screen: every resident's month marked and a bill each, in one unit of work on
// disk. Not timed: the residents' range index, which the screen builds when it opens, and the
// indexes of the bill and reading numbers (with the others the start-up warms), which the
// store keeps across actions from the program's start-up.
struct FixedGenerationCommunity {
    static constexpr bool kWrites = true;
    using Input = Generation;
    static Input input(const Samples&, std::size_t k)
    {
        return timedGeneration(plan().generated, plan().itemsOf.at(plan().generated).front(), 6000, k);
    }
    static std::vector<Input> checks(const Samples&)
    {
        return generationChecks(plan().generated, plan().generated, 7000, 1);
    }

    static Digest run(Database& db, const Input& in) { return generatedBy(db, in); }
    static Digest run(SqliteBaseline& sql, const Input& in) { return generatedBy(sql, in); }
    static Digest observe(Database& db, const Input& in) { return observedIn(db, in); }
    static Digest observe(SqliteBaseline& sql, const Input& in) { return observedIn(sql, in); }
};
TV_BENCH_ACTION(FixedGenerationCommunity);

// The same for every resident of every community (no community chosen), one month of the first
// community's item, including the commit on disk; untimed as above.
struct FixedGenerationAll {
    static constexpr bool kWrites = true;
    using Input = Generation;
    static Input input(const Samples& s, std::size_t k)
    {
        return timedGeneration(QString(), plan().itemsOf.at(s.communities.front()).front(), 5000, k);
    }
    static std::vector<Input> checks(const Samples& s)
    {
        // A fresh item and an item of the data over every resident; the runs after them check
        // nothing the community's checks do not, and every resident takes long at scale.
        std::vector<Input> out = generationChecks(QString(), s.communities.front(), 7100, 6);
        out.erase(out.begin() + 2, out.end());
        return out;
    }

    static Digest run(Database& db, const Input& in) { return generatedBy(db, in); }
    static Digest run(SqliteBaseline& sql, const Input& in) { return generatedBy(sql, in); }
    static Digest observe(Database& db, const Input& in) { return observedIn(db, in); }
    static Digest observe(SqliteBaseline& sql, const Input& in) { return observedIn(sql, in); }
};
TV_BENCH_ACTION(FixedGenerationAll);

} // namespace

} // namespace tv::bench
