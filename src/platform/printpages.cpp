/*
 * Paints the pages of a print onto a paged device, one after the other in a single painter run.
 * Both entry points set the page layout, work out a page range and then hand each page to the same
 * helper, which starts new sheets and scales the painter to points. One prints the whole job in a
 * plain loop; the other follows the printer's own range, runs the pages as steps of the busy
 * dialog, and treats a PDF as a temporary file that takes its final name at the end.
 */
#include "printpages.h"

#include "busydialog.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace tv {

namespace {

// The pages from `from` to `to` (0: the first, the last) that the print has.
struct Range {
    int first, last;
    // `first` is declared before `last` and so is set first, which `last` relies on. With 10
    // pages, 8 to 20 becomes 8 to 10 (three pages), and 5 to 3 becomes page 5 alone.
    Range(const PrintPages& pages, int from, int to)
        : first(from > 0 ? std::min(from, pages.count) : 1),
          last(to > 0 ? std::clamp(to, first, pages.count) : pages.count)
    {
    }
    int size() const { return last - first + 1; }
};

// The i-th page of the range (from 0), on a new sheet after the first.
void paintNth(QPainter& painter, QPagedPaintDevice& device, const PrintPages& pages, const Range& range, int i)
{
    if (i > 0)
        device.newPage();
    // Save and restore keep the scale, and whatever state `paint` leaves behind, from carrying
    // over into the next page.
    painter.save();
    // From device dots to points: at 600 dpi one point is 600 / 72, about 8.33 dots.
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    pages.paint(painter, range.first + i);
    painter.restore();
}

} // namespace

bool paintPages(QPagedPaintDevice& device, const PrintPages& pages)
{
    device.setPageLayout(pages.layout);
    const Range range(pages, 0, 0);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < range.size(); ++i)
        paintNth(painter, device, pages, range, i);
    return painter.end();
}

Printed printWithProgress(QWidget* parent, QPrinter& printer, const PrintPages& pages)
{
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    const QString target = printer.outputFileName();
    const QString part = target + QStringLiteral(".part");
    if (pdf)
        printer.setOutputFileName(part);
    // Set before the painter begins, so that the first sheet already has this layout.
    printer.setPageLayout(pages.layout);
    const Range range(pages, printer.fromPage(), printer.toPage());
    QPainter painter;
    Printed outcome = Printed::Failed;
    if (painter.begin(&printer)) {
        const bool whole = runBusySteps(parent, QStringLiteral("正在打印,请稍候……"), range.size(),
                                        [&](int i) { paintNth(painter, printer, pages, range, i); });
        if (!whole)
            printer.abort();
        // The painter is ended after a cancel too, but its result counts only when all pages were
        // painted.
        const bool ended = painter.end();
        outcome = !whole ? Printed::Cancelled : ended ? Printed::Done : Printed::Failed;
    }
    if (pdf) {
        // The caller's printer gets back the file name it came with, whatever the outcome.
        printer.setOutputFileName(target);
        if (outcome == Printed::Done) {
            // QFile::rename does not overwrite, so an earlier file of that name has to go first.
            QFile::remove(target);
            if (!QFile::rename(part, target))
                outcome = Printed::Failed;
        }
        // After a successful rename there is nothing left under this name; otherwise this drops
        // the partial file.
        QFile::remove(part);
    }
    return outcome;
}

} // namespace tv
