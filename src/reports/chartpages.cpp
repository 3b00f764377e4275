#include "chartpages.h"

#include <QPainter>
#include <algorithm>
#include <memory>

namespace tv::reports {

namespace {

constexpr double kRowHeight = 55;
constexpr double kHeaderHeight = 150;
constexpr double kChartShare = 0.6;    // of a page's rows
constexpr double kMaxColumnWidth = 450;

// What each row of the layout holds: a chart's title, the chart (over the rows after it), the
// captions of its sheet, one line of the sheet, or nothing (the rest of a page).
struct Line {
    enum Kind { Blank, Title, Chart, Captions, Figures } kind = Blank;
    std::size_t page = 0;
    std::size_t row = 0;
};

struct Plan {
    std::vector<ChartPage> pages;
    std::vector<Line> lines;
    int chartRows = 0;
};

void drawCells(QPainter& p, const QRectF& area, const Sheet& sheet, const QStringList& cells, bool bold)
{
    const double width = std::min(kMaxColumnWidth, area.width() / double(std::max<std::size_t>(1, sheet.columns.size())));
    p.setFont(printFont(32, bold));
    p.setPen(Qt::black);
    for (std::size_t c = 0; c < sheet.columns.size() && c < std::size_t(cells.size()); ++c) {
        const QRectF cell(area.left() + double(c) * width + 10, area.top(), width - 20, area.height());
        const bool right = sheet.columns[c].kind != Sheet::Kind::Text;
        p.drawText(cell, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), cells[qsizetype(c)]);
    }
    p.drawLine(QPointF(area.left(), area.bottom()), QPointF(area.left() + width * double(sheet.columns.size()), area.bottom()));
}

} // namespace

PagedLayout chartPagesLayout(const QString& heading, const QString& subtitle, std::vector<ChartPage> pages)
{
    PagedLayout layout;
    layout.orientation = QPageLayout::Landscape;
    layout.rowHeight = kRowHeight;
    layout.headerHeight = kHeaderHeight;
    const int perPage = layout.rowsPerPage();

    auto plan = std::make_shared<Plan>();
    plan->pages = std::move(pages);
    plan->chartRows = std::max(1, int(perPage * kChartShare));
    std::vector<Line>& lines = plan->lines;
    const auto toNextPage = [&] {
        while (lines.size() % std::size_t(perPage))
            lines.push_back({});
    };
    for (std::size_t i = 0; i < plan->pages.size(); ++i) {
        toNextPage();
        lines.push_back({Line::Title, i});
        lines.push_back({Line::Chart, i});
        for (int r = 1; r < plan->chartRows; ++r)
            lines.push_back({});
        lines.push_back({Line::Captions, i});
        for (std::size_t r = 0; r < plan->pages[i].sheet.rows.size(); ++r) {
            if (lines.size() % std::size_t(perPage) == 0)   // a sheet going on over a page: its captions again
                lines.push_back({Line::Captions, i});
            lines.push_back({Line::Figures, i, r});
        }
    }
    layout.rowCount = int(lines.size());

    layout.header = [heading, subtitle](QPainter& p, const QRectF& area, PageInfo) {
        p.setPen(Qt::black);
        p.setFont(printFont(60, true));
        p.drawText(QRectF(area.left(), area.top(), area.width(), 80), Qt::AlignHCenter | Qt::AlignTop, heading);
        p.setFont(printFont(32));
        p.drawText(QRectF(area.left(), area.top() + 85, area.width(), 50), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    };
    layout.row = [plan](QPainter& p, const QRectF& area, int row) {
        const Line& line = plan->lines[std::size_t(row)];
        if (line.kind == Line::Blank)
            return;
        const ChartPage& page = plan->pages[line.page];
        switch (line.kind) {
        case Line::Title:
            p.setPen(Qt::black);
            p.setFont(printFont(40, true));
            p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, page.sheet.title);
            break;
        case Line::Chart:
            if (page.chart) {
                p.save();
                page.chart(p, QRectF(area.left(), area.top(), area.width(), area.height() * plan->chartRows));
                p.restore();
            }
            break;
        case Line::Captions: {
            QStringList captions;
            for (const Sheet::Column& c : page.sheet.columns)
                captions << c.caption;
            drawCells(p, area, page.sheet, captions, true);
            break;
        }
        case Line::Figures:
            drawCells(p, area, page.sheet, page.sheet.rows[line.row], false);
            break;
        case Line::Blank:
            break;
        }
    };
    return layout;
}

} // namespace tv::reports
