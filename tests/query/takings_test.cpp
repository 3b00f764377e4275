// The payment history and the day's takings, over the records of every year the dates cover,
// checked against sums taken straight from the tables' rows.
#include "support/takingsdata.h"

#include "payment/bills.h"
#include "payment/paymenthistory.h"
#include "payment/paymentrecord.h"
#include "query/takings.h"
#include "store/dates.h"

#include <gtest/gtest.h>
#include <map>

using namespace tv;
using namespace tv::test;

namespace {

// Empty strings mean no filter. The arguments come as operator, method, community, but the filter
// takes community before method, so keep the swap when changing either. A refusal instead of a
// report makes std::get throw and fails the test.
takings::Report takingsOf(Database& db, const QDate& from, const QDate& to, const QString& op = {},
                          const QString& method = {}, const QString& community = {})
{
    return std::get<takings::Report>(takings::takings(db, {from, to, op, community, method}));
}

// An empty list gives zero, so a range without payments can be compared like the others.
Money sum(const std::vector<takings::Total>& totals)
{
    Money s;
    for (const auto& t : totals)
        s += t.amount;
    return s;
}

} // namespace

TEST(Takings, TotalsAgreeWithTheTablesAndAddUpToWhatWasTaken)
{
    Takings t;
    // The ranges cover single days, both days together, and spans that lie in one year or cross
    // into the next, since each year has its own record files.
    const struct {
        QDate from, to;
    } ranges[] = {{kDay1, kDay1},
                  {kDay2, kDay2},
                  {kDay1, kDay2},
                  {QDate(2025, 12, 1), QDate(2026, 12, 31)},
                  {QDate(2025, 12, 31), QDate(2025, 12, 31)},
                  {QDate(2026, 1, 1), QDate(2026, 3, 8)}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.from.toString(Qt::ISODate).toStdString() + ".." + r.to.toString(Qt::ISODate).toStdString());
        const takings::Report report = takingsOf(t.data.db(), r.from, r.to);
        const Expected e = fromTheTables(t.data, r.from, r.to);
        EXPECT_EQ(report.total, e.total);
        EXPECT_EQ(report.receipts, e.receipts);
        EXPECT_EQ(report.voids, e.voids);
        std::map<QString, Money> items = asMap(report.byItem);
        // An item whose payments and voids cancel out can stay in the report at zero; such entries
        // are dropped before comparing with the sums from the tables.
        std::erase_if(items, [](const auto& kv) { return kv.second == Money(); });
        EXPECT_EQ(items, e.byItem);
        // Each breakdown must reach the total by itself. For the items this works because
        // reductions are an item of their own with a negative amount: 80.00 + 21.35 - 0.35 =
        // 101.00 on the first day.
        EXPECT_EQ(sum(report.byItem), report.total);
        EXPECT_EQ(sum(report.byMethod), report.total);
        EXPECT_EQ(sum(report.byOperator), report.total);
        EXPECT_EQ(asMap(report.byMethod), e.byMethod);
        EXPECT_EQ(asMap(report.byOperator), e.byOperator);
        // Voids are entries with a negative paid amount, so a plain sum is already the net figure.
        Money entries;
        for (const auto& entry : report.entries)
            entries += entry.paid;
        EXPECT_EQ(entries, report.total);
    }
}

// The figures themselves, worked out by hand: a day keeps what was handed over, and the void of
// its receipt counts negatively on the day it was made.
TEST(Takings, AVoidCountsOnItsOwnDay)
{
    Takings t;
    const takings::Report day1 = takingsOf(t.data.db(), kDay1, kDay1);
    // 92.00 in cash and 9.00 by 微信.
    EXPECT_EQ(day1.total, Money::fromFen(10100));
    EXPECT_EQ(day1.receipts, 2);
    EXPECT_EQ(day1.voids, 0);
    // ASSERT stops the test here if the size is wrong, as the lines below index into the entries.
    ASSERT_EQ(day1.entries.size(), 2u);
    EXPECT_EQ(day1.entries[0].receipt.text(), t.second);      // 08:15 before 09:30
    EXPECT_EQ(day1.entries[1].state, QStringLiteral("作废")); // its state now; it still counts here
    EXPECT_EQ(day1.byMethod,
              (std::vector<takings::Total>{{"现金", Money::fromFen(9200)}, {"微信", Money::fromFen(900)}}));
    EXPECT_EQ(day1.byOperator,
              (std::vector<takings::Total>{{"王管理", Money::fromFen(900)}, {"李收款", Money::fromFen(9200)}}));
    EXPECT_EQ(asMap(day1.byItem),
              (std::map<QString, Money>{
                  {"物业费", Money::fromFen(8000)}, {"水费", Money::fromFen(2135)}, {"减免", Money::fromFen(-35)}}));

    const takings::Report day2 = takingsOf(t.data.db(), kDay2, kDay2);
    EXPECT_EQ(day2.receipts, 1);
    EXPECT_EQ(day2.voids, 1);
    // The new receipt brings 30.20 + 50.00 - 3.00 = 77.20 and the void takes back 92.00, so the
    // day ends at -14.80.
    EXPECT_EQ(day2.total, Money::fromFen(7720 - 9200));
    ASSERT_EQ(day2.entries.size(), 2u);
    EXPECT_FALSE(day2.entries[0].isVoid);
    EXPECT_TRUE(day2.entries[1].isVoid);
    EXPECT_EQ(day2.entries[1].receipt.text(), t.first);
    EXPECT_EQ(day2.entries[1].paid, Money::fromFen(-9200));
    // An entry holds a reduction as a positive amount, and a void turns it negative. In byItem the
    // signs are the other way round: 减免 is -3.00 + 0.35 = -2.65.
    EXPECT_EQ(day2.entries[1].reduction, Money::fromFen(-35));
    // 电费 30.20 and 物业费 50.00 with 3.00 off; the void takes back 物业费 80.00, 水费 12.35, and its 0.35 off.
    EXPECT_EQ(asMap(day2.byItem), (std::map<QString, Money>{{"电费", Money::fromFen(3020)},
                                                            {"物业费", Money::fromFen(5000 - 8000)},
                                                            {"水费", Money::fromFen(-1235)},
                                                            {"减免", Money::fromFen(-300 + 35)}}));
    // The void is charged to 李收款, who took the money, although 王管理 made it.
    EXPECT_EQ(asMap(day2.byOperator),
              (std::map<QString, Money>{{"王管理", Money::fromFen(7720)}, {"李收款", Money::fromFen(-9200)}}));
}

TEST(Takings, FiltersByOperatorMethodAndCommunity)
{
    Takings t;
    // Operator 002 nets to zero but still counts one receipt and one void. The void also follows
    // the payment's method and community, so it shows under 现金 and 01. An operator without
    // payments gets a report of zeros, not a refusal.
    const struct {
        const char* op;
        const char* method;
        const char* community;
        qint64 total;
        int receipts, voids;
    } cases[] = {
        {"002", "", "", 9200 - 9200, 1, 1},           {"001", "", "", 900 + 7720, 2, 0}, {"", "微信", "", 900, 1, 0},
        {"", "现金", "01", 9200 + 7720 - 9200, 2, 1}, {"", "", "02", 900, 1, 0},         {"003", "", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const takings::Report r = takingsOf(t.data.db(), kDay1, kDay2, c.op, QString::fromUtf8(c.method), c.community);
        EXPECT_EQ(r.total, Money::fromFen(c.total)) << c.op << c.method << c.community;
        EXPECT_EQ(r.receipts, c.receipts) << c.op << c.method << c.community;
        EXPECT_EQ(r.voids, c.voids) << c.op << c.method << c.community;
    }
}

TEST(History, ReceiptsWithTheirLinesOverEveryYearTheDatesCover)
{
    Takings t;
    // Holds the raw bytes of the record files of both years, to show at the end that reading the
    // history and the takings changed none of them.
    const auto snapshot = [&] {
        std::map<QString, QByteArray> files;
        for (const char* f : {"2025/jfjl.dbf", "2025/jfmx.dbf", "2026/jfjl.dbf", "2026/jfmx.dbf", "2026/sfd.dbf"})
            files[f] = t.data.office.dir().bytes(QStringLiteral("data/") + f);
        return files;
    };
    const auto before = snapshot();
    // Keeps the order in which the receipts were returned, so the comparisons check the order as
    // well as the selection.
    const auto numbersOf = [&](const history::Filter& f) {
        QStringList out;
        const auto found = history::receipts(t.data.db(), f);
        for (const auto& r : std::get<std::vector<history::Receipt>>(found))
            out << r.number;
        return out;
    };
    const QDate y2025(2025, 1, 1), end(2026, 12, 31);
    // The order goes by time and not by number: the second receipt was taken earlier in the day
    // than the first. The void gets no row of its own.
    EXPECT_EQ(numbersOf({y2025, end}), (QStringList{"2025000031", t.second, t.first, t.third}));
    EXPECT_EQ(numbersOf({y2025, end, {}, QStringLiteral("010101101")}), (QStringList{"2025000031", t.first}));
    EXPECT_EQ(numbersOf({kDay1, end, {}, QStringLiteral("010101101")}), (QStringList{t.first}));
    EXPECT_EQ(numbersOf({y2025, end, {}, {}, QStringLiteral("001")}), (QStringList{t.second, t.third}));
    EXPECT_EQ(numbersOf({y2025, end, {}, {}, {}, QStringLiteral("作废")}), (QStringList{t.first}));
    EXPECT_EQ(numbersOf({y2025, end, QStringLiteral("02")}), (QStringList{t.second}));
    // The dates select by the day of payment. The receipt voided on this day is therefore absent
    // here, while the takings of the same day do count its void.
    EXPECT_EQ(numbersOf({kDay2, kDay2}), (QStringList{t.third}));

    const auto all = std::get<std::vector<history::Receipt>>(
        history::receipts(t.data.db(), {kDay1, kDay1, {}, QStringLiteral("010101101")}));
    ASSERT_EQ(all.size(), 1u);
    const history::Receipt& r = all[0];
    EXPECT_EQ(r.operatorName, QStringLiteral("李收款"));
    EXPECT_EQ(r.paid, Money::fromFen(9200));
    EXPECT_EQ(r.received, Money::fromFen(10000));
    // 100.00 received less 92.00 paid.
    EXPECT_EQ(r.change, Money::fromFen(800));
    EXPECT_EQ(r.voidDate, kDay2);
    EXPECT_EQ(r.voidedBy, QStringLiteral("王管理"));
    ASSERT_EQ(r.lines.size(), 2u);
    // The lines add up to what was due, which is kept apart from what was paid.
    Money lines;
    for (const auto& l : r.lines)
        lines += l.due;
    EXPECT_EQ(lines, r.due);

    EXPECT_EQ(history::recordsSince(t.data.db()), QDate(2025, 12, 31));
    // A refusal also names the box with the wrong date. A range turned round and, below, a missing
    // start date both point to the first box.
    EXPECT_EQ(std::get<history::Refusal>(history::receipts(t.data.db(), {kDay2, kDay1})),
              (history::Refusal{"起始日期不能晚于终止日期!", history::Box::From}));
    EXPECT_EQ(std::get<history::Refusal>(takings::takings(t.data.db(), {QDate(), kDay1})).box, history::Box::From);
    // The tables are closed before the files are read again, so a write still held back would show
    // up in the comparison.
    t.data.db().closeAll();
    EXPECT_EQ(snapshot(), before);
}

// No records is an ordinary state: there is no first date, and the takings are an empty report
// rather than a refusal.
TEST(History, AnInstallationWithoutRecordsHasNoneSince)
{
    test::CounterData data;
    EXPECT_EQ(history::recordsSince(data.db()), std::nullopt);
    EXPECT_TRUE(std::get<takings::Report>(takings::takings(data.db(), {kDay1, kDay2})).entries.empty());
}
