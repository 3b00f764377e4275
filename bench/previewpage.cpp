#include "previewpage.h"

#include <QGuiApplication>
#include <QPainter>

namespace tv::bench {

namespace {
constexpr double kPreviewDpi = 150;
}

void ensureGuiApp()
{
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
    const double dotsPerMm = kPreviewDpi / 25.4;
    QImage page(QSize(int(mm.width() * dotsPerMm), int(mm.height() * dotsPerMm)), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(layout.marginsMm.left() * dotsPerMm, layout.marginsMm.top() * dotsPerMm);
    painter.scale(dotsPerMm / 10, dotsPerMm / 10);
    reports::paintPage(painter, layout, 1);
    painter.end();
    return page;
}

} // namespace tv::bench
