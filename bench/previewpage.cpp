/*
 * Renders a layout's first page to an image, once a GUI application exists to paint with.
 */
#include "previewpage.h"

#include "platform/pagepreview.h"
#include <QGuiApplication>

#include <QPainter>

namespace tv::bench {

namespace {
constexpr double kPreviewDpi = 150;
}

void ensureGuiApp()
{
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "actions_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

QImage firstPage(const reports::PagedLayout& layout)
{
    ensureGuiApp();
    QSizeF mm = layout.pageSize.size(QPageSize::Millimeter);
    if (layout.orientation == QPageLayout::Landscape)
        mm.transpose();
    // Millimetres to pixels, truncated: A4 upright, 210 mm wide, gives 1240; landscape, 297 mm,
    // gives 1753.
    return PagePreview::render(reports::pages(layout), 1, int(mm.width() * kPreviewDpi / 25.4));
}

} // namespace tv::bench
