/*
 * Supplies the common frame of the printed listings: the page measures, the block at the top of a
 * page and lines of cells cut to their columns. A listing takes its PagedLayout from listingLayout
 * and sets the callbacks itself, which then call the paint functions here. Headings and lines are
 * both drawn by paintListingCells, so they align when given the same columns.
 */
#include "listinglayout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tv::reports {

// Leaves the footer height at 0 and the callbacks empty; a caller that adds a footer has to set
// its height before asking for rows or pages.
PagedLayout listingLayout(int rowCount)
{
    PagedLayout l;
    l.orientation = QPageLayout::Landscape;
    l.marginsMm = {12, 12, 12, 12};
    l.rowCount = rowCount;
    l.rowHeight = 55;
    l.headerHeight = kListingTitle + kListingInfo + kListingHeadings;
    return l;
}

QRectF paintListingTop(QPainter& p, const QRectF& area, const QString& title, const QString& left, const QString& right)
{
    p.setFont(printFont(60, true));
    p.drawText(QRectF(area.left(), area.top(), area.width(), kListingTitle), Qt::AlignCenter, title);
    const QRectF info(area.left(), area.top() + kListingTitle, area.width(), kListingInfo);
    p.setFont(printFont(kListingText));
    p.drawText(info, Qt::AlignLeft | Qt::AlignVCenter, left);
    p.drawText(info, Qt::AlignRight | Qt::AlignVCenter, right);
    // This strip ends 240 below the top of the area, which is the header height listingLayout
    // reserves.
    return {area.left(), info.bottom(), area.width(), kListingHeadings};
}

void paintCell(QPainter& p, const QRectF& cell, const QString& text, Qt::Alignment align, bool bold)
{
    p.setFont(printFont(kListingText, bold));
    // Measured for the device being painted on, so that the ellipsis falls where the text really
    // reaches the cell's edge there.
    const QFontMetricsF m(p.font(), p.device());
    p.drawText(cell, int(align | Qt::AlignVCenter), m.elidedText(text, Qt::ElideRight, cell.width()));
}

void paintListingHeading(QPainter& p, const QRectF& area, const QString& title, const QString& fw, const QDate& date,
                         std::span<const ListingColumn> columns)
{
    const QRectF heading = paintListingTop(p, area, title, QStringLiteral("范围：") + fw,
                                           QStringLiteral("日期：") + date.toString(QStringLiteral("yyyy.MM.dd")));
    QStringList headings;
    for (const ListingColumn& c : columns)
        headings << QString::fromUtf16(c.heading);
    paintListingCells(p, heading, columns, headings, true);
    p.drawLine(heading.bottomLeft(), heading.bottomRight());
}

void paintListingCells(QPainter& p, const QRectF& line, std::span<const ListingColumn> columns,
                       const QStringList& cells, bool bold)
{
    double x = line.left();
    // Needs at least one text per column, blank ones included; further texts are ignored. The 10
    // kept free on each side leave 210 for text in a column 230 wide.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        paintCell(p, QRectF(x + 10, line.top(), columns[i].width - 20, line.height()), cells[qsizetype(i)],
                  columns[i].align, bold);
        x += columns[i].width;
    }
}

} // namespace tv::reports
