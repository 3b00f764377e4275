/*
 * Lays the charge listing out as a grid of framed columns and returns it as a PagedLayout whose
 * callbacks paint it later, page by page. The header callback draws the title, the range and the
 * headings, the row callback one line of cells. Both go through paintCells, so headings and rows
 * share the same column edges.
 */
#include "fixedchargelistinglayout.h"

#include <QPainter>
#include <array>
#include <memory>

namespace tv::reports {

namespace {

// Widths in tenths of a millimetre, summing to the 267 mm inside A4 landscape's margins.
constexpr std::array<double, 18> kWidths{420, 160, 220, 220, 230, 100, 110, 110, 110,
                                         110, 110, 110, 110, 110, 110, 110, 110, 110};

// Stops at the shorter of the widths and the cells: a short line leaves its right-hand columns
// undrawn, and texts past the eighteenth are dropped.
void paintCells(QPainter& p, const QRectF& area, const QStringList& cells)
{
    double x = area.left();
    for (std::size_t i = 0; i < kWidths.size() && i < std::size_t(cells.size()); ++i) {
        const QRectF cell(x, area.top(), kWidths[i], area.height());
        p.drawRect(cell);
        p.drawText(cell.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, cells[qsizetype(i)]);
        x += kWidths[i];
    }
}

} // namespace

PagedLayout fixedChargeListingLayout(std::vector<QStringList> lines, const QStringList& months, const QString& range)
{
    // Copying the layout copies its callbacks; through the shared pointer all copies refer to one
    // set of lines, which outlives this call.
    auto rows = std::make_shared<std::vector<QStringList>>(std::move(lines));
    PagedLayout l;
    l.orientation = QPageLayout::Landscape;
    l.rowCount = int(rows->size()) + 1; // the count closes the list
    l.rowHeight = 60;
    // Holds the title (0 to 100), the range (110 to 180) and the headings (190 to 260) placed
    // below.
    l.headerHeight = 260;
    l.header = [range, months](QPainter& p, const QRectF& area, PageInfo) {
        p.setFont(printFont(60, true));
        p.drawText(QRectF(area.left(), area.top(), area.width(), 100), Qt::AlignCenter,
                   QStringLiteral("固定类收费情况一览"));
        p.setFont(printFont(35));
        p.drawText(QRectF(area.left(), area.top() + 110, area.width(), 70), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("范围: ") + range);
        QStringList heads{QStringLiteral("住址"), QStringLiteral("姓名"),     QStringLiteral("电话"),
                          QStringLiteral("手机"), QStringLiteral("收费名称"), QStringLiteral("情况")};
        heads << months;
        paintCells(p, QRectF(area.left(), area.top() + 190, area.width(), 70), heads);
    };
    l.row = [rows](QPainter& p, const QRectF& area, int row) {
        p.setFont(printFont(30));
        // With 30 lines, rows 0 to 29 are cells and row 30 is the count; an empty list prints just
        // the count.
        if (std::size_t(row) < rows->size())
            paintCells(p, area, (*rows)[std::size_t(row)]);
        else
            p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("共%1条记录").arg(rows->size()));
    };
    return l;
}

} // namespace tv::reports
