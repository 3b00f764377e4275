// The fixed-charge overview's action, through the logic the screen calls and the same in SQL:
// an item chosen for a community gives the community's counts and the first page of residents
// with their states.
#include "action.h"

#include "fixedcharge/overview.h"
#include "masterdata/rangeindex.h"

#include <memory>

namespace tv::bench {

namespace {

constexpr std::size_t kChecks = 20;

// The residents the screen reads when it becomes active.
const RangeIndex& rangeOn(Database& db)
{
    static std::unique_ptr<RangeIndex> range;
    static Database* of = nullptr;
    if (!range || of != &db) {
        range = std::make_unique<RangeIndex>(db);
        of = &db;
    }
    return *range;
}

// count: residents of the community; fen: rows 未交 × 10^6 + rows 已交; ids: the first page.
struct FixedOverview {
    static constexpr bool kWrites = false;
    using Input = Samples::MonthRow;
    static Input input(const Samples& s, std::size_t k) { return s.monthRows[k % s.monthRows.size()]; }
    static std::vector<Input> checks(const Samples& s)
    {
        return std::vector<Input>(s.monthRows.begin(), s.monthRows.begin() + std::ptrdiff_t(std::min(kChecks, s.monthRows.size())));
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
        Query page(sql, "SELECT z.住户编号, coalesce((SELECT CASE WHEN g.状态 <> '正常' THEN 0 WHEN g.情况 = '已交' THEN 1 "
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

} // namespace

} // namespace tv::bench
