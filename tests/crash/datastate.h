#pragma once
#include "store/table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

namespace tv::crash {

// The file beside data/ that notes the receipt and certificate numbers issued.
inline constexpr const char* kSerialsFile = "tarvelo.serials";

// Every record of every table under data/ (deleted ones included, in file order), by path
// relative to data/, as our engine reads it, and the numbers file as one row of its text. Password fields hold only
// their length, so that freshly salted hashes compare equal and no password value is ever printed.
struct DataState {
    std::map<QString, std::vector<std::pair<bool, Row>>> tables;
    bool operator==(const DataState&) const = default;
};

struct Reading {
    DataState state;
    QStringList problems; // tables that do not open or read, files whose size the header belies
};

// Reads the data directory of the program directory `dir`, and checks that every table file is
// as long as its header says and every memo file as long as its header claims.
Reading readData(const QString& dir);

// Runs the start-up's steps on `dir` (recoverLikeStartup) and reads the data; throws when the
// start-up fails or a table does not read whole.
DataState startUpAndRead(const QString& dir, const QDate& today);

// The state with the rows of the work tables left out: filled afresh before each use, they
// count only by being there whole.
DataState withoutWorkRows(DataState s);

// Live rows per table, as python3-dbf should count them.
std::map<QString, int> liveCounts(const DataState& s);

// Where two states first differ, in words.
QString firstDifference(const DataState& a, const DataState& b);

// Files a finished recovery must not leave: half-written replacements, staged tables, the trees
// of a restore's swap.
QStringList leftovers(const QString& dir);

} // namespace tv::crash
