#pragma once
#include "pagedlayout.h"

#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;

namespace tv::reports {

// The frame the printed listings share (the arrears list, the day's takings): A4 across with
// 12 mm margins and lines of 5.5 mm; at the top of every page the title and one line of
// particulars, left and right, above the column headings.
inline constexpr double kListingTitle = 110, kListingInfo = 60, kListingHeadings = 70;
inline constexpr double kListingText = 32;

PagedLayout listingLayout(int rowCount);
// Paints the title and the particulars; returns where the column headings go.
QRectF paintListingTop(QPainter& p, const QRectF& area, const QString& title, const QString& left, const QString& right);
// One cell of a line at the listing's text size, cut with an ellipsis to its width.
void paintCell(QPainter& p, const QRectF& cell, const QString& text, Qt::Alignment align, bool bold = false);

} // namespace tv::reports
