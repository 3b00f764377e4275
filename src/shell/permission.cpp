/*
 * Turns a permission flag into a go-ahead: true returns at once with nothing shown, false returns
 * after the refusal has been shown.
 */
#include "permission.h"
#include "appcontext.h"

#include "platform/platform.h"

namespace tv {

bool permitted(AppContext& ctx, bool flag, QWidget* parent, const char16_t* title)
{
    if (flag)
        return true;
    ctx.platform.message(parent, MessageBox{QStringLiteral("权限不足,请与管理员联系!"),
                                            title ? QString::fromUtf16(title) : QString()});
    return false;
}

} // namespace tv
