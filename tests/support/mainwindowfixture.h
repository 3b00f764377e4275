#pragma once
// A main window after the login, with its menu and toolbar, over a temporary program
// directory that holds the built pictures of dist/img, this year's directory, and one
// community with a water meter (so every work screen has something to open on).
#include "session/appcontext.h"
#include "shell/mainactions.h"
#include "shell/maintoolbar.h"
#include "shell/mainwindow.h"

#include "platform/fakeplatform.h"
#include "store/rollover.h"
#include "store/unitofwork.h"
#include "support/modal.h"
#include "support/programdir.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <memory>

namespace tv::test {

class MainWindowFixture {
public:
    MainWindowFixture() : db(dir.path()), ctx{fake, db, QStringLiteral("2026"), {}}
    {
        const QDir img(QStringLiteral(TARVELO_DIST "/img"));
        for (const QString& name : img.entryList({QStringLiteral("*.gif"), QStringLiteral("gybrj.jpg")}, QDir::Files))
            QFile::copy(img.filePath(name), dir.file(QStringLiteral("img/") + name));
        yearly::rollover(db, fake.today());
        seedCommunity();
        buildMainWindow(window, ctx);
    }

    void seedCommunity()
    {
        Table& xq = db.table(QStringLiteral("xq"));
        Row community = xq.blankRow();
        community[xq.field(u"小区号")] = QStringLiteral("01");
        community[xq.field(u"小区名")] = QStringLiteral("阳光花园");
        Table& sfxm = db.table(QStringLiteral("sfxm"));
        Row meter = sfxm.blankRow();
        meter[sfxm.field(u"项目编号")] = QStringLiteral("0001");
        meter[sfxm.field(u"小区号")] = QStringLiteral("01");
        meter[sfxm.field(u"收费类别")] = QStringLiteral("非固定类");
        meter[sfxm.field(u"仪表名称")] = QStringLiteral("水表");
        meter[sfxm.field(u"收费名称")] = QStringLiteral("水费");
        meter[sfxm.field(u"金额单价")] = Decimal(250, 2);
        meter[sfxm.field(u"使用公式")] = QStringLiteral("E.单价*(数量+分摊系数)");
        meter[sfxm.field(u"容量")] = Decimal::integer(10000);
        UnitOfWork u(db);
        u.append(xq, community);
        u.append(sfxm, meter);
        u.commit();
        ctx.login.xqh = QStringLiteral("01");
        ctx.login.xqm = QStringLiteral("阳光花园");
    }

    MainToolbar* toolbar() const { return window.findChild<MainToolbar*>(QStringLiteral("toolbar1")); }
    QAction* action(const QString& objectName) const { return window.findChild<QAction*>(objectName); }

    ProgramDir dir;
    FakePlatform fake;
    Database db;
    AppContext ctx;
    MainWindow window;
};

// What the next modal window looked like when it came up; it is closed right away.
struct SeenModal {
    QString name;
    bool toolbarEnabled = true;
};

inline std::shared_ptr<SeenModal> closeNextModal(const MainWindowFixture& f)
{
    auto seen = std::make_shared<SeenModal>();
    onNextModal([seen, &f](QWidget* modal) {
        seen->name = modal->objectName();
        seen->toolbarEnabled = f.toolbar()->isEnabled();
        static_cast<QDialog*>(modal)->reject();
    });
    return seen;
}

} // namespace tv::test
