/*
 * Takes the operator through the first-run setup when gly has no live records, then through the
 * login in either case; a dialog that is not accepted ends it with false, and so does a StoreError
 * after its message.
 */
#include "session.h"
#include "firstrunscreen.h"
#include "loginscreen.h"
#include "session/appcontext.h"

#include "platform/platform.h"
#include "store/database.h"
#include "store/storeerror.h"

namespace tv {

bool logIn(AppContext& ctx, const std::function<void()>& closeSplash)
{
    try {
        if (ctx.db.table(QStringLiteral("gly")).liveCount() == 0) {
            // Called again further down, so the callback must bear repeated calls.
            closeSplash();
            FirstRunScreen zc(ctx);
            if (zc.exec() != QDialog::Accepted)
                return false;
        }
        LoginScreen logo(ctx);
        if (logo.exec() != QDialog::Accepted)
            return false;
    } catch (const StoreError& e) { // a table the screens read is missing or damaged
        closeSplash();
        ctx.platform.message(nullptr, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        return false;
    }
    closeSplash();
    return true;
}

} // namespace tv
