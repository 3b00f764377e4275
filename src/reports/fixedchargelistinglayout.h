#pragma once
#include "pagedlayout.h"

#include <QStringList>
#include <vector>

namespace tv::reports {

// The fixed-charge listing "固定类收费情况一览" (layout dy_gdl): A4 landscape, the range on every
// page, the column headings (住址, 姓名, 电话, 手机, 收费名称, 情况 and the twelve `months`), one
// line of cells per row, the row count under the last row.
PagedLayout fixedChargeListingLayout(std::vector<QStringList> lines, const QStringList& months, const QString& range);

} // namespace tv::reports
