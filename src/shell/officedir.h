#pragma once
#include <QString>

namespace tv::office {

// The office directory of a run holds data/, the journal, the lock, .staging and the restore's
// working directories; the program directory (the executable's) holds img/, form/, sysfile/
// and the empty tables an installation ships. The office directory is the first of:
//   the directory given with --home (`home`, absolute);
//   the program directory itself when it holds a data/ (a program directory copied as a
//   whole, used exactly as it always was, its read-only check included);
//   <dataHome>/tarvelo, dataHome being $XDG_DATA_HOME (~/.local/share).
QString choose(const QString& home, const QString& programDir, const QString& dataHome);

// Where the program directory keeps the empty tables a new office starts from.
QString shippedTables(const QString& programDir);

// Whether `officeDir` has no data/ yet while `programDir` ships the tables to make one.
bool isNew(const QString& officeDir, const QString& programDir);

// Builds the data/ of a new office from the shipped tables: copied and synced under .staging,
// then renamed into place whole. A build cut off earlier is thrown away first. Throws
// StoreError.
void seed(const QString& officeDir, const QString& programDir);

} // namespace tv::office
