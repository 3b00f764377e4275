#pragma once
#include "reports/pagedlayout.h"

#include "export/sheet.h"

#include <QStringList>
#include <vector>

namespace tv {
class Database;
}

namespace tv::fixedcharge {

// The columns of the listing: 住址, 姓名, 电话, 手机, 收费名称, 情况 and the twelve months.
std::vector<QStringList> listingLines(Database& db);
// The printed listing dy_gdl over those lines, its month columns headed as on screen.
reports::PagedLayout dyGdlLayout(std::vector<QStringList> lines, const QString& range);
// The same lines as a sheet for export, with the same headings.
Sheet listingSheet(std::vector<QStringList> lines, const QString& title);

} // namespace tv::fixedcharge
