#pragma once
#include "dashboard.h"

#include <QFont>

class QPainter;
class QRectF;

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace tv::dashboard {

// The chart of a panel, drawn with Qt Charts in the given font: amounts on its axis in whole
// yuan; hovering a bar (or a day) shows its figures exact to the fen. The caller owns it.
QChart* makeChart(Panel panel, const Figures& f, const QFont& font);
// The chart as a picture of `area` on a painter: vector graphics on a PDF.
void paintChart(QPainter& painter, const QRectF& area, Panel panel, const Figures& f);

// The colours of the two series of the collection chart: far apart in lightness, so that they
// stay apart in grey print.
QColor billedColour();
QColor collectedColour();

} // namespace tv::dashboard
