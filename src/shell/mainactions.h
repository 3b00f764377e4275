#pragma once
#include "screens.h"

#include <functional>

namespace tv {
struct AppContext;
class MainWindow;

// What the menu entries and the toolbar buttons do; both are wired to the same actions.
struct MainActions {
    std::function<void(Screen)> open;
    std::function<void()> help;
    std::function<void()> exit;
};

// Gives the main window, after the login, its status bar, the menu maincd and the toolbar
// toolbar1 docked at the top.
void buildMainWindow(MainWindow& window, AppContext& ctx);

} // namespace tv
