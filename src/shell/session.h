#pragma once
#include <functional>

namespace tv {
struct AppContext;

// From the start-up to a logged-in administrator. With administrators in gly the login screen
// opens at once (the splash stays up until the login has succeeded); without any, the splash
// closes and the first-run setup takes its place, leading into the login. Returns true once an
// administrator has logged in (ctx.login filled); false when the program must end: the login
// or the setup was left any other way (cancel, Esc, the window's close, "非法用户").
bool logIn(AppContext& ctx, const std::function<void()>& closeSplash);

} // namespace tv
