/*
 * Sets up the shared import screen with its title, permission, success text and the two callbacks
 * that preview and import a sheet; both ask the platform for the date at each call, so they follow
 * a change of day while the screen is open.
 */
#include "readingimportscreen.h"

#include "readingimport.h"

#include "platform/platform.h"
#include "session/appcontext.h"

namespace tv {

ReadingImportScreen::ReadingImportScreen(AppContext& ctx, QWidget* parent)
    : ImportScreen(ctx,
                   {QStringLiteral("抄表数据导入"), Permission::EnterMeterBills,
                    QStringLiteral("已导入 %1 条抄表数据。"),
                    [&ctx](const ReadSheet& s, const std::vector<bool>& ticked) {
                        return checkReadings(ctx.db, s, ctx.platform.today(), ticked);
                    },
                    [&ctx](const ReadSheet& s, const std::vector<bool>& ticked) {
                        return importReadings(ctx.db, s, ctx.platform.today(), ticked);
                    }},
                   parent)
{
}

} // namespace tv
