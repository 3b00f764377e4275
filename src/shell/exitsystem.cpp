/*
 * Closes the tables before scrambling, then exits; a StoreError from either step skips the rest of
 * the try block and changes the code from 0 to 1.
 */
#include "exitsystem.h"
#include "session/appcontext.h"

#include "platform/platform.h"
#include "store/database.h"
#include "store/scramble.h"
#include "store/storeerror.h"

namespace tv {

void exitSystem(AppContext& ctx, QWidget* parent)
{
    int code = 0;
    try {
        ctx.db.closeAll();
        scramble::bringTo(ctx.db, scramble::Form::Scrambled);
    } catch (const StoreError& e) {
        ctx.platform.message(parent, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        code = 1;
    }
    ctx.platform.exitProgram(code);
}

} // namespace tv
