#pragma once
// A main window after the login, with its menu and toolbar, over a temporary program
// directory that holds the built pictures of dist/img and this year's directory.
#include "shell/appcontext.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/toolbar.h"

#include "platform/fakeplatform.h"
#include "store/database.h"
#include "store/rollover.h"
#include "support/programdir.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>

namespace tv::test {

class MainWindowFixture {
public:
    MainWindowFixture() : db(dir.path()), ctx{fake, db, QStringLiteral("2026"), {}}
    {
        const QDir img(QStringLiteral(TARVELO_DIST "/img"));
        for (const QString& name : img.entryList({QStringLiteral("*.gif"), QStringLiteral("gybrj.jpg")}, QDir::Files))
            QFile::copy(img.filePath(name), dir.file(QStringLiteral("img/") + name));
        yearly::rollover(db, fake.today());
        buildMainWindow(window, ctx);
    }

    Toolbar1* toolbar() const { return window.findChild<Toolbar1*>(QStringLiteral("toolbar1")); }
    QAction* action(const QString& objectName) const { return window.findChild<QAction*>(objectName); }

    ProgramDir dir;
    FakePlatform fake;
    Database db;
    AppContext ctx;
    MainWindow window;
};

} // namespace tv::test
