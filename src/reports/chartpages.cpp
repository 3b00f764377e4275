#include "chartpages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <memory>

namespace tv::reports {

namespace {

constexpr double kRowHeight = 55;
constexpr double kHeaderHeight = 150;
constexpr double kChartShare = 0.6;       // of a page's width, where the sheet fits in the rest
constexpr double kLeastChartShare = 0.45; // what a wide sheet leaves the chart
constexpr double kGap = 40;
constexpr double kTextHeight = 32;
constexpr double kPadding = 30;

// What each row of the layout holds: a chart's title (with the chart on the left of the rows
// below it), the captions of its sheet, one line of the sheet, or nothing (the rest of a page).
struct Line {
    enum Kind { Blank, Title, Captions, Figures } kind = Blank;
    std::size_t page = 0;
    std::size_t row = 0;
};

struct Plan {
    std::vector<ChartPage> pages;
    std::vector<std::vector<double>> widths; // per page: its sheet's columns
    std::vector<double> sheetLeft;           // per page: where its sheet begins, from the left
    std::vector<Line> lines;
    int chartRows = 0;
};

// Each column as wide as its widest text, all of them narrowed alike where they do not fit.
std::vector<double> columnWidths(const TextTable& sheet, double room)
{
    const QFontMetricsF plain(printFont(kTextHeight)), bold(printFont(kTextHeight, true));
    std::vector<double> out;
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        double w = bold.horizontalAdvance(sheet.columns[c].caption);
        for (const QStringList& row : sheet.rows)
            if (qsizetype(c) < row.size())
                w = std::max(w, plain.horizontalAdvance(row[qsizetype(c)]));
        out.push_back(w + kPadding);
    }
    double total = 0;
    for (double w : out)
        total += w;
    if (total > room)
        for (double& w : out)
            w *= room / total;
    return out;
}

// A line of a sheet, in the part of the row right of the chart.
void drawCells(QPainter& p, const QRectF& row, double left, const TextTable& sheet, const std::vector<double>& widths,
               const QStringList& cells, bool bold)
{
    p.setFont(printFont(kTextHeight, bold));
    p.setPen(Qt::black);
    double x = row.left() + left;
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        const QRectF cell(x + kPadding / 2, row.top(), widths[c] - kPadding, row.height());
        const bool right = rightAligned(sheet.columns[c].kind);
        if (qsizetype(c) < cells.size())
            p.drawText(cell, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), cells[qsizetype(c)]);
        x += widths[c];
    }
    p.drawLine(QPointF(row.left() + left, row.bottom()), QPointF(x, row.bottom()));
}

} // namespace

bool rightAligned(SheetColumn::Kind kind)
{
    return kind == SheetColumn::Kind::Amount || kind == SheetColumn::Kind::Number;
}

PagedLayout chartPagesLayout(const QString& heading, const QString& subtitle, std::vector<ChartPage> pages)
{
    PagedLayout layout;
    layout.orientation = QPageLayout::Landscape;
    layout.rowHeight = kRowHeight;
    layout.headerHeight = kHeaderHeight;
    const int perPage = layout.rowsPerPage();

    auto plan = std::make_shared<Plan>();
    plan->pages = std::move(pages);
    plan->chartRows = std::max(1, perPage - 1);
    // The sheet on the right, as wide as it needs up to what the chart can spare.
    const double width = layout.area().width();
    for (const ChartPage& page : plan->pages) {
        std::vector<double> widths = columnWidths(page.sheet, width * (1 - kLeastChartShare) - kGap);
        double total = 0;
        for (double w : widths)
            total += w;
        plan->sheetLeft.push_back(std::min(width * kChartShare + kGap, width - total));
        plan->widths.push_back(std::move(widths));
    }
    std::vector<Line>& lines = plan->lines;
    const auto toNextPage = [&] {
        while (lines.size() % std::size_t(perPage))
            lines.push_back({});
    };
    for (std::size_t i = 0; i < plan->pages.size(); ++i) {
        toNextPage();
        lines.push_back({Line::Title, i});
        lines.push_back({Line::Captions, i});
        for (std::size_t r = 0; r < plan->pages[i].sheet.rows.size(); ++r) {
            if (lines.size() % std::size_t(perPage) == 0) // a sheet going on over a page: its captions again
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
            if (page.chart) {
                p.save();
                page.chart(p, QRectF(area.left(), area.bottom(), plan->sheetLeft[line.page] - kGap,
                                     area.height() * plan->chartRows));
                p.restore();
            }
            break;
        case Line::Captions: {
            QStringList captions;
            for (const SheetColumn& c : page.sheet.columns)
                captions << c.caption;
            drawCells(p, area, plan->sheetLeft[line.page], page.sheet, plan->widths[line.page], captions, true);
            break;
        }
        case Line::Figures:
            drawCells(p, area, plan->sheetLeft[line.page], page.sheet, plan->widths[line.page],
                      page.sheet.rows[line.row], false);
            break;
        case Line::Blank:
            break;
        }
    };
    return layout;
}

} // namespace tv::reports
