// The command line and the choice of the office directory.
#include "shell/commandline.h"
#include "shell/officedir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;
using Action = CommandLine::Action;

// An empty list means a plain start, so the arguments are passed without the program name. The
// home directory is taken over as written, relative paths included, and it is kept even when
// --version decides the action.
TEST(CommandLine, ReadsEachForm)
{
    const struct {
        QStringList args;
        Action action;
        QString home;
    } cases[] = {
        {{}, Action::Run, {}},
        {{"--home", "/srv/物业"}, Action::Run, "/srv/物业"},
        {{"--home=rel/dir"}, Action::Run, "rel/dir"},
        {{"--version"}, Action::Version, {}},
        {{"--help"}, Action::Help, {}},
        {{"-h"}, Action::Help, {}},
        {{"--home", "x", "--version"}, Action::Version, "x"},
    };
    for (const auto& c : cases) {
        const CommandLine line = CommandLine::parse(c.args);
        EXPECT_EQ(line.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.home, c.home) << c.args.join(' ').toStdString();
    }
}

// A refusal must quote the offending argument. This covers Qt's own -platform, a bare word, --home
// with no value or an empty one, and --home given twice. --homes must be named in full, so an
// option that merely starts like a known one is not accepted.
TEST(CommandLine, RefusesWhatItDoesNotKnowNamingIt)
{
    const struct {
        QStringList args;
        QString named;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"-platform", "offscreen"}, "-platform"},
        {{"data"}, "data"},
        {{"--home"}, "--home"},
        {{"--home="}, "--home"},
        {{"--home", "a", "--home", "b"}, "--home"},
        {{"--homes", "a"}, "--homes"},
    };
    for (const auto& c : cases) {
        const CommandLine line = CommandLine::parse(c.args);
        EXPECT_EQ(line.action, Action::Refuse) << c.args.join(' ').toStdString();
        EXPECT_TRUE(line.error.contains(c.named)) << line.error.toStdString();
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheNumber)
{
    const QString help = CommandLine::helpText();
    for (const char* option : {"--home", "--version", "--help"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    // The text is one line with its line break included, such as "tarvelo 1.2.3" and a newline,
    // and nothing before or after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tarvelo \\d+\\.\\d+\\.\\d+\n$"))
                    .match(CommandLine::versionText())
                    .hasMatch())
        << CommandLine::versionText().toStdString();
}

// The order of choice is the directory given by the user, then the program directory if it
// contains a directory named data, then a tarvelo directory below the data home.
TEST(OfficeDirectory, FirstOfHomeProgramDirectoryWithDataThenDataHome)
{
    QTemporaryDir t;
    const QString withData = t.path() + "/copied", without = t.path() + "/installed", home = t.path() + "/share";
    QDir().mkpath(withData + "/data");
    QDir().mkpath(without + "/tables");
    QFile(without + "/data").open(QIODevice::WriteOnly); // a file of that name is no data directory

    // The given directory wins although withData would qualify too. It does not exist here and is
    // still accepted, and its trailing slash is removed.
    EXPECT_EQ(office::choose(t.path() + "/given/", withData, home), t.path() + "/given");
    EXPECT_EQ(office::choose({}, withData, home), withData);
    // The program directory holds only a file named data, so the choice falls through to the data
    // home.
    EXPECT_EQ(office::choose({}, without, home), home + "/tarvelo");
}

// A copied program directory whose data/ cannot be written stays the office, so that the
// start-up names it read-only instead of quietly opening an empty office elsewhere.
TEST(OfficeDirectory, ReadOnlyDataOfTheProgramDirectoryIsStillTheOffice)
{
    QTemporaryDir t;
    QDir().mkpath(t.path() + "/program/data");
    // Leaves the owner read and search rights only, so the directory exists but cannot be written
    // by an ordinary user.
    QFile::setPermissions(t.path() + "/program/data", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(office::choose({}, t.path() + "/program", t.path() + "/share"), t.path() + "/program");
    // Gives the write right back before the temporary directory is removed at the end of the test.
    QFile::setPermissions(t.path() + "/program/data", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
