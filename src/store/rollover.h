#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace tv {
class Database;

// The yearly directory data/<yyyy> holds the tables that grow with daily work: new, old, gdl
// and sfd. At the first start in a new year the directory is made, carrying over from the year
// before the base readings (底数 true) and the open bills (处理情况 false, oldest first).
namespace yearly {

struct RolloverResult {
    QString year;              // year1: the year of this run, fixed at start-up
    bool created = false;      // the yearly directory was made by this call
    QStringList remade;        // tables that were missing from an existing yearly directory
};

QString yearDirName(const QString& year);   // "data/2026"

// Sets the search path for the rest of the run and makes the yearly directory when it does
// not exist. The new directory is built under the staging directory and renamed into place
// whole, so a crash never leaves a year without its carried rows.
RolloverResult rollover(Database& db, const QDate& today);

} // namespace yearly
} // namespace tv
