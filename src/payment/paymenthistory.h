#pragma once
#include "session/refusal.h"
#include "store/money.h"
#include "store/table.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace tv {
class Database;

// The payment history: the receipts of jfjl with their lines of jfmx, read from every yearly
// directory the asked dates cover (the years before the working one included), never written.
namespace history {

struct Line {
    QString bill;   // 单据号
    QString charge; // 交费名称
    QString remark; // 摘要
    Money due;      // 应交金额
};

struct Receipt {
    QString number; // 收据号
    QDate date;     // 交费日期
    QString time;   // 交费时间
    QString operatorNumber, operatorName;
    QString community, resident, name;
    Money due, paid, reduction;
    QString reductionReason;
    QString method, reference, paperReceipt;
    Money received, change;
    QString state; // "正常" / "作废"
    QDate voidDate;
    QString voidedBy, voidReason;
    std::vector<Line> lines;
};

struct Filter {
    QDate from = {}, to = {};    // 交费日期, both included
    QString community = {};      // 小区号; empty: all
    QString resident = {};       // 住户编号; empty: all
    QString operatorNumber = {}; // 管理员编号; empty: all
    QString state = {};          // "正常" or "作废"; empty: both
};

enum class Box { None, From, To };
using Refusal = tv::Refusal<Box>;

// Checks the date range: both dates valid, the start not after the end.
std::optional<Refusal> checkRange(const QDate& from, const QDate& to);

// The receipts the filter asks for, by date, time and number, each with its lines.
std::variant<Refusal, std::vector<Receipt>> receipts(Database& db, const Filter& f);

// The first day on which a payment was recorded, over every yearly directory; none when there
// is no record yet (an installation from before the records, or a new one).
std::optional<QDate> recordsSince(Database& db);

// --- for the takings -------------------------------------------------------------------------

// The jfjl and jfmx of one yearly directory (jfmx may be missing in a directory from before
// the records were complete: then no lines).
struct YearTables {
    int year = 0;
    const Table* records = nullptr;
    const Table* lines = nullptr;
};
// The yearly directories with a jfjl that can hold records of the days from..to, earliest
// first: those of the years from..to, and the year before, whose run may have gone on past
// midnight of 31 December (a run keeps its year's directory).
std::vector<YearTables> directoriesFor(Database& db, const QDate& from, const QDate& to);
// A date as a date field stores it ("yyyymmdd").
std::array<char, 8> storedDate(const QDate& d);
// f(recno, day) for the rows of `records` whose date field (交费日期 or 作废日期) lies in
// from..to, days ascending, in table order within a day; through the field's index, nothing
// decoded.
template <class F>
void forEachOnDays(const Table& records, const char16_t* dateField, const QDate& from, const QDate& to, F&& f)
{
    const Index& byDay = records.index({dateField});
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const std::array<char, 8> key = storedDate(d);
        byDay.forEach(QByteArrayView(key.data(), qsizetype(key.size())), [&](std::uint32_t recno) { f(recno, d); });
    }
}
// The same rows as a list.
std::vector<std::uint32_t> rowsOnDays(const Table& records, const char16_t* dateField, const QDate& from,
                                      const QDate& to);
// One receipt of jfjl, without its lines; the lines of a receipt in table order.
Receipt readReceipt(const Table& records, std::uint32_t recno);
std::vector<Line> linesOf(const YearTables& y, const QString& receipt);

} // namespace history
} // namespace tv
