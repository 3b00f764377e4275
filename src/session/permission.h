#pragma once
class QWidget;

namespace tv {
struct AppContext;
struct LoginState;

// What an administrator may be allowed to do. Each is one of the login state's 17 flag copies
// (named beside it), in the order of gly's flag fields.
enum class Permission {
    AddResidents,      // zhz
    ChangeResidents,   // zhg
    DeleteResidents,   // zhs
    AddCommunities,    // xqz
    ChangeCommunities, // xqg
    DeleteCommunities, // xqs
    AddChargeItems,    // sfxmz
    DeleteChargeItems, // sfxms
    ChangeChargeItems, // sfxmg
    BackUpData,        // sjbf
    RestoreData,       // sjhf
    EnterMeterBills,   // cbdj
    MakeFixedBills,    // gddj
    TakePayments,      // wyjf
    PrintReceipts,     // djdy
    ViewStatistics,    // tjhz
    ResetData,         // xtcs
};

// Whether the administrator logged in has `permission`.
bool allows(const LoginState& login, Permission permission);

// The one test every guarded action makes first: without the permission the operator is told
// "权限不足,请与管理员联系!" (a plain box, or one with `title` where a screen gives one) and the
// action does nothing else.
bool permitted(AppContext& ctx, Permission permission, QWidget* parent, const char16_t* title = nullptr);

} // namespace tv
