#pragma once
#include "monthrows.h"

#include "store/table.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

class Database;

// The month rows of gdl counted by community (the first two characters of 住户编号) and item
// (项目编号), with how many of them are stopped: kept current by every write to gdl.
class MonthRowCounts : public KeptView {
public:
    struct Counts {
        std::uint32_t rows = 0, stopped = 0;
        bool operator==(const Counts&) const = default;
    };
    Counts of(QByteArrayView community, QByteArrayView item) const;

    void build(const Table& t) override;
    void take(const RecordView& r) override;
    void put(const RecordView& r) override;
    bool operator==(const MonthRowCounts& o) const { return counts_ == o.counts_; }

private:
    // Community, a NUL, item: short enough to be kept without an allocation.
    static std::string keyOf(QByteArrayView community, QByteArrayView item);
    void count(const RecordView& r, int by);

    int resident_ = -1, item_ = -1, status_ = -1;
    QByteArray stoppedBytes_;
    std::unordered_map<std::string, Counts> counts_;
};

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
    // Read from what the tables keep: the residents by range, the counts above and the index of
    // 编号, without a pass over either table.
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
        std::vector<QString> missing;                     // residents without a row, in table order
        std::vector<std::uint32_t> yearRows, yearStopped; // rows of the item in the community for the year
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

    void restart()
    {
        width_ = 0;
        textShown_ = true;
    }
    // One timer step: narrower than full, the bar grows by 5, and the text is hidden when the
    // width is above 10 with a remainder of 5 by 10, else shown. At full width nothing changes.
    void tick();
    void finish()
    {
        width_ = kFullWidth;
        textShown_ = true;
    }

    int width() const { return width_; }
    bool textShown() const { return textShown_; }

private:
    int width_ = 0;
    bool textShown_ = true;
};

} // namespace tv
