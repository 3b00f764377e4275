#pragma once
#include "pagedlayout.h"

#include <QDate>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <Qt>
#include <span>

class QPainter;

namespace tv::reports {

// The frame the printed listings share (the arrears list, the day's takings): A4 across with
// 12 mm margins and lines of 5.5 mm; at the top of every page the title and one line of
// particulars, left and right, above the column headings.
inline constexpr double kListingTitle = 110, kListingInfo = 60, kListingHeadings = 70;
inline constexpr double kListingText = 32;
// The closing line of totals under a list.
inline constexpr double kListingTotals = 80;

PagedLayout listingLayout(int rowCount);
// Paints the title and the particulars; returns where the column headings go.
QRectF paintListingTop(QPainter& p, const QRectF& area, const QString& title, const QString& left,
                       const QString& right);
// One cell of a line at the listing's text size, cut with an ellipsis to its width.
void paintCell(QPainter& p, const QRectF& cell, const QString& text, Qt::Alignment align, bool bold = false);

// A column of a listing's lines: its heading, width (tenths of a millimetre) and alignment.
struct ListingColumn {
    const char16_t* heading;
    double width;
    Qt::Alignment align;
};
// The top of every page of a list over `columns`: the title, "范围：" `fw` and "日期：" `date`,
// the column headings and a rule under them.
void paintListingHeading(QPainter& p, const QRectF& area, const QString& title, const QString& fw, const QDate& date,
                         std::span<const ListingColumn> columns);
// One line's cells across the columns, left to right, each cut to its width.
void paintListingCells(QPainter& p, const QRectF& line, std::span<const ListingColumn> columns,
                       const QStringList& cells, bool bold);

} // namespace tv::reports
