#pragma once
#include "reports/pagedlayout.h"

#include <QStringList>
#include <vector>

namespace tv {
class Database;
}

namespace tv::fixedcharge {

// The columns of the listing: 住址, 姓名, 电话, 手机, 收费名称, 情况 and the twelve months.
std::vector<QStringList> listingLines(Database& db);
// The layout dy_gdl over the rows of dy_gdl_temp: A4 landscape, the range on every page, the
// row count under the last row.
reports::PagedLayout dyGdlLayout(std::vector<QStringList> lines, const QString& range);

} // namespace tv::fixedcharge
