/*
 * Maps each permission to its flag in the login state and guards actions with it. allows is a
 * plain lookup without side effects, while permitted also shows the refusal message, so callers
 * need only stop when it returns false.
 */
#include "permission.h"
#include "appcontext.h"

#include "platform/platform.h"

namespace tv {

bool allows(const LoginState& login, Permission permission)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a permission added without its flag.
    switch (permission) {
    case Permission::AddResidents:
        return login.zhz;
    case Permission::ChangeResidents:
        return login.zhg;
    case Permission::DeleteResidents:
        return login.zhs;
    case Permission::AddCommunities:
        return login.xqz;
    case Permission::ChangeCommunities:
        return login.xqg;
    case Permission::DeleteCommunities:
        return login.xqs;
    case Permission::AddChargeItems:
        return login.sfxmz;
    case Permission::DeleteChargeItems:
        return login.sfxms;
    case Permission::ChangeChargeItems:
        return login.sfxmg;
    case Permission::BackUpData:
        return login.sjbf;
    case Permission::RestoreData:
        return login.sjhf;
    case Permission::EnterMeterBills:
        return login.cbdj;
    case Permission::MakeFixedBills:
        return login.gddj;
    case Permission::TakePayments:
        return login.wyjf;
    case Permission::PrintReceipts:
        return login.djdy;
    case Permission::ViewStatistics:
        return login.tjhz;
    case Permission::ResetData:
        return login.xtcs;
    }
    // Reached only by a value outside the enumeration, which is refused.
    return false;
}

bool permitted(AppContext& ctx, Permission permission, QWidget* parent, const char16_t* title)
{
    if (allows(ctx.login, permission))
        return true;
    // A null title becomes an empty string before it reaches the message box.
    ctx.platform.message(
        parent, MessageBox{QStringLiteral("权限不足,请与管理员联系!"), title ? QString::fromUtf16(title) : QString()});
    return false;
}

} // namespace tv
