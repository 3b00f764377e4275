/*
 * Divides a layout's rows into pages and paints each page from its callbacks, in tenths of a
 * millimetre. The row and page counts follow from the heights alone, so any page can be painted
 * without the others. The preview and the PDF both go through pages(), which wraps paintPage for a
 * painter in points.
 */
#include "pagedlayout.h"

#include "platform/platform.h"
#include "store/storeerror.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <malloc.h>

namespace tv::reports {

namespace {

constexpr double kPageNumberHeight = 50;

bool numbered(const PagedLayout& layout) { return layout.numberSinglePage || layout.pageCount() > 1; }

double bodyHeight(const PagedLayout& layout)
{
    // The strip for the page number is taken off even when no number is printed, so numbering
    // never changes how many rows fit.
    return layout.area().height() - layout.headerHeight - layout.footerHeight - kPageNumberHeight;
}

} // namespace

QSizeF PagedLayout::area() const
{
    QSizeF mm = pageSize.size(QPageSize::Millimeter);
    // The page size comes upright: A4 is 210 by 297 mm, turned to 297 by 210, and with margins of
    // 15 mm leaves 2670 by 1800.
    if (orientation == QPageLayout::Landscape)
        mm.transpose();
    return {(mm.width() - marginsMm.left() - marginsMm.right()) * 10,
            (mm.height() - marginsMm.top() - marginsMm.bottom()) * 10};
}

// At least one row, even if it is higher than the body; pageCount divides by this.
int PagedLayout::rowsPerPage() const { return std::max(1, int(std::floor(bodyHeight(*this) / rowHeight))); }

// Rounds up: 28 rows at 27 a page make 2 pages. No rows still make one page, with header and
// footer.
int PagedLayout::pageCount() const { return std::max(1, (rowCount + rowsPerPage() - 1) / rowsPerPage()); }

QFont printFont(double height, bool bold)
{
    QFont f(QString::fromUtf16(bold ? kBoldPrintFamily : kPrintFamily));
    // Pixels here are the painter's units, so the size scales with the page; Qt accepts no pixel
    // size below 1.
    f.setPixelSize(std::max(1, int(std::lround(height))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void paintPage(QPainter& painter, const PagedLayout& layout, int page)
{
    const QSizeF area = layout.area();
    const PageInfo info{page, layout.pageCount()};
    // Saved once for the whole page: a pen or font set by the header carries over to the rows and
    // the footer, so each callback sets what it needs.
    painter.save();
    if (layout.header)
        layout.header(painter, QRectF(0, 0, area.width(), layout.headerHeight), info);
    const int perPage = layout.rowsPerPage();
    // Page 2 of 30 rows at 27 a page runs from row 27 up to, not including, row 30.
    const int first = (page - 1) * perPage, end = std::min(layout.rowCount, first + perPage);
    double y = layout.headerHeight;
    for (int i = first; i < end && layout.row; ++i, y += layout.rowHeight)
        layout.row(painter, QRectF(0, y, area.width(), layout.rowHeight), i);
    // The footer follows the last row directly, so on a short page it moves up. The limit keeps it
    // off the page number when a single row is higher than the body.
    const double footerTop = area.height() - kPageNumberHeight - layout.footerHeight;
    if (layout.footer)
        layout.footer(painter, QRectF(0, std::min(y, footerTop), area.width(), layout.footerHeight), info);
    if (numbered(layout)) {
        painter.setFont(printFont(30));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, area.height() - kPageNumberHeight, area.width(), kPageNumberHeight),
                         Qt::AlignRight | Qt::AlignBottom, QStringLiteral("第%1页/共%2页").arg(page).arg(info.pages));
    }
    painter.restore();
}

PrintPages pages(PagedLayout layout)
{
    PrintPages out;
    // The paper and the count are read before the layout is moved into the callback below.
    out.layout = QPageLayout(layout.pageSize, layout.orientation, layout.marginsMm, QPageLayout::Millimeter);
    out.count = layout.pageCount();
    out.paint = [layout = std::move(layout)](QPainter& painter, int page) {
        painter.scale(72 / 254.0, 72 / 254.0); // points to tenths of a millimetre
        paintPage(painter, layout, page);
    };
    return out;
}

void preview(Platform& platform, QWidget* parent, const QString& title, PagedLayout layout)
{
    platform.printPreview(parent, title, pages(std::move(layout)));
    // The preview's rows and page images are freed: give the heap they took back to the system.
    malloc_trim(0);
}

void writePdf(const QString& path, const PagedLayout& layout)
{
    // The layout is copied into pages(), so the caller can go on using its own.
    QPdfWriter writer(path);
    writer.setResolution(1200);
    if (!paintPages(writer, pages(layout)))
        throw StoreError(QStringLiteral("不能写入文件 %1。").arg(path));
}

} // namespace tv::reports
