/*
 * Turns the rows of unpaid bills into a paged listing: the totals are computed once up front, and
 * the header, row and footer callbacks then paint from data they hold themselves.
 */
#include "arrearslayout.h"
#include "listinglayout.h"

#include <QPainter>
#include <memory>
#include <set>

namespace tv {

namespace {

using reports::PageInfo;

// cellsOf() must return its texts in this same order, since cells and columns are matched by
// position.
const reports::ListingColumn kColumns[] = {
    {u"住户编号", 220, Qt::AlignLeft},  {u"姓名", 250, Qt::AlignLeft}, {u"欠费名称", 300, Qt::AlignLeft},
    {u"欠费金额", 230, Qt::AlignRight}, {u"摘要", 640, Qt::AlignLeft}, {u"住址", 700, Qt::AlignLeft},
    {u"联系电话", 300, Qt::AlignLeft},
};

QStringList cellsOf(const ArrearsRow& r)
{
    return {r.resident, r.name, r.charge, r.due.toString(), r.remark, r.address, r.phone};
}

struct Totals {
    int residents = 0;
    Money due;
};

} // namespace

reports::PagedLayout arrearsLayout(std::vector<ArrearsRow> rows, const QString& fw, const QDate& date)
{
    Totals totals;
    // The set counts residents, not bills: someone with three open bills adds three amounts but
    // only one to the count.
    std::set<QString> residents;
    for (const ArrearsRow& r : rows) {
        residents.insert(r.resident);
        totals.due += r.due;
    }
    totals.residents = int(residents.size());
    // The callbacks run after this function has returned, so they share ownership of the rows.
    // From here on rows is moved from, and the size must come from shared.
    const auto shared = std::make_shared<const std::vector<ArrearsRow>>(std::move(rows));

    reports::PagedLayout l = reports::listingLayout(int(shared->size()));
    l.footerHeight = reports::kListingTotals;
    l.header = [fw, date](QPainter& p, const QRectF& area, PageInfo) {
        reports::paintListingHeading(p, area, QStringLiteral("欠费住户清单"), fw, date, kColumns);
    };
    l.row = [shared](QPainter& p, const QRectF& line, int i) {
        reports::paintListingCells(p, line, kColumns, cellsOf((*shared)[std::size_t(i)]), false);
    };
    l.footer = [totals](QPainter& p, const QRectF& area, PageInfo page) {
        // Earlier pages leave the footer blank, because the totals cover the whole list.
        if (!page.last())
            return;
        p.drawLine(area.topLeft(), area.topRight());
        p.setFont(reports::printFont(reports::kListingText, true));
        p.drawText(
            area, Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("合计：欠费户数 %1 户，欠费金额 %2 元").arg(totals.residents).arg(totals.due.toString()));
    };
    return l;
}

} // namespace tv
