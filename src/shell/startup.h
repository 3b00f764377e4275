#pragma once
#include "session/appcontext.h"

#include "store/instancelock.h"

#include <QString>
#include <memory>
#include <optional>

namespace tv {
class Database;
class SplashScreen;
class MainWindow;
class Platform;

// Takes the program from launch to the main window, in this order: the single-instance lock,
// the data/ of a new office, the journal of an interrupted run, the settings row and
// background, the resolution warning, the splash screen, the yearly roll-over, the plain form
// of gly.dbf, the indexes and summaries set to be built on worker threads, the administrators
// check and the login, the titled, maximised main window, and over it the wait for those
// builds.
class Startup {
public:
    // The office directory (data/, journal, lock) and the program directory (img/, form/,
    // sysfile/, the shipped tables); an empty `programDir` is the office directory itself.
    Startup(Platform& platform, const QString& officeDir, const QString& programDir = {});
    ~Startup();

    // Nothing when the main window is up and the event loop should run; the exit code when the
    // program ends during the start-up.
    std::optional<int> run();

    MainWindow* mainWindow() const { return main_.get(); }
    Database* database() const { return db_.get(); }
    AppContext* context() const { return context_.get(); }
    SplashScreen* splash() const { return splash_.get(); }

    static QString resolutionWarning(int width, int height);
    static QString resolutionTitle() { return QStringLiteral("             Tarvelo提示！"); }

private:
    bool fail(const QString& message);
    bool resolutionAccepted();

    Platform& platform_;
    QString dir_;
    QString programDir_;
    InstanceLock lock_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<SplashScreen> splash_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<AppContext> context_;
};

} // namespace tv
