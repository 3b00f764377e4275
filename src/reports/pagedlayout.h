#pragma once
#include "platform/printpages.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <functional>

class QFont;
class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace tv {
class Platform;
}

namespace tv::reports {

// Where a page stands among the pages of one print (both counted from 1).
struct PageInfo {
    int page = 1;
    int pages = 1;
    bool last() const { return page == pages; }
};

// A printed layout: one paint function over its rows. The header is repeated on every page,
// the rows follow page by page, the footer closes every page and the path adds "第n页/共m页".
// Lengths are tenths of a millimetre, measured from the top-left corner inside the margins, so
// a layout looks the same on a printer, in the preview and in a PDF.
struct PagedLayout {
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 15, 15, 15};
    int rowCount = 0;
    double rowHeight = 70;
    double headerHeight = 0;
    double footerHeight = 0;
    // A print of one page carries its page number too (listings); receipts leave it off.
    bool numberSinglePage = true;
    std::function<void(QPainter&, const QRectF& area, PageInfo)> header;
    std::function<void(QPainter&, const QRectF& area, int row)> row;
    std::function<void(QPainter&, const QRectF& area, PageInfo)> footer;

    // The printable size inside the margins.
    QSizeF area() const;
    int rowsPerPage() const;
    int pageCount() const;
};

// The family every layout prints its regular text in: installed with the program's fonts and
// embedded in PDFs.
inline constexpr const char16_t* kPrintFamily = u"WenQuanYi Micro Hei";
// The family of bold print text. WenQuanYi has no bold face, and the bold Qt makes up from its
// regular one smears in the print preview; Noto Sans CJK SC has a real Bold (fonts-noto-cjk).
inline constexpr const char16_t* kBoldPrintFamily = u"Noto Sans CJK SC";
// The print font with letters `height` tenths of a millimetre tall.
QFont printFont(double height, bool bold = false);

// Paints page `page` (from 1) with a painter whose units are already tenths of a millimetre.
void paintPage(QPainter& painter, const PagedLayout& layout, int page);
// The layout's pages for the preview, the printer and a PDF, each painted with paintPage when
// it is shown or printed; they share the layout's rows.
PrintPages pages(PagedLayout layout);

// The ways out for a layout: the preview (and printing from it), and a PDF of every page.
void preview(Platform& platform, QWidget* parent, const QString& title, PagedLayout layout);
// Throws StoreError when the file cannot be written.
void writePdf(const QString& path, const PagedLayout& layout);

} // namespace tv::reports
