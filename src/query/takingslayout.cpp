/*
 * Turns a takings report into a printable listing. linesOf flattens the report into one sequence
 * of lines, the receipts first, then the three groups of totals and the closing counts, so that
 * the page layout has to deal with plain row numbers only. The row callback looks up its line and
 * paints it by kind, while the header callback works out from the page number whether receipts are
 * still to come. Report and lines are held by shared pointers, because the callbacks run after
 * takingsLayout has returned.
 */
#include "takingslayout.h"

#include "takingsmodel.h"

#include "reports/listinglayout.h"
#include "store/dates.h"

#include <QPainter>
#include <memory>

namespace tv {

namespace {

using reports::PageInfo;

// Widths of the receipt columns in tenths of a millimetre, in the order of TakingsModel's.
constexpr double kWidths[TakingsModel::ColumnCount] = {200, 160, 230, 200, 380, 240, 220, 240, 200, 330, 120};

// The sum of the widths before the column: Resident starts at 200 + 160 + 230 = 590, Paid at 1630.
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
    // Index into the report's entries, used by Entry lines only; text serves Caption, Total and
    // Counts, and amount serves Total.
    std::size_t entry = 0;
    QString text;
    Money amount;
};

// Leaves 10 free on either side, so that a right-aligned amount does not touch the left-aligned
// text of the next column.
QRectF cellRect(const QRectF& line, int column)
{
    return {line.left() + leftOf(column) + 10, line.top(), kWidths[column] - 20, line.height()};
}

Qt::Alignment alignmentOf(TakingsModel::Column c)
{
    if (TakingsModel::isAmount(c))
        return Qt::AlignRight;
    return c == TakingsModel::Method || c == TakingsModel::State ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The text comes from a callback by column, so the headings and the receipts share the same cells
// and alignment.
void paintColumns(QPainter& p, const QRectF& line, const std::function<QString(TakingsModel::Column)>& text, bool bold)
{
    for (int c = 0; c < TakingsModel::ColumnCount; ++c) {
        const auto column = TakingsModel::Column(c);
        reports::paintCell(p, cellRect(line, c), text(column), alignmentOf(column), bold);
    }
}

std::vector<Line> linesOf(const takings::Report& r)
{
    // The receipts have to come first: the header callback takes a row number below the number of
    // entries to be a receipt.
    std::vector<Line> lines;
    for (std::size_t i = 0; i < r.entries.size(); ++i)
        lines.push_back({Line::Entry, i, {}, {}});
    const std::pair<const char16_t*, const std::vector<takings::Total>*> groups[] = {
        {u"按管理员合计", &r.byOperator}, {u"按收款方式合计", &r.byMethod}, {u"按收费项目合计", &r.byItem}};
    // A group without totals still gets its gap and caption. Two entries with one operator, one
    // method and two items make 2 + 3 + 3 + 4 + 2 = 14 lines.
    for (const auto& [caption, totals] : groups) {
        lines.push_back({Line::Gap, 0, {}, {}});
        lines.push_back({Line::Caption, 0, QString::fromUtf16(caption), {}});
        for (const takings::Total& t : *totals)
            lines.push_back({Line::Total, 0, t.key, t.amount});
    }
    lines.push_back({Line::Gap, 0, {}, {}});
    lines.push_back({Line::Counts,
                     0,
                     QStringLiteral("合计：收据 %1 张，作废 %2 张，实收合计 %3 元")
                         .arg(r.receipts)
                         .arg(r.voids)
                         .arg(r.total.toString()),
                     {}});
    return lines;
}

} // namespace

reports::PagedLayout takingsLayout(takings::Report report, const TakingsHeading& heading)
{
    // The report is moved before the lines are made, so linesOf reads the shared copy; its Entry
    // lines hold indexes into that copy.
    const auto shared = std::make_shared<const takings::Report>(std::move(report));
    const auto lines = std::make_shared<const std::vector<Line>>(linesOf(*shared));
    // Pages that hold only totals leave out the receipts' column headings.
    const auto perPage = std::make_shared<int>(1);

    reports::PagedLayout l = reports::listingLayout(int(lines->size()));
    l.header = [heading, perPage, entries = shared->entries.size()](QPainter& p, const QRectF& area, PageInfo page) {
        // The five values go in with a single arg call, so a percent sign in a name is not taken
        // for a place marker, as it could be with chained calls.
        const QRectF headings =
            reports::paintListingTop(p, area, QStringLiteral("收款日报"),
                                     QStringLiteral("日期：%1 至 %2　管理员：%3　小区：%4　收款方式：%5")
                                         .arg(dottedDate(heading.from), dottedDate(heading.to), heading.operatorText,
                                              heading.community, heading.method),
                                     QStringLiteral("打印日期：") + dottedDate(heading.printed));
        // Compares the page's first row with the number of receipts. With 20 rows a page and 45
        // receipts, page 3 starts at row 40 and has headings, page 4 at row 60 has none; with no
        // receipts even page 1 goes without.
        if (std::size_t((page.page - 1) * *perPage) >= entries)
            return;
        paintColumns(
            p, headings, [](TakingsModel::Column c) { return TakingsModel::header(c); }, true);
        p.drawLine(headings.bottomLeft(), headings.bottomRight());
    };
    l.row = [shared, lines](QPainter& p, const QRectF& area, int i) {
        const Line& line = (*lines)[std::size_t(i)];
        switch (line.kind) {
        case Line::Entry: {
            const takings::Entry& e = shared->entries[line.entry];
            paintColumns(
                p, area, [&e](TakingsModel::Column c) { return TakingsModel::cell(e, c); }, false);
            break;
        }
        case Line::Caption:
            reports::paintCell(p, QRectF(area.left() + 10, area.top(), area.width() - 20, area.height()), line.text,
                               Qt::AlignLeft, true);
            break;
        case Line::Total:
            // The key may run from the Resident column up to Paid, 1630 - 590 - 20 = 1020 wide,
            // and the amount stands under the receipts' own paid amounts.
            reports::paintCell(p,
                               QRectF(area.left() + leftOf(TakingsModel::Resident) + 10, area.top(),
                                      leftOf(TakingsModel::Paid) - leftOf(TakingsModel::Resident) - 20, area.height()),
                               line.text, Qt::AlignLeft);
            reports::paintCell(p, cellRect(area, TakingsModel::Paid), line.amount.toString(), Qt::AlignRight);
            break;
        case Line::Counts:
            p.drawLine(area.topLeft(), area.topRight());
            reports::paintCell(p, QRectF(area.left() + 10, area.top(), area.width() - 20, area.height()), line.text,
                               Qt::AlignLeft, true);
            break;
        case Line::Gap:
            break;
        }
    };
    *perPage = l.rowsPerPage();
    return l;
}

} // namespace tv
