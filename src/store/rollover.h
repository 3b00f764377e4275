#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace tv {
class Database;

// The yearly directory data/<yyyy> holds the tables that grow with daily work: new, old, gdl
// and sfd, and the records of payments (jfjl, jfmx) and certificates (zmjl). At the first
// start in a new year the directory is made, carrying over from the year before the base
// readings (底数 true) and the open bills (处理情况 false, oldest first); the records start
// empty.
namespace yearly {

struct RolloverResult {
    QString year;         // year1: the year of this run, fixed at start-up
    bool created = false; // the yearly directory was made by this call
    // Tables that were missing from an existing yearly directory and have been made empty. A
    // directory made before a group of tables was added gets that group without a mention.
    QStringList remade;
};

QString yearDirName(const QString& year); // "data/2026"

// Sets the search path for the rest of the run and makes the yearly directory when it does
// not exist. The new directory is built under the staging directory and renamed into place
// whole, so a crash never leaves a year without its carried rows.
RolloverResult rollover(Database& db, const QDate& today);

} // namespace yearly
} // namespace tv
