#pragma once
#include "monthrows.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

namespace tv {

class Database;

// The charge status of one fixed item over its community for the current year: whether every
// resident of the community has the item's month row, and whether those rows are charged.
// Starting or repairing creates the missing rows and charges every row; stopping stops every
// row. Each is one unit of work, on disk when it returns.
class ChargeStatus {
public:
    enum class State { NoResidents, Stopped, Irregular, Charged };

    // `year` is the year of this run (year1), never today's date.
    ChargeStatus(Database& db, const QString& year, const QString& community, const QString& item);

    // The first rule that applies: no resident of the community → NoResidents; no row of the
    // item in the community, or every one of them stopped → Stopped; as many rows as residents
    // and every resident with its row → Charged (stopped rows among them or not); else Irregular.
    State check() const;
    // Every stopped row of the item in the community for the year is charged again, its months
    // untouched; every resident without a row gets a new one ("未交" months, "正常").
    void repair();
    // Every row of the item in the community for the year is stopped.
    void stop();

    static QString text(State s);
    static QColor colour(State s);

private:
    // What one pass over zhzl and gdl finds.
    struct Survey {
        std::uint32_t residents = 0, rows = 0, stopped = 0;
        std::vector<QString> missing;                       // residents without a row, in table order
        std::vector<std::uint32_t> yearRows, yearStopped;   // rows of the item in the community for the year
    };
    Survey survey() const;

    Database& db_;
    MonthRows rows_;
    QString year_, community_, item_;
};

// The working indicator beside the charge status: a bar that a 200 ms timer grows from 0 to its
// full width in steps of 5 while the status text blinks, and that a result draws at full width.
class WorkingBar {
public:
    static constexpr int kFullWidth = 230;
    static constexpr int kIntervalMs = 200;

    void restart() { width_ = 0; textShown_ = true; }
    // One timer step: narrower than full, the bar grows by 5, and the text is hidden when the
    // width is above 10 with a remainder of 5 by 10, else shown. At full width nothing changes.
    void tick();
    void finish() { width_ = kFullWidth; textShown_ = true; }

    int width() const { return width_; }
    bool textShown() const { return textShown_; }

private:
    int width_ = 0;
    bool textShown_ = true;
};

} // namespace tv
