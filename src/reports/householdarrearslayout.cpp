/*
 * Turns resident rows into a flat list of equally high print lines, residents and building
 * subtotals mixed, and adds up the totals before anything is painted. The listing is built once
 * and shared by the row and footer callbacks, which only read it. Page totals depend on which line
 * falls on which page, so they are worked out after the layout has its final heights.
 */
#include "householdarrearslayout.h"
#include "listinglayout.h"

#include <QPainter>
#include <memory>

namespace tv {

namespace {

using reports::PageInfo;

const reports::ListingColumn kColumns[] = {
    {u"住户编号", 230, Qt::AlignLeft},  {u"住址", 820, Qt::AlignLeft},     {u"姓名", 300, Qt::AlignLeft},
    {u"手机", 300, Qt::AlignLeft},      {u"联系电话", 300, Qt::AlignLeft}, {u"欠费笔数", 230, Qt::AlignRight},
    {u"欠费金额", 300, Qt::AlignRight},
};

// A line of the list: a resident (index into the rows) or the subtotal of the building that
// ends with the resident before it.
struct Line {
    int row = -1; // -1: subtotal
    QString building;
    int residents = 0;
    int bills = 0;
    Money due;
};

struct Listing {
    std::vector<HouseholdArrearsRow> rows;
    std::vector<Line> lines;
    // Index 0 belongs to page 1; subtotal lines are not counted in.
    std::vector<Money> pageTotals; // per page
    int residents = 0;
    int bills = 0;
    Money due;
};

} // namespace

reports::PagedLayout householdArrearsLayout(std::vector<HouseholdArrearsRow> rows, const QString& fw, const QDate& date)
{
    auto listing = std::make_shared<Listing>();
    Listing& l = *listing;
    l.rows = std::move(rows);
    Line subtotal;
    for (int i = 0; i < int(l.rows.size()); ++i) {
        const HouseholdArrearsRow& r = l.rows[std::size_t(i)];
        // A change of building closes the group before it: buildings A, A, B give the lines A, A,
        // subtotal of 2, B, subtotal of 1. Rows of one building that do not stand together would
        // get several subtotals. The test on residents keeps a subtotal from preceding the first
        // row.
        if (subtotal.residents && r.building != subtotal.building) {
            l.lines.push_back(subtotal);
            subtotal = {};
        }
        subtotal.building = r.building;
        ++subtotal.residents;
        subtotal.bills += r.bills;
        subtotal.due += r.due;
        Line line;
        line.row = i;
        l.lines.push_back(line);
        ++l.residents;
        l.bills += r.bills;
        l.due += r.due;
    }
    // The last building has no following row to close it; an empty list gets no subtotal at all.
    if (subtotal.residents)
        l.lines.push_back(subtotal);

    reports::PagedLayout layout = reports::listingLayout(int(l.lines.size()));
    // Must be set before rowsPerPage is asked: with this footer 1490 / 55 gives 27 lines a page,
    // without it 1570 / 55 would give 28 and the page totals would cover the wrong lines.
    layout.footerHeight = reports::kListingTotals;
    const int perPage = layout.rowsPerPage();
    l.pageTotals.assign(std::size_t(layout.pageCount()), Money());
    for (std::size_t i = 0; i < l.lines.size(); ++i)
        if (l.lines[i].row >= 0)
            l.pageTotals[i / std::size_t(perPage)] += l.rows[std::size_t(l.lines[i].row)].due;

    layout.header = [fw, date](QPainter& p, const QRectF& area, PageInfo) {
        reports::paintListingHeading(p, area, QStringLiteral("欠费住户清单(按户汇总)"), fw, date, kColumns);
    };
    layout.row = [listing](QPainter& p, const QRectF& line, int i) {
        const Line& at = listing->lines[std::size_t(i)];
        if (at.row < 0) {
            reports::paintListingCells(p, line, kColumns,
                                       {QString(), at.building + QStringLiteral(" 小计：%1 户").arg(at.residents),
                                        QString(), QString(), QString(), QString::number(at.bills), at.due.toString()},
                                       true);
            return;
        }
        const HouseholdArrearsRow& r = listing->rows[std::size_t(at.row)];
        reports::paintListingCells(
            p, line, kColumns,
            {r.resident, r.address, r.name, r.mobile, r.phone, QString::number(r.bills), r.due.toString()}, false);
    };
    layout.footer = [listing](QPainter& p, const QRectF& area, PageInfo page) {
        // Summed afresh from page 1 on each call, so pages can be painted in any order or
        // repeated.
        Money running;
        for (int i = 0; i < page.page; ++i)
            running += listing->pageTotals[std::size_t(i)];
        p.drawLine(area.topLeft(), area.topRight());
        p.setFont(reports::printFont(reports::kListingText, true));
        QString text = QStringLiteral("本页合计：%1 元    累计：%2 元")
                           .arg(listing->pageTotals[std::size_t(page.page - 1)].toString(), running.toString());
        if (page.last())
            text += QStringLiteral("    总计：欠费户数 %1 户，欠费笔数 %2 笔，欠费金额 %3 元")
                        .arg(listing->residents)
                        .arg(listing->bills)
                        .arg(listing->due.toString());
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    return layout;
}

} // namespace tv
