#include "takingslayout.h"

#include "takingsmodel.h"

#include "store/dates.h"

#include <QFontMetricsF>
#include <QPainter>
#include <memory>

namespace tv {

namespace {

using reports::PageInfo;

constexpr double kTitle = 110, kInfo = 60, kHeading = 70;
constexpr double kText = 32;

// Widths of the receipt columns in tenths of a millimetre, in the order of TakingsModel's.
constexpr double kWidths[TakingsModel::ColumnCount] = {200, 160, 230, 200, 450, 240, 220, 240, 160, 350, 120};

double leftOf(int column)
{
    double x = 0;
    for (int c = 0; c < column; ++c)
        x += kWidths[c];
    return x;
}

// One printed line after the heading: a receipt, a group's caption, one total of a group, or
// the closing counts.
struct Line {
    enum Kind { Entry, Caption, Total, Counts, Gap } kind;
    std::size_t entry = 0;
    QString text;
    Money amount;
};

void paintText(QPainter& p, const QRectF& r, const QString& text, Qt::Alignment align, bool bold = false)
{
    p.setFont(reports::printFont(kText, bold));
    const QFontMetricsF m(p.font(), p.device());
    p.drawText(r, int(align | Qt::AlignVCenter), m.elidedText(text, Qt::ElideRight, r.width()));
}

QRectF cellRect(const QRectF& line, int column)
{
    return {line.left() + leftOf(column) + 10, line.top(), kWidths[column] - 20, line.height()};
}

void paintColumns(QPainter& p, const QRectF& line, const std::function<QString(TakingsModel::Column)>& text, bool bold)
{
    for (int c = 0; c < TakingsModel::ColumnCount; ++c) {
        const auto column = TakingsModel::Column(c);
        paintText(p, cellRect(line, c), text(column), TakingsModel::isAmount(column) ? Qt::AlignRight : Qt::AlignLeft, bold);
    }
}

std::vector<Line> linesOf(const takings::Report& r)
{
    std::vector<Line> lines;
    for (std::size_t i = 0; i < r.entries.size(); ++i)
        lines.push_back({Line::Entry, i, {}, {}});
    const std::pair<const char16_t*, const std::vector<takings::Total>*> groups[] = {
        {u"按管理员合计", &r.byOperator}, {u"按收款方式合计", &r.byMethod}, {u"按收费项目合计", &r.byItem}};
    for (const auto& [caption, totals] : groups) {
        lines.push_back({Line::Gap, 0, {}, {}});
        lines.push_back({Line::Caption, 0, QString::fromUtf16(caption), {}});
        for (const takings::Total& t : *totals)
            lines.push_back({Line::Total, 0, t.key, t.amount});
    }
    lines.push_back({Line::Gap, 0, {}, {}});
    lines.push_back({Line::Counts, 0,
                     QStringLiteral("合计：收据 %1 张，作废 %2 张，实收合计 %3 元").arg(r.receipts).arg(r.voids).arg(r.total.toString()),
                     {}});
    return lines;
}

} // namespace

reports::PagedLayout takingsLayout(takings::Report report, const TakingsHeading& heading)
{
    const auto shared = std::make_shared<const takings::Report>(std::move(report));
    const auto lines = std::make_shared<const std::vector<Line>>(linesOf(*shared));
    // Pages that hold only totals leave out the receipts' column headings.
    const auto perPage = std::make_shared<int>(1);

    reports::PagedLayout l;
    l.orientation = QPageLayout::Landscape;
    l.marginsMm = {12, 12, 12, 12};
    l.rowCount = int(lines->size());
    l.rowHeight = 55;
    l.headerHeight = kTitle + kInfo + kHeading;
    l.header = [heading, perPage, entries = shared->entries.size()](QPainter& p, const QRectF& area, PageInfo page) {
        p.setFont(reports::printFont(60, true));
        p.drawText(QRectF(area.left(), area.top(), area.width(), kTitle), Qt::AlignCenter, QStringLiteral("收款日报"));
        const QRectF info(area.left(), area.top() + kTitle, area.width(), kInfo);
        paintText(p, info,
                  QStringLiteral("日期：%1 至 %2　管理员：%3　小区：%4　收款方式：%5")
                      .arg(dottedDate(heading.from), dottedDate(heading.to), heading.operatorText, heading.community, heading.method),
                  Qt::AlignLeft);
        p.setFont(reports::printFont(kText));
        p.drawText(info, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("打印日期：") + dottedDate(heading.printed));
        if (std::size_t((page.page - 1) * *perPage) >= entries)
            return;
        const QRectF headings(area.left(), info.bottom(), area.width(), kHeading);
        paintColumns(p, headings, [](TakingsModel::Column c) { return TakingsModel::header(c); }, true);
        p.drawLine(headings.bottomLeft(), headings.bottomRight());
    };
    l.row = [shared, lines](QPainter& p, const QRectF& area, int i) {
        const Line& line = (*lines)[std::size_t(i)];
        switch (line.kind) {
        case Line::Entry: {
            const takings::Entry& e = shared->entries[line.entry];
            paintColumns(p, area, [&e](TakingsModel::Column c) { return TakingsModel::cell(e, c); }, false);
            break;
        }
        case Line::Caption:
            paintText(p, QRectF(area.left() + 10, area.top(), area.width() - 20, area.height()), line.text, Qt::AlignLeft, true);
            break;
        case Line::Total:
            paintText(p, QRectF(area.left() + leftOf(TakingsModel::Resident) + 10, area.top(),
                                leftOf(TakingsModel::Paid) - leftOf(TakingsModel::Resident) - 20, area.height()),
                      line.text, Qt::AlignLeft);
            paintText(p, cellRect(area, TakingsModel::Paid), line.amount.toString(), Qt::AlignRight);
            break;
        case Line::Counts:
            p.drawLine(area.topLeft(), area.topRight());
            paintText(p, QRectF(area.left() + 10, area.top(), area.width() - 20, area.height()), line.text, Qt::AlignLeft, true);
            break;
        case Line::Gap: break;
        }
    };
    *perPage = l.rowsPerPage();
    return l;
}

} // namespace tv
