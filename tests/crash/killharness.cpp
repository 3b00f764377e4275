/*
 * Kills a child process at a random point of an action and checks that the next start brings the
 * data to the state before or after it, never between. The constructor prepares one base tree and
 * derives both reference states and the number of writes from copies of it. Each killOnce then
 * works on a fresh copy, picks a write within that number and passes the result to check, which
 * also keeps the tally.
 */
#include "killharness.h"
#include "childrun.h"
#include "fixture.h"

#include "store/storeerror.h"

#include <QDir>
#include <stdexcept>
#include <sys/wait.h>

namespace tv::crash {

namespace {

QStringList childArgs(const Action& a, const QString& dir, int slowMicros)
{
    return {a.name, dir, QString::number(slowMicros)};
}

} // namespace

KillHarness::KillHarness(const Action& action, int slowMicros, bool keepFaults)
    : action_(action), slowMicros_(slowMicros), keepFaults_(keepFaults)
{
    if (!work_.isValid())
        throw std::runtime_error("no temporary directory");
    base_ = work_.filePath(QStringLiteral("base"));
    // The action itself never runs on this tree, so each copy starts alike.
    makeProgramDir(base_);
    if (action_.prepare)
        action_.prepare(base_);

    const QString beforeDir = work_.filePath(QStringLiteral("before"));
    copyTree(base_, beforeDir);
    // Both reference states pass through the start-up and lose their work rows, just as the killed
    // copy does in check; otherwise changes made by the start-up would count as differences.
    before_ = withoutWorkRows(startUpAndRead(beforeDir, action_.today));

    const QString afterDir = work_.filePath(QStringLiteral("after"));
    copyTree(base_, afterDir);
    // Runs with the same pause as the killed runs; its write count becomes the upper bound for the
    // kill point.
    const ChildRun clean = runChild(childArgs(action_, afterDir, slowMicros_));
    if (!clean.finished || !WIFEXITED(clean.status) || WEXITSTATUS(clean.status) != 0)
        throw std::runtime_error("the action does not run to its end on the generated data: " +
                                 action_.name.toStdString());
    after_ = withoutWorkRows(startUpAndRead(afterDir, action_.today));

    writes_ = clean.writes;
    // Without a write the range 1 to writes_ in killOnce would be empty, which the distribution
    // does not allow.
    if (writes_ == 0)
        throw std::runtime_error("the action writes nothing: " + action_.name.toStdString());
}

QString KillHarness::killOnce(std::mt19937_64& rng)
{
    const QString dir = work_.filePath(QStringLiteral("kill"));
    // The path is used again for each kill, and copyTree fails on files that are already there.
    QDir(dir).removeRecursively();
    copyTree(base_, dir);
    // The child sleeps slowMicros_ between announcing a write and making it: a delay of up to
    // twice that lands before, during or after the write.
    const long long write = std::uniform_int_distribution<long long>(1, writes_)(rng);
    // A pause of 200 gives 0 to 420 µs; with no pause the delay still varies from 0 to 20.
    const long long delay = std::uniform_int_distribution<long long>(0, 2LL * slowMicros_ + 20)(rng);
    Child child(childArgs(action_, dir, slowMicros_));
    child.killAt(write, delay);
    const ChildRun run = child.wait();
    ++tally_.kills;
    // A late kill can find the child already done; such a run is checked all the same.
    if (!run.finished)
        ++tally_.midAction;
    const QString fault = check(dir);
    if (!fault.isEmpty()) {
        ++tally_.faults;
        if (keepFaults_ && kept_ < 3) {
            // Lies outside work_ and is numbered 1 to 3 per harness. The copy shows the directory
            // after check has run the recovery on it, not as the kill left it.
            const QString keep =
                QDir::temp().filePath(QStringLiteral("tarvelo-crash-%1-%2").arg(action_.name).arg(++kept_));
            QDir(keep).removeRecursively();
            copyTree(dir, keep);
            return fault + QStringLiteral(" (killed %1 µs after write %2; kept in %3)").arg(delay).arg(write).arg(keep);
        }
        return fault + QStringLiteral(" (killed %1 µs after write %2)").arg(delay).arg(write);
    }
    return {};
}

// Returns an empty string when all is well. The recovery must come first, as it changes the files
// that the later steps read.
QString KillHarness::check(const QString& dir)
{
    try {
        recoverLikeStartup(dir, action_.today);
    } catch (const StoreError& e) {
        return QStringLiteral("the start-up after the kill failed: ") + e.message();
    }
    if (const QStringList left = leftovers(dir); !left.isEmpty())
        return QStringLiteral("left behind: ") + left.join(QStringLiteral(", "));
    const Reading ours = readData(dir);
    if (!ours.problems.isEmpty())
        return ours.problems.join(QStringLiteral("; "));
    const PythonDbf::Result theirs = python_.check(dir);
    if (!theirs.errors.isEmpty())
        return QStringLiteral("python3-dbf: ") + theirs.errors.join(QStringLiteral("; "));
    // Compares the full state, before the work rows are dropped, because the other reader counts
    // those too.
    if (theirs.liveRows != liveCounts(ours.state))
        return QStringLiteral("python3-dbf counts other rows than our engine");
    const DataState state = withoutWorkRows(ours.state);
    // Checked first: where the start-up itself completes the action (the roll-over, a replay),
    // the two states are one.
    if (state == after_) {
        ++tally_.asAfter;
        return {};
    }
    if (state == before_) {
        ++tally_.asBefore;
        return {};
    }
    return QStringLiteral("neither before nor after the action: against before, %1; against after, %2")
        .arg(firstDifference(state, before_), firstDifference(state, after_));
}

// Each check that returns adds to one of before, after or faults, so these three sum to the kills;
// mid-action is counted apart from them.
QString KillHarness::summary() const
{
    return QStringLiteral("%1 kills=%2 mid-action=%3 before=%4 after=%5 faults=%6")
        .arg(action_.name)
        .arg(tally_.kills)
        .arg(tally_.midAction)
        .arg(tally_.asBefore)
        .arg(tally_.asAfter)
        .arg(tally_.faults);
}

} // namespace tv::crash
