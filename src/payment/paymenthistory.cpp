/*
 * Reads receipts and their lines back from the yearly directories and opens nothing for writing. A
 * query goes through receipts(): it checks the range, takes the tables of each year from
 * directoriesFor(), collects row numbers through an index, and decodes the rows with
 * readReceipt(). Rows that pass the filter get their lines from linesOf(), and the result is
 * sorted once at the end. recordsSince() takes its own way, scanning the directories from the
 * earliest year on.
 */
#include "paymenthistory.h"

#include "store/database.h"
#include "store/dates.h"
#include "store/io.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <tuple>

namespace tv::history {

namespace {

// For year 2024 and table "jfjl" this gives the data directory followed by /2024/jfjl.dbf.
QString yearPath(const Database& db, int year, const char* table)
{
    return db.dataDir() + QLatin1Char('/') + QString::number(year) + QLatin1Char('/') + QLatin1String(table) +
           QStringLiteral(".dbf");
}

// A blank `wanted` lets each value pass, which is how an empty filter field means no restriction.
// Just `wanted` is trimmed; `value` is compared as it was read.
bool matches(const QString& wanted, const QString& value)
{
    return wanted.trimmed().isEmpty() || wanted.trimmed() == value;
}

} // namespace

// The first failing check decides the message and the box. Equal dates pass, so a range of one day
// is allowed.
std::optional<Refusal> checkRange(const QDate& from, const QDate& to)
{
    if (!from.isValid())
        return Refusal{QStringLiteral("起始日期无效,请重新输入!"), Box::From};
    if (!to.isValid())
        return Refusal{QStringLiteral("终止日期无效,请重新输入!"), Box::To};
    if (from > to)
        return Refusal{QStringLiteral("起始日期不能晚于终止日期!"), Box::From};
    return std::nullopt;
}

std::vector<YearTables> directoriesFor(Database& db, const QDate& from, const QDate& to)
{
    std::vector<YearTables> out;
    // For 2024.01.01 to 2024.02.01 this tries 2023 and 2024; a year without jfjl is skipped.
    for (int year = from.year() - 1; year <= to.year(); ++year) {
        const QString records = yearPath(db, year, "jfjl");
        if (!io::exists(records))
            continue;
        const QString lines = yearPath(db, year, "jfmx");
        out.push_back({year, &db.tableAt(records), io::exists(lines) ? &db.tableAt(lines) : nullptr});
    }
    return out;
}

std::array<char, 8> storedDate(const QDate& d)
{
    std::array<char, 8> out{};
    // Month and day are packed into one number and the digits are written from the right: 5 March
    // 2024 gives y = 2024 and md = 305, stored as "20240305" with the leading zero of the month
    // filled in.
    int y = d.year(), md = d.month() * 100 + d.day();
    for (int i = 3; i >= 0; --i, y /= 10)
        out[std::size_t(i)] = char('0' + y % 10);
    for (int i = 7; i >= 4; --i, md /= 10)
        out[std::size_t(i)] = char('0' + md % 10);
    return out;
}

std::vector<std::uint32_t> rowsOnDays(const Table& records, const char16_t* dateField, const QDate& from,
                                      const QDate& to)
{
    std::vector<std::uint32_t> out;
    forEachOnDays(records, dateField, from, to, [&](std::uint32_t recno, const QDate&) { out.push_back(recno); });
    return out;
}

Receipt readReceipt(const Table& t, std::uint32_t recno)
{
    const RecordView r = t.at(recno);
    const auto text = [&](const char16_t* f) { return r.text(t.field(f)); };
    const auto amount = [&](const char16_t* f) { return r.money(t.field(f)); };
    // The values fill Receipt by position, so this order must follow the order of its members; two
    // exchanged texts would still compile. The empty last one is the lines, which linesOf()
    // supplies.
    return {text(u"收据号"),
            r.date(t.field(u"交费日期")),
            text(u"交费时间"),
            text(u"管理员编号"),
            text(u"管理员"),
            text(u"小区号"),
            text(u"住户编号"),
            text(u"姓名"),
            amount(u"应收金额"),
            amount(u"实收金额"),
            amount(u"减免金额"),
            text(u"减免原因"),
            text(u"收款方式"),
            text(u"交易单号"),
            text(u"票据号"),
            amount(u"收到金额"),
            amount(u"找零"),
            text(u"状态"),
            r.date(t.field(u"作废日期")),
            text(u"作废人"),
            text(u"作废原因"),
            {}};
}

std::vector<Line> linesOf(const YearTables& y, const QString& receipt)
{
    std::vector<Line> out;
    if (!y.lines)
        return out;
    const Table& l = *y.lines;
    const int bill = l.field(u"单据号"), charge = l.field(u"交费名称"), remark = l.field(u"摘要"),
              due = l.field(u"应交金额");
    for (std::uint32_t line : l.index({u"收据号"}).find({receipt})) {
        const RecordView v = l.at(line);
        out.push_back({v.text(bill), v.text(charge), v.text(remark), v.money(due)});
    }
    return out;
}

std::variant<Refusal, std::vector<Receipt>> receipts(Database& db, const Filter& f)
{
    if (const auto refusal = checkRange(f.from, f.to))
        return *refusal;
    std::vector<Receipt> out;
    for (const YearTables& y : directoriesFor(db, f.from, f.to)) {
        const Table& t = *y.records;
        std::vector<std::uint32_t> rows;
        // With a resident, that resident's rows come from one index lookup and the date is tested
        // on each. Without one, the date index is asked once for each day of the range.
        if (!f.resident.trimmed().isEmpty()) {
            const int date = t.field(u"交费日期");
            for (std::uint32_t recno : t.index({u"住户编号"}).find({f.resident.trimmed()}))
                if (const QDate d = t.at(recno).date(date); d >= f.from && d <= f.to)
                    rows.push_back(recno);
        } else {
            rows = rowsOnDays(t, u"交费日期", f.from, f.to);
        }
        for (std::uint32_t recno : rows) {
            Receipt r = readReceipt(t, recno);
            if (matches(f.community, r.community) && matches(f.operatorNumber, r.operatorNumber) &&
                matches(f.state, r.state)) {
                // Lines are read after the filter, so receipts that are dropped cost no lookup in
                // jfmx.
                r.lines = linesOf(y, r.number);
                out.push_back(std::move(r));
            }
        }
    }
    // Rows come from several directories, and those found by resident are not in date order, so
    // the order is made here.
    std::stable_sort(out.begin(), out.end(), [](const Receipt& a, const Receipt& b) {
        return std::tie(a.date, a.time, a.number) < std::tie(b.date, b.time, b.number);
    });
    return out;
}

std::optional<QDate> recordsSince(Database& db)
{
    std::optional<QDate> first;
    const QStringList years =
        QDir(db.dataDir()).entryList({QStringLiteral("[0-9][0-9][0-9][0-9]")}, QDir::Dirs, QDir::Name);
    // Four-digit names sorted as text are in order of year. A directory whose jfjl holds no valid
    // date leaves `first` empty, and the search goes on to the next year.
    for (const QString& y : years) {
        const QString path = yearPath(db, y.toInt(), "jfjl");
        if (!io::exists(path))
            continue;
        const Table& t = db.tableAt(path);
        const int date = t.field(u"交费日期");
        t.scan([&](const RecordView& r) {
            const QDate d = r.date(date);
            if (d.isValid() && (!first || d < *first))
                first = d;
        });
        if (first)
            return first; // the years are in order: a later one cannot hold an earlier day
    }
    return first;
}

} // namespace tv::history
