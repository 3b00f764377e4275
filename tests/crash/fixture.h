#pragma once
#include <QDate>
#include <QString>

namespace tv::crash {

// The day the generated data was last worked on: data/2026 exists, data/2027 does not.
inline const QDate kWorkDay{2026, 6, 15};
inline const QDate kNextYearDay{2027, 1, 5};

// Fills `dir` with a program directory as an office leaves it after half a year of use:
// every table of data/ (communities, residents, charge items with memos, one administrator, the
// settings row, the organization, the templates and work tables) and the yearly directory 2026
// with half a year of readings, month rows and bills, part of them paid. `residentsPerUnit`
// scales it (2 communities x 3 buildings x 2 units each).
void makeProgramDir(const QString& dir, int residentsPerUnit = 4);

// Copies the directory tree `from` to `to` (made; must not exist).
void copyTree(const QString& from, const QString& to);

} // namespace tv::crash
