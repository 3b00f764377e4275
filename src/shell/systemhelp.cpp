/*
 * Builds the paths of the viewer and the help file from the program directory, not the office
 * directory, and reports a false result of startDetached() in a message box.
 */
#include "systemhelp.h"
#include "session/appcontext.h"

#include "platform/platform.h"
#include "store/database.h"

namespace tv {

void openSystemHelp(AppContext& ctx, QWidget* parent)
{
    const QString dir = ctx.db.programDir();
    if (!ctx.platform.startDetached(dir + QStringLiteral("/sysfile/hh"), {dir + QStringLiteral("/sysfile/help.chm")},
                                    dir))
        ctx.platform.message(parent, MessageBox{QStringLiteral("无法启动帮助程序!")});
}

} // namespace tv
