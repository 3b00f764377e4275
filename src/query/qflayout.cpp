/*
 * Lays out the arrears list for printing. qfLayout first counts the residents and sums the
 * amounts, then moves the rows into a shared constant vector and returns a layout whose header,
 * row and footer callbacks paint later from what they captured. paintCells draws the column
 * headings and the rows alike, so both follow the widths in kColumns.
 */
#include "qflayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <memory>
#include <set>

namespace tv {

namespace {

using reports::PageInfo;

constexpr double kTitle = 110, kInfo = 60, kHeading = 70, kTotals = 80;
constexpr double kText = 32;

struct Column {
    const char16_t* heading;
    double width;
    Qt::Alignment align;
};

// The widths add up to 2640. A4 across less 12 mm on either side leaves 273 mm, or 2730 tenths of
// a millimetre, so the columns can grow by 90 in all.
const Column kColumns[] = {
    {u"住户编号", 220, Qt::AlignLeft}, {u"姓名", 250, Qt::AlignLeft},  {u"欠费名称", 300, Qt::AlignLeft},
    {u"欠费金额", 230, Qt::AlignRight}, {u"摘要", 640, Qt::AlignLeft}, {u"住址", 700, Qt::AlignLeft},
    {u"联系电话", 300, Qt::AlignLeft},
};

// Same order as kColumns: paintCells takes the texts by column index, so a column added there
// needs its text here.
QStringList cellsOf(const ArrearsRow& r)
{
    return {r.resident, r.name, r.charge, r.due.toString(), r.remark, r.address, r.phone};
}

// The cells of one line across the columns, each cut to its width with an ellipsis.
void paintCells(QPainter& p, const QRectF& line, const QStringList& cells, bool bold)
{
    p.setFont(reports::printFont(kText, bold));
    // Taken after the font is set and for the painter's own device, so that the ellipsis is
    // measured as the text is drawn.
    const QFontMetricsF m(p.font(), p.device());
    double x = line.left();
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const QRectF cell(x + 10, line.top(), kColumns[i].width - 20, line.height());
        p.drawText(cell, int(kColumns[i].align | Qt::AlignVCenter),
                   m.elidedText(cells[qsizetype(i)], Qt::ElideRight, cell.width()));
        x += kColumns[i].width;
    }
}

struct Totals {
    int residents = 0;
    Money due;
};

} // namespace

reports::PagedLayout qfLayout(std::vector<ArrearsRow> rows, const QString& fw, const QDate& date)
{
    Totals totals;
    // A resident may have several rows, so distinct numbers are counted: 10.00 and 5.00 for one
    // and 20.00 for another give 2 households and 35.00.
    std::set<QString> residents;
    for (const ArrearsRow& r : rows) {
        residents.insert(r.resident);
        totals.due += r.due;
    }
    totals.residents = int(residents.size());
    // Only after the loop above, as this empties rows; copies of the row callback then share one
    // list.
    const auto shared = std::make_shared<const std::vector<ArrearsRow>>(std::move(rows));

    reports::PagedLayout l;
    l.orientation = QPageLayout::Landscape;
    l.marginsMm = {12, 12, 12, 12};
    l.rowCount = int(shared->size());
    l.rowHeight = 55;
    l.headerHeight = kTitle + kInfo + kHeading;
    l.footerHeight = kTotals;
    l.header = [fw, date](QPainter& p, const QRectF& area, PageInfo) {
        p.setFont(reports::printFont(60, true));
        p.drawText(QRectF(area.left(), area.top(), area.width(), kTitle), Qt::AlignCenter, QStringLiteral("欠费住户清单"));
        const QRectF info(area.left(), area.top() + kTitle, area.width(), kInfo);
        p.setFont(reports::printFont(kText));
        p.drawText(info, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("范围：") + fw);
        p.drawText(info, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("日期：") + date.toString(QStringLiteral("yyyy.MM.dd")));
        const QRectF heading(area.left(), info.bottom(), area.width(), kHeading);
        QStringList headings;
        for (const Column& c : kColumns)
            headings << QString::fromUtf16(c.heading);
        paintCells(p, heading, headings, true);
        p.drawLine(heading.bottomLeft(), heading.bottomRight());
    };
    l.row = [shared](QPainter& p, const QRectF& line, int i) { paintCells(p, line, cellsOf((*shared)[std::size_t(i)]), false); };
    l.footer = [totals](QPainter& p, const QRectF& area, PageInfo page) {
        // The footer's height is set aside on each page, but the totals cover the whole list.
        if (!page.last())
            return;
        p.drawLine(area.topLeft(), area.topRight());
        p.setFont(reports::printFont(kText, true));
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("合计：欠费户数 %1 户，欠费金额 %2 元").arg(totals.residents).arg(totals.due.toString()));
    };
    return l;
}

} // namespace tv
