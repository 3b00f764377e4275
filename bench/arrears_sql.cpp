/*
 * Lists the unpaid bills joined with their residents in one SQL query and turns each result row
 * into an ArrearsRow.
 */
#include "arrears_sql.h"

namespace tv::bench {

std::vector<ArrearsRow> arrearsRowsOf(SqliteBaseline& sql, const QString& community, int limit)
{
    // The subquery takes the first xq row of a community number, so a duplicated number does not
    // repeat the bill; the left join keeps a resident whose community is missing, with an empty
    // address.
    Query q(
        sql,
        "SELECT z.住户编号, z.姓名, s.交费名称, s.应交金额, s.摘要, "
        "CASE WHEN x.小区名 IS NULL THEN '' ELSE x.小区名 || z.栋号 || '栋' || z.单元 || '单元' || z.房号 || '号' END, "
        "z.联系电话 FROM zhzl z JOIN sfd s ON s.住户编号 = z.住户编号 "
        "LEFT JOIN xq x ON x.rowid = (SELECT min(rowid) FROM xq WHERE 小区号 = z.小区号) "
        "WHERE (?1 = '' OR z.小区号 = ?1) AND s.处理情况 = 0 ORDER BY z.住户编号, s.rowid LIMIT ?2");
    q.bind(1, community).bind(2, std::int64_t(limit));
    std::vector<ArrearsRow> rows;
    const auto text = [&](int c) { return QString::fromUtf8(q.text(c)); };
    while (q.step())
        rows.push_back({text(0), text(1), text(2), Money::fromFen(q.integer(3)), text(4), text(5), text(6)});
    return rows;
}

} // namespace tv::bench
