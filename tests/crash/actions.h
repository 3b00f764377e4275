#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace tv::crash {

// One action of the program, as the kill harness runs it on a program directory holding the
// generated data. Adding an action to the harness is one entry in actions().
struct Action {
    QString name;
    // The day it runs on; the start-up after a kill runs on the same day.
    QDate today;
    // The action itself, run in the child process that is killed.
    std::function<void(const QString& dir, const QDate& today)> run;
    // Brings the generated directory into the state the action starts from (run once, in the
    // parent); empty when the action starts from the generated data as it is.
    std::function<void(const QString& dir)> prepare = {};
};

// The program's actions. The recovery itself is among them: the journal replay of a unit that
// was committed but not applied, the roll-over that finds a half-built staging directory, and
// the restore's directory swap that finds an unpacked backup waiting.
const std::vector<Action>& actions();
// Deliberately not whole (built only here): the harness must find faults in them.
const std::vector<Action>& faultyActions();
const Action* findAction(const QString& name);

// What the start-up does to the store before the login: take the single-instance lock, finish
// a restore's directory swap, replay the journal, roll the year over, bring gly.dbf into its
// plain form. Throws StoreError.
void recoverLikeStartup(const QString& dir, const QDate& today);

} // namespace tv::crash
