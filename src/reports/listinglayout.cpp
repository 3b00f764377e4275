#include "listinglayout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tv::reports {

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
    return {area.left(), info.bottom(), area.width(), kListingHeadings};
}

void paintCell(QPainter& p, const QRectF& cell, const QString& text, Qt::Alignment align, bool bold)
{
    p.setFont(printFont(kListingText, bold));
    const QFontMetricsF m(p.font(), p.device());
    p.drawText(cell, int(align | Qt::AlignVCenter), m.elidedText(text, Qt::ElideRight, cell.width()));
}

} // namespace tv::reports
