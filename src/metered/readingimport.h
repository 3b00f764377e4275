#pragma once
#include "sheetfile/sheetimport.h"

#include <QDate>

namespace tv {
class Database;

// Every row of a sheet of readings (住户编号, 仪表名称, 本次表数, optionally 备注) through the
// preparation of the meter reading screen, dated `today`, in sheet order: a second row for one
// meter is measured from the first. A reading below its base (the meter went round) is
// imported only when ticked: `ticked` has one entry per line of the preview (missing: not
// ticked), and an unticked one is no base for a later row. Throws SheetReadError when a column
// is missing.
ImportPreview checkReadings(Database& db, const ReadSheet& sheet, const QDate& today, const std::vector<bool>& ticked);

// Saves every row the preview with these ticks would import, each as the screen saves it, all
// in one unit of work; the count. Throws StoreError with nothing written.
std::size_t importReadings(Database& db, const ReadSheet& sheet, const QDate& today, const std::vector<bool>& ticked);

} // namespace tv
