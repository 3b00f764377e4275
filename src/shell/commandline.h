#pragma once
#include <QString>
#include <QStringList>

namespace tv {

// What the command line asks for. The program takes one option of its own, --home DIR (the
// office directory), and answers --version and --help without opening a window.
struct CommandLine {
    enum class Action { Run, Version, Help, Refuse };
    Action action = Action::Run;
    QString home;  // as given; empty when not given
    QString error; // what was wrong, for Refuse

    // `args` without the program's own name.
    static CommandLine parse(const QStringList& args);
    static QString versionText();
    static QString helpText();
};

} // namespace tv
