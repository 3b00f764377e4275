#pragma once
#include "takings.h"

#include "reports/pagedlayout.h"

#include <QDate>
#include <QString>

namespace tv {

// What the heading of the printed takings names: the range and the choices it was taken with.
struct TakingsHeading {
    QDate from, to;
    QString operatorText; // "001 王管理" or "全部管理员"
    QString community;    // "01阳光小区" or "全部小区"
    QString method;       // "现金" or "全部"
    QDate printed;
};

// The day's takings "收款日报" on A4 across: the heading on every page (title, range, operator,
// community, method, print date), the receipts with the column headings, then the totals by
// operator, by method and by charge item (减免 included) and the counts; amounts to the fen.
reports::PagedLayout takingsLayout(takings::Report report, const TakingsHeading& heading);

} // namespace tv
