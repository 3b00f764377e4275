#pragma once
#include "pagedlayout.h"

#include "export/sheet.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace tv::reports {

// A table of figures as a screen lists it, a page prints it and an export writes it: captions
// with what their values are, and rows of the texts shown. Amounts and numbers are right-aligned.
struct TextTable {
    QString title;
    std::vector<SheetColumn> columns;
    std::vector<QStringList> rows;
};
bool rightAligned(SheetColumn::Kind kind);

// One chart with its figures: the chart painted on the left of a page (as vector graphics
// where the device keeps them, as a PDF does), its sheet on the right and over the pages after.
struct ChartPage {
    TextTable sheet;
    std::function<void(QPainter&, const QRectF&)> chart;
};

// A4 landscape, every chart on a page of its own under `heading`; the heading and `subtitle`
// are repeated on every page.
PagedLayout chartPagesLayout(const QString& heading, const QString& subtitle, std::vector<ChartPage> pages);

} // namespace tv::reports
