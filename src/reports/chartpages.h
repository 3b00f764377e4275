#pragma once
#include "pagedlayout.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace tv::reports {

// A table of figures as a screen lists it and a page prints it: captions, and rows of the
// texts shown. Amounts and counts are right-aligned.
struct Sheet {
    enum class Kind { Text, Amount, Count };
    struct Column {
        QString caption;
        Kind kind = Kind::Text;
    };
    QString title;
    std::vector<Column> columns;
    std::vector<QStringList> rows;
};

// One chart with its figures: the chart painted on the left of a page (as vector graphics
// where the device keeps them, as a PDF does), its sheet on the right and over the pages after.
struct ChartPage {
    Sheet sheet;
    std::function<void(QPainter&, const QRectF&)> chart;
};

// A4 landscape, every chart on a page of its own under `heading`; the heading and `subtitle`
// are repeated on every page.
PagedLayout chartPagesLayout(const QString& heading, const QString& subtitle, std::vector<ChartPage> pages);

} // namespace tv::reports
