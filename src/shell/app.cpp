/*
 * Turns the command line into either an immediate answer with an exit code or a running program.
 * Only the Run action reaches Qt; from there the data directory is chosen, Startup decides whether
 * to go on, and the event loop supplies the exit code.
 */
#include "app.h"
#include "commandline.h"
#include "officedir.h"
#include "startup.h"
#include "version.h"

#include "platform/qtplatform.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

namespace tv {

int runApplication(int argc, char** argv)
{
    // argv[0] is skipped because parse expects the arguments without the program's name.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Parsed before QApplication exists, so --version, --help and a refusal work without a
    // display.
    const CommandLine line = CommandLine::parse(args);
    switch (line.action) {
    case CommandLine::Action::Version:
        std::fputs(CommandLine::versionText().toUtf8().constData(), stdout);
        return 0;
    case CommandLine::Action::Help:
        std::fputs(CommandLine::helpText().toUtf8().constData(), stdout);
        return 0;
    // A refusal goes to stderr with exit code 2, keeping stdout for the answers that were asked
    // for.
    case CommandLine::Action::Refuse:
        std::fputs(
            QStringLiteral("tarvelo: %1\n请用 tarvelo --help 查看可用的选项。\n").arg(line.error).toUtf8().constData(),
            stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    // Relative to where the program was started, before the office becomes the current directory.
    const QString home = line.home.isEmpty() ? QString() : QDir(line.home).absolutePath();

    // Qt sees no arguments: the command line is the program's own.
    static int qtArgc = 1;
    // QApplication keeps a reference to the argument count, so that variable must outlive it; a
    // count of 1 exposes argv[0] alone.
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QApplication::setApplicationVersion(programVersion());
    QApplication::setDesktopFileName(QStringLiteral("tarvelo")); // the menu entry, tarvelo.desktop
    installQtChinese(app);
    // applicationDirPath needs the application object, so this cannot move above it.
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString officeDir =
        office::choose(home, programDir, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));

    QtPlatform platform;
    Startup startup(platform, officeDir, programDir);
    // A value means the program ends here with that code, before any event loop; no value means go
    // on.
    if (const auto code = startup.run())
        return *code;
    // From here on relative paths resolve against the office directory, which is why home was made
    // absolute earlier.
    QDir::setCurrent(officeDir);
    return app.exec();
}

} // namespace tv
