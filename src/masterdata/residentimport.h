#pragma once
#include "export/sheet.h"
#include "sheetfile/sheetimport.h"

#include <QStringList>

namespace tv {
class Database;

// The columns of a sheet of residents, as the resident list shows them.
QStringList residentImportCaptions();
// The same as the columns of the template: the codes and phones as text, the area a number.
std::vector<SheetColumn> residentTemplateColumns();

// Every row of a sheet of residents through the checks of resident entry, in sheet order: a
// number also used by an earlier row of the sheet is taken too. Throws SheetReadError when a
// column is missing.
ImportPreview checkResidents(Database& db, const ReadSheet& sheet);

// Appends every row that passes, as resident entry saves it, all in one unit of work; the count.
// Throws StoreError with nothing written.
std::size_t importResidents(Database& db, const ReadSheet& sheet);

} // namespace tv
