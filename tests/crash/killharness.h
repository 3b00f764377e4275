#pragma once
#include "actions.h"
#include "datastate.h"
#include "pythondbf.h"

#include <QString>
#include <QTemporaryDir>
#include <random>

namespace tv::crash {

// What the kills of one action came to.
struct Tally {
    int kills = 0;
    int midAction = 0; // the child had not finished its action when it was killed
    int asBefore = 0;  // the start-up after the kill found the data as before the action
    int asAfter = 0;   // … or as the action leaves it when it runs to its end
    int faults = 0;    // anything else
};

// Kills one action at random instants and checks every time that the next start-up finds the
// data whole and exactly as before the action or as after it.
class KillHarness {
public:
    // Generates the data, prepares the action's starting state and takes the two states from
    // runs on copies: the start-up alone (before) and the undisturbed action then the start-up
    // (after). `slowMicros`: the child sleeps this long before each write. `keepFaults`: the
    // program directories of the first faults found are kept in the temporary directory.
    KillHarness(const Action& action, int slowMicros, bool keepFaults);

    // One kill at a random instant among the action's writes: just before, during or just after
    // a write chosen at random. Returns the fault found, empty when the data came through.
    QString killOnce(std::mt19937_64& rng);
    const Tally& tally() const { return tally_; }
    // A line for the logs: "action kills=… mid-action=… before=… after=… faults=…".
    QString summary() const;

private:
    QString check(const QString& dir);

    const Action& action_;
    int slowMicros_;
    QTemporaryDir work_;
    QString base_;
    DataState before_, after_;
    long long writes_ = 0;
    PythonDbf python_;
    Tally tally_;
    bool keepFaults_;
    int kept_ = 0;
};

} // namespace tv::crash
