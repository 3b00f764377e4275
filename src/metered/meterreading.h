#pragma once
#include "session/refusal.h"
#include "store/decimal.h"
#include "store/money.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace tv {
class Database;

// The base reading of a resident's meter: the row of new that the next reading is measured from.
struct BaseReading {
    std::uint32_t recno = 0;
    Decimal value;                      // 抄表数据
    QDate date;                         // 抄表日期
    QString number;                     // 抄表编号
    std::optional<std::size_t> pending; // a reading of the same batch, not yet written (recno unused)
};
std::optional<BaseReading> baseReadingOf(Database& db, const QString& resident, const QString& meter);

// The usage since the base reading. A reading below the base means the meter went past its
// capacity and started again from 0. Exact at two decimals.
Decimal usageOf(const Decimal& reading, const Decimal& base, const Decimal& capacity);
// (usage + share coefficient) × unit price, rounded once to the fen, half away from zero.
Money amountOf(const Decimal& usage, const Decimal& share, Money price);
// The same product rounded once, straight to whole yuan, as the reading panel shows it.
std::int64_t wholeYuanOf(const Decimal& usage, const Decimal& share, Money price);

// The reading number (also the bill number) of a new reading: resident + today + item + counter,
// the counter following the base reading's (100 for a meter's first reading) and stepping past
// every number already taken. Empty when the resident or item number is incomplete or no
// counter is free.
QString readingNumber(Database& db, const QString& resident, const QDate& today, const QString& item,
                      const std::optional<BaseReading>& base);

// The meter reading screen's boxes that a save reads, as they stand.
struct ReadingEntry {
    QString community, code, name, building, unit, room;
    QString meter;         // the chosen meter name; empty: none chosen
    bool noMeters = false; // the meter list holds kNoMeters
    QString share, price, reading;
    QString remark;
    QString number; // the reading number box
};

// Where a refusal puts the focus.
enum class ReadingBox { Community, Code, Name, Building, Unit, Room, Meter, Share, Price, Reading, Remark, Number };

using ReadingRefusal = Refusal<ReadingBox>;

// A reading that passed every check, with everything its rows hold.
struct PreparedReading {
    QString resident, name, meter, charge, number, remark;
    QDate today;
    Decimal value, share, usage;
    Money price, amount;
    std::optional<std::uint32_t> base;    // the row losing its base flag; none: the first reading
    std::optional<std::size_t> chainedTo; // instead: the reading of the same batch that loses it
    bool runOver = false;                 // the reading is below the base: the meter went round
    bool first() const { return !base && !chainedTo; }
};

// Readings prepared to be saved together, in order: a later reading of a meter is measured
// from the earlier one, and no two take the same number.
class ReadingBatch {
public:
    // The base of a further reading of this meter: the batch's last reading of it, else the table's.
    std::optional<BaseReading> baseOf(Database& db, const QString& resident, const QString& meter) const;
    bool holds(const QString& number) const { return numbers_.contains(number); }
    void add(const PreparedReading& reading);
    const std::vector<PreparedReading>& readings() const { return readings_; }

private:
    std::vector<PreparedReading> readings_;
    std::map<std::pair<QString, QString>, std::size_t> last_;
    std::set<QString> numbers_;
};

// A number box as typed: empty or incomplete text counts as 0.
Decimal boxNumber(const QString& text);

// The checks of a save in screen order; the first failure is returned with the box to focus.
// `capacity` is the capacity in force (the login state's rl).
// With a batch, the reading is measured from the batch's last reading of the meter, if any.
std::variant<ReadingRefusal, PreparedReading> prepareReading(Database& db, const ReadingEntry& entry,
                                                             const QDate& today, const Decimal& capacity,
                                                             const ReadingBatch* batch = nullptr);

// The confirmation asked before a prepared reading is written. A run-over of the meter is told
// first, with the usage and the amount it bills, so that a reading left at 0 is not billed unseen.
QString saveQuestion(const PreparedReading& reading);

// Writes a prepared reading as one unit of work: the old base row loses its flag, the reading
// row is appended and, unless it is the meter's first reading, the bill. On disk when this returns; throws
// StoreError with nothing written.
void saveReading(Database& db, const PreparedReading& reading);
// The readings of a batch, each written as saveReading writes it, all in one unit of work.
void saveReadings(Database& db, const std::vector<PreparedReading>& readings);

// What the screen's boxes take from zhzl when a resident number is complete.
struct ResidentOnFile {
    QString name, building, unit, room;
};
std::optional<ResidentOnFile> residentOnFile(Database& db, const QString& resident);

} // namespace tv
