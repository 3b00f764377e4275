/*
 * Assembles the main window around one set of actions shared by menu and toolbar. The toolbar is
 * created empty because the screen opener needs it, and the opener must exist before the actions
 * that call it; buttons and menu entries come last.
 */
#include "mainactions.h"

#include "exitsystem.h"
#include "mainmenu.h"
#include "maintoolbar.h"
#include "mainwindow.h"
#include "session/appcontext.h"
#include "systemhelp.h"

#include "store/database.h"

#include <QMenuBar>
#include <QStatusBar>

namespace tv {

void buildMainWindow(MainWindow& window, AppContext& ctx)
{
    // No context menu anywhere on the main window: Qt's own one would let the toolbar be hidden.
    window.setContextMenuPolicy(Qt::PreventContextMenu);
    window.statusBar()->setObjectName(QStringLiteral("statusBar"));
    window.showLogin(ctx.login);

    auto* toolbar = new MainToolbar(&window);
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    auto* screens = new ScreenOpener(ctx, window, *toolbar);
    // The actions keep the opener's pointer and references to ctx and window, so all three must
    // outlive the menu and the toolbar.
    const MainActions actions{
        [screens](Screen s) { screens->open(s); },
        [&ctx, &window] { openSystemHelp(ctx, &window); },
        [&ctx, &window] { exitSystem(ctx, &window); },
    };
    toolbar->addButtons(ctx.db.programPath(QStringLiteral("img")), actions);
    buildMainMenu(*window.menuBar(), actions);
}

} // namespace tv
