/*
 * Prints the fixed-charge listing: listingLines reads dy_gdl_temp into rows of text, and
 * dyGdlLayout wraps them in callbacks that draw the page header and one row at a time. Headings
 * and rows both go through paintCells, so the columns line up as long as the field order, the
 * headings and kWidths agree.
 */
#include "dygdl.h"

#include "months.h"

#include "store/database.h"
#include "store/schema.h"

#include <QPainter>
#include <memory>

namespace tv::fixedcharge {

namespace {

// Widths in tenths of a millimetre, summing to the 267 mm inside A4 landscape's margins.
constexpr std::array<double, 18> kWidths{420, 160, 220, 220, 230, 100, 110, 110, 110, 110, 110, 110,
                                         110, 110, 110, 110, 110, 110};

// Stops at the shorter of widths and cells, so a short row leaves its right end undrawn and
// surplus cells are dropped.
void paintCells(QPainter& p, const QRectF& area, const QStringList& cells)
{
    double x = area.left();
    for (std::size_t i = 0; i < kWidths.size() && i < std::size_t(cells.size()); ++i) {
        const QRectF cell(x, area.top(), kWidths[i], area.height());
        p.drawRect(cell);
        // The inset of 8 units keeps the text 0.8 mm off the side borders.
        p.drawText(cell.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, cells[qsizetype(i)]);
        x += kWidths[i];
    }
}

} // namespace

std::vector<QStringList> listingLines(Database& db)
{
    const Table& t = db.table(QStringLiteral("dy_gdl_temp"));
    // Field positions are resolved once, before the scan, in the order of the printed headings.
    std::vector<int> fields;
    for (const char16_t* f : {u"住址", u"姓名", u"电话", u"手机", u"收费名称", u"情况"})
        fields.push_back(t.field(f));
    for (const char16_t* m : schema::kMonthFields)
        fields.push_back(t.field(m));
    std::vector<QStringList> out;
    t.scan([&](const RecordView& r) {
        QStringList cells;
        for (int f : fields)
            cells << r.text(f);
        out.push_back(std::move(cells));
    });
    return out;
}

reports::PagedLayout dyGdlLayout(std::vector<QStringList> lines, const QString& range)
{
    // The row callback runs after this function has returned, so it shares ownership of the lines
    // instead of referring to a local.
    auto rows = std::make_shared<std::vector<QStringList>>(std::move(lines));
    reports::PagedLayout l;
    l.orientation = QPageLayout::Landscape;
    l.rowCount = int(rows->size()) + 1;   // the count closes the list
    l.rowHeight = 60;
    // Title 0-100, range 110-180 and column heads 190-260 fill this height exactly; moving one of
    // them means changing it too.
    l.headerHeight = 260;
    l.header = [range](QPainter& p, const QRectF& area, reports::PageInfo) {
        p.setFont(reports::printFont(60, true));
        p.drawText(QRectF(area.left(), area.top(), area.width(), 100), Qt::AlignCenter, QStringLiteral("固定类收费情况一览"));
        p.setFont(reports::printFont(35));
        p.drawText(QRectF(area.left(), area.top() + 110, area.width(), 70), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("范围: ") + range);
        QStringList heads{QStringLiteral("住址"), QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("手机"),
                          QStringLiteral("收费名称"), QStringLiteral("情况")};
        for (int m = 1; m <= 12; ++m)
            heads << monthCaption(m);
        paintCells(p, QRectF(area.left(), area.top() + 190, area.width(), 70), heads);
    };
    l.row = [rows](QPainter& p, const QRectF& area, int row) {
        p.setFont(reports::printFont(30));
        // Rows count from 0: with 40 lines, row 40 is the closing count. An empty listing has that
        // row alone.
        if (std::size_t(row) < rows->size())
            paintCells(p, area, (*rows)[std::size_t(row)]);
        else
            p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("共%1条记录").arg(rows->size()));
    };
    return l;
}

} // namespace tv::fixedcharge
