#pragma once
#include "arrearslist.h"

#include "reports/pagedlayout.h"

#include <QDate>
#include <QString>
#include <vector>

namespace tv {

// The arrears list "欠费住户清单" (layout dy_qf): A4 across, the title with the range `fw` and
// the date, the column headings on every page, amounts to two decimals, the totals at the end.
reports::PagedLayout qfLayout(std::vector<ArrearsRow> rows, const QString& fw, const QDate& date);

} // namespace tv
