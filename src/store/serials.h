#pragma once
#include <QString>

namespace tv {
class Database;
class UnitOfWork;

// The numbers the program hands out that must never be handed out twice: the receipt number
// 收据号 of jfjl and the certificate number 证明号 of zmjl, each the working year year1 and six
// digits. The last number issued of each kind is also kept in a small file beside data/
// (tarvelo.serials, like the journal outside what a backup packs), so that emptying the
// tables or restoring an older backup never brings a number back.
namespace serials {

enum class Kind { Receipt, Certificate };

QString filePath(const Database& db);

// The next number of this kind for `year1`: above the last one issued (the file) and above
// every number of that year in its table (jfjl.收据号 or zmjl.证明号). Makes the file when it
// is missing. Throws StoreError when the year's numbers are used up.
QString next(Database& db, Kind kind, const QString& year1);

// Adds to `unit` the file's note that `number` has been issued: it reaches the disk with the
// unit's rows, in the same commit.
void issue(UnitOfWork& unit, Database& db, Kind kind, const QString& number);

} // namespace serials
} // namespace tv
