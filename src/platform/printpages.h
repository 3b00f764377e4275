#pragma once
#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace tv {

// Pages to show or print: their paper and margins, how many, and how to paint one of them.
// Nothing is painted before a page is asked for, so a print of any length costs the pages
// that are shown or printed, one after the other.
struct PrintPages {
    QPageLayout layout;
    int count = 1;
    // Paints page `page` (from 1) with a painter in points (1/72 inch), the origin at the
    // top-left corner inside the margins, on whatever device shows or prints it.
    std::function<void(QPainter&, int page)> paint;
};

// Paints every page on the device in one run (a PDF for a test); false when the device cannot
// be painted on.
bool paintPages(QPagedPaintDevice& device, const PrintPages& pages);

// Prints on the printer as chosen in the print dialog (its page range too) behind the busy
// dialog, with the progress and "取消". A PDF is written beside its name and renamed into place
// when whole, so a cancelled or failed one leaves no file.
enum class Printed { Done, Cancelled, Failed };
Printed printWithProgress(QWidget* parent, QPrinter& printer, const PrintPages& pages);

} // namespace tv
