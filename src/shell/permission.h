#pragma once
class QWidget;

namespace tv {
struct AppContext;

// The one test every guarded action makes first: with the flag false the operator is told
// "权限不足,请与管理员联系!" (a plain box, or one with `title` where a screen gives one) and the
// action does nothing else.
bool permitted(AppContext& ctx, bool flag, QWidget* parent, const char16_t* title = nullptr);

} // namespace tv
