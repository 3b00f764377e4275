/*
 * Sets up the shared import screen for residents: preview and import run the same checks on the
 * sheet, and both callbacks ignore the list of flags they are handed.
 */
#include "residentimportscreen.h"

#include "residentimport.h"

#include "session/appcontext.h"

namespace tv {

ResidentImportScreen::ResidentImportScreen(AppContext& ctx, QWidget* parent)
    : ImportScreen(ctx,
                   {QStringLiteral("住户资料导入"), Permission::AddResidents, QStringLiteral("已导入 %1 个住户。"),
                    [&db = ctx.db](const ReadSheet& s, const std::vector<bool>&) { return checkResidents(db, s); },
                    [&db = ctx.db](const ReadSheet& s, const std::vector<bool>&) { return importResidents(db, s); },
                    residentTemplateColumns()},
                   parent)
{
}

} // namespace tv
