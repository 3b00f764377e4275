/*
 * Writes one year of activity for an office, up to a given day, as dBase tables: readings, bills,
 * month rows, receipts and their lines. YearWriter first plans readings and bills in memory as
 * small records of numbers, decides which bills are paid and when, and then writes the tables from
 * these plans. Texts and amounts are worked out from the plan at writing time, by the same method
 * for a bill and for its receipt line, so the tables agree. Random draws come from streams named
 * by seed, purpose and entity.
 */
#include "year.h"

#include "fields.h"
#include "rng.h"
#include "store/database.h"
#include "store/dates.h"
#include "store/dbfformat.h"
#include "store/keys.h"
#include "store/schema.h"
#include "store/tablewriter.h"

#include <QHash>
#include <QTime>
#include <array>
#include <stdexcept>
#include <tuple>

namespace tv::gendata {

namespace {

// Starts at 100, clear of the stream numbers in office.cpp, so the two files draw from different
// streams even when both get the same seed.
enum Stream : std::uint64_t {
    kMeterStream = 100,
    kPlanStream,
    kPayStream,
    kRoundStream,
    kStatusStream,
    kVisitStream,
    kTillStream
};

// Months are kept as a bit mask, bit 0 for January to bit 11 for December.
constexpr std::uint16_t kAllMonths = 0xFFF;
// Both ends are included and count from 0, with first not after last: monthsFrom(3, 5) is 63
// without the low 7, that is 56, the bits of April, May and June.
constexpr std::uint16_t monthsFrom(int first, int last)
{
    return std::uint16_t(((1u << (last + 1)) - 1) & ~((1u << first) - 1));
}
constexpr std::uint16_t kQ1 = monthsFrom(0, 2), kQ2 = monthsFrom(3, 5), kQ3 = monthsFrom(6, 8), kQ4 = monthsFrom(9, 11);
constexpr std::uint16_t kH1 = monthsFrom(0, 5), kH2 = monthsFrom(6, 11);

// The lowest month of the mask, from 0; an empty mask also gives 0, so callers pass masks with at
// least one month.
int firstMonth(std::uint16_t months)
{
    for (int m = 0; m < 12; ++m)
        if (months & (1u << m))
            return m;
    return 0;
}

int monthCount(std::uint16_t months) { return __builtin_popcount(months); }

// How a resident's four fixed items are billed this year: the periods of each item, one bill
// each. Every plan raises six bills, so the tables grow exactly with the residents.
struct Plan {
    // The weights of the table below must add up to 100, since planOf draws from 0 to 99.
    int weight; // in a hundred residents
    std::array<std::vector<std::uint16_t>, kFixedItemsPerResident> periods;
};
// The four lists of a plan follow the order of Community::fixed. An empty list means the item is
// never billed to these residents, and the masks 1, 2, 4, 8, 16 are the single months January to
// May. Keep six periods in each plan: kFixedBillsPerResident and the reserved sizes count on it.
const std::vector<Plan>& plans()
{
    static const std::vector<Plan> all{
        {35, {{{kQ1, kQ2, kQ3}, {kH1}, {kAllMonths}, {kH1}}}},
        {20, {{{kQ1, kQ2, kQ3, kQ4}, {kAllMonths}, {}, {kH1}}}},
        {15, {{{kH1, kH2}, {kQ1, kQ2}, {kAllMonths}, {kH1}}}},
        {15, {{{kQ1, kQ2}, {kQ1, kQ2, kQ3}, {}, {kH1}}}},
        {10, {{{1, 2, 4, 8, 16}, {}, {}, {kAllMonths}}}},
        {5, {{{kAllMonths}, {kH1, kH2}, {kAllMonths}, {kH1, kH2}}}},
    };
    return all;
}

// Walks down the weights: a draw of 60 passes 35 (25 left) and 20 (5 left) and stops at the third
// plan, since 5 is below 15. The same seed and resident always give the same plan.
int planOf(std::uint64_t seed, int resident)
{
    Rng rng(seed, {kPlanStream, std::uint64_t(resident)});
    int at = int(rng.below(100));
    for (int p = 0; p < int(plans().size()); ++p) {
        if (at < plans()[p].weight)
            return p;
        at -= plans()[p].weight;
    }
    return 0;
}

// A meter reading: the base carried from last December, or one of this year.
struct ReadingEvent {
    std::uint32_t resident;
    std::int32_t value; // whole units
    std::uint16_t day;  // day of this year from 0; for a carried base, the day of December
    // Goes into the number made by keys::billNumber. A reading of this year and the bill it leads
    // to share day and counter, and so the number.
    std::uint16_t counter;
    std::uint8_t meter; // 0, 1
    // Set on the last reading planned for a meter and written to 底数; the reading carried from last
    // December has it false.
    bool base;
    bool carried;
};

// Amount, number and remark are not kept here; textOf works them out from these fields and the
// office.
struct BillEvent {
    std::uint32_t resident;
    std::int32_t quantity; // usage of a metered bill, whole units; 0 for a fixed one
    std::uint16_t day;
    std::uint16_t counter;
    std::uint16_t months; // months covered
    std::uint8_t slot;    // 0, 1: the meters; 2 … 5: the fixed items
    // Decided while planning; paidDay stays 0 until planEvents fills it in a second pass, and then
    // only for paid bills.
    bool paid;
    std::uint16_t paidDay = 0; // the day it was paid, when paid
};

// Values that repeat over many rows, checked and encoded once by the store and then handed to
// the writer as stored bytes.
class Stored {
public:
    Stored(const FieldList& fields, const char16_t* field, const QString& table)
        : def_(fields[fieldOf(fields, field)]), table_(table)
    {
    }
    // The key must stand for the value: a key seen before returns the first encoding, and v is not
    // looked at. Copy the result before the next call, because inserting into the QHash may move
    // its entries.
    const Value& operator()(const Value& v, const QString& key)
    {
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.insert(key, Value(dbf::encodeField(def_, v, table_)));
        return *it;
    }
    const Value& operator()(const QString& text) { return (*this)(Value(text), text); }

private:
    FieldDef def_;
    QString table_;
    QHash<QString, Value> cache_;
};

// One object serves one write(): planning appends to the event lists and writing adds to the
// counts, so a second run would mix with the first.
class YearWriter {
public:
    YearWriter(const Office& office, std::uint64_t seed, const QDate& today, const std::vector<Cashier>& cashiers,
               const Progress& progress)
        : office_(office), seed_(seed), year_(today.year()), days_(today.dayOfYear()), cashiers_(cashiers),
          progress_(progress)
    {
        // Plans are fixed up front because planBills and writeMonthRows both need them and must
        // agree. The index into the six plans fits a byte.
        plan_.resize(office.residents.size());
        for (std::size_t r = 0; r < office.residents.size(); ++r)
            plan_[r] = std::uint8_t(planOf(seed, int(r)));
    }

    YearCounts write(const QString& dir)
    {
        // Must come first: the readings, bills and receipts are written from the events it plans.
        // writeMonthRows needs just plan_.
        planEvents();
        writeReadings(dir + QStringLiteral("/new.dbf"));
        writeBills(dir + QStringLiteral("/sfd.dbf"));
        writeMonthRows(dir + QStringLiteral("/gdl.dbf"));
        Database::createTableFile(dir + QStringLiteral("/old.dbf"), schema::newReadings(), {});
        writeRecords(dir + QStringLiteral("/jfjl.dbf"), dir + QStringLiteral("/jfmx.dbf"));
        Database::createTableFile(dir + QStringLiteral("/zmjl.dbf"), schema::zmjl(), {});
        return counts_;
    }

private:
    const Community& communityOf(std::uint32_t r) const { return office_.communities[office_.residents[r].community]; }
    // Slots 0 and 1 are the meters, 2 to 5 the fixed items, so slot 3 is fixed[1] of the
    // resident's community.
    const ChargeItem& itemOf(std::uint32_t r, int slot) const
    {
        const Community& c = communityOf(r);
        return office_.items[slot < kMetersPerResident ? c.metered[slot] : c.fixed[slot - kMetersPerResident]];
    }

    // The day of this year at `perMille` of the way from 1 January to today, moved by `offset`
    // days and kept inside the year so far.
    std::uint16_t dayAt(int perMille, int offset) const
    {
        // Adding 500 rounds to the nearest day. With 181 days so far, 500 per mille is day 90, and
        // an offset of 7 makes it 97. On 1 January everything falls on day 0. The clamp keeps days
        // below days_, which byDay needs for its array.
        const int day = (perMille * (days_ - 1) + 500) / 1000 + offset;
        return std::uint16_t(std::clamp(day, 0, days_ - 1));
    }
    QDate dateOf(std::uint16_t day) const { return QDate(year_, 1, 1).addDays(day); }

    // Whether the resident has paid a bill of `day` by today. Some residents pay everything
    // soon, a few nothing; the others pay the older bills more often than the recent ones.
    bool paid(std::uint32_t r, std::uint16_t day, Rng& pay) const
    {
        // Made afresh on each call, so a resident keeps one habit for all his bills, while pay
        // moves on from bill to bill.
        Rng kind(seed_, {kPayStream, r});
        const std::uint32_t habit = kind.below(100);
        const int age = days_ - 1 - day;
        // The prompt fifth pays 95 in a hundred of the bills that are at least ten days old; for a
        // younger bill nothing is drawn.
        if (habit < 20)
            return age >= 10 && pay.percent(95);
        // The next 65 in a hundred pay with the chance 0.55 * age / days_: with 200 days so far, a
        // bill 100 days old is paid in 1100 of 4000 cases. A bill of today has age 0 and stays
        // open. The remaining 15 pay nothing.
        if (habit < 85)
            return int(pay.below(std::uint32_t(days_) * 20)) < age * 11;
        return false;
    }

    void planEvents()
    {
        planBills();
        for (BillEvent& e : bills_)
            if (e.paid)
                e.paidDay = payDay(e.resident, e.day);
    }

    void planBills()
    {
        // Exact sizes, six readings and ten bills a resident, so the vectors are not moved while
        // they are filled.
        readings_.reserve(office_.residents.size() * kMetersPerResident * kReadingsPerMeter);
        bills_.reserve(office_.residents.size() * kBillsPerResident);
        for (std::uint32_t r = 0; r < office_.residents.size(); ++r) {
            const Resident& who = office_.residents[r];
            const int building = who.building.toInt();
            // One stream for the resident's ten bills, meters first, then fixed items. Planning
            // them in another order would change which ones are paid.
            Rng pay(seed_, {kPayStream, r, 1});
            for (int m = 0; m < kMetersPerResident; ++m)
                planMeter(r, m, building, pay);
            const Plan& p = plans()[plan_[r]];
            for (int k = 0; k < kFixedItemsPerResident; ++k) {
                // 0xFFFF is no real day, so the first bill of an item gets counter 100. When the
                // next period falls on the same day, as happens early in the year, it gets 101.
                std::uint16_t lastDay = 0xFFFF, counter = 100;
                for (std::uint16_t months : p.periods[k]) {
                    // The office bills a period for the whole community on one day, at its start.
                    Rng round(seed_, {kRoundStream, std::uint64_t(who.community), std::uint64_t(k), months});
                    // The start of the period is scaled to the year so far: a period from July
                    // lies at 500 per mille, which with 181 days is day 90, moved by up to 11
                    // days. Periods that begin after today are thus billed by today as well.
                    const std::uint16_t day = dayAt(firstMonth(months) * 1000 / 12, int(round.below(12)));
                    counter = day == lastDay ? counter + 1 : 100;
                    lastDay = day;
                    bills_.push_back(
                        {r, 0, day, counter, months, std::uint8_t(kMetersPerResident + k), paid(r, day, pay)});
                }
            }
        }
    }

    // The day a paid bill was paid: the resident's first visit to the counter on or after the
    // day it was raised (he comes every few days), and not after today.
    std::uint16_t payDay(std::uint32_t r, std::uint16_t day) const
    {
        // The rhythm depends on seed and resident alone, so the bills raised between two visits
        // are paid on the same day, and writeRecords puts them on one receipt.
        Rng visit(seed_, {kVisitStream, r});
        const int every = 5 + int(visit.below(40)), phase = int(visit.below(std::uint32_t(every)));
        // The remainder of a negative number is negative in C++, hence the added `every`. Visiting
        // every 10 days with phase 3, a bill of day 25 gives -22 % 10 = -2, then 8, so it is paid
        // on day 33.
        const int next = day + ((phase - day) % every + every) % every;
        return std::uint16_t(std::min(next, days_ - 1));
    }

    // The base of last December and two readings, about mid-year and lately. The meter reader
    // does a few buildings a day; a meter that passes its capacity starts again from 0.
    void planMeter(std::uint32_t r, int m, int building, Rng& pay)
    {
        const Resident& who = office_.residents[r];
        const ChargeItem& item = itemOf(r, m);
        Rng rng(seed_, {kMeterStream, r, std::uint64_t(m)});
        // Shared by the homes of a community, so that the reader's round moves from building to
        // building and not at random from home to home.
        Rng round(seed_, {kRoundStream, std::uint64_t(who.community), std::uint64_t(100 + m)});
        const std::int64_t monthly = m == 0 ? rng.between(5, 18) : rng.between(80, 400);
        // From 0 to capacity - 1, the range in which the modulo below keeps the readings too.
        std::int64_t value = rng.between(0, item.capacity - 1);
        std::uint16_t counter = std::uint16_t(100 + rng.between(0, 5));
        // Three building numbers share a day: with a start on the 10th, buildings 6 to 8 are read
        // on the 12th. The limit of 28 holds back the high numbers.
        const std::uint16_t december = std::uint16_t(std::min<int>(28, int(round.between(1, 20)) + building / 3));
        readings_.push_back({r, std::int32_t(value), december, counter, std::uint8_t(m), false, true});
        // The first month, from 0, that no reading of this year has covered yet.
        int coveredFrom = 0;
        for (int k = 0; k < kReadingsPerMeter - 1; ++k) {
            const std::uint16_t day =
                dayAt(k == 0 ? 450 + int(round.below(40)) : 900 + int(round.below(60)), building / 3);
            const int month = dateOf(day).month() - 1;
            // Early in the year both readings can fall in one month, and coveredFrom is then
            // already past it. Taking the month itself keeps the mask from being empty, and that
            // month is covered twice.
            const int from = std::min(coveredFrom, month);
            const std::uint16_t months = monthsFrom(from, month);
            std::int64_t usage = 0;
            // Each covered month uses 80 to 120 per cent of the usual amount, rounded down: a
            // usual 10 gives 8 to 12.
            for (int i = 0; i < monthCount(months); ++i)
                usage += monthly * rng.between(80, 120) / 100;
            // At capacity 10000, a reading of 9990 and a usage of 30 give 20. The bill below takes
            // the usage itself, because after such a restart the difference of two readings would
            // be wrong.
            value = (value + usage) % item.capacity;
            ++counter;
            // True for the second, last reading of the year.
            const bool base = k == kReadingsPerMeter - 2;
            readings_.push_back({r, std::int32_t(value), day, counter, std::uint8_t(m), base, false});
            bills_.push_back({r, std::int32_t(usage), day, counter, months, std::uint8_t(m), paid(r, day, pay)});
            coveredFrom = month + 1;
        }
    }

    // Stable counting sort by day: rows of one day keep the order in which they were planned.
    template <class E> static std::vector<std::uint32_t> byDay(const std::vector<E>& events, int days)
    {
        // Days must lie in 0 .. days - 1. Counting each day one place higher makes start[d], after
        // the summing, the first position of day d. For the days 1, 0, 1 start becomes 0, 1, 3 and
        // the order is 1, 0, 2. The result holds indexes, so the events themselves stay where they
        // are.
        std::vector<std::uint32_t> start(std::size_t(days) + 1, 0), order(events.size());
        for (const E& e : events)
            ++start[e.day + 1];
        for (int d = 0; d < days; ++d)
            start[d + 1] += start[d];
        for (std::uint32_t i = 0; i < events.size(); ++i)
            order[start[events[i].day]++] = i;
        return order;
    }

    void report(const QString& table, std::uint64_t done, std::uint64_t total) const
    {
        // Reports each 65536 rows and at the last one; without a callback nothing happens.
        if (progress_ && (done % 65536 == 0 || done == total))
            progress_(table, done, total);
    }

    void writeReadings(const QString& path)
    {
        const FieldList& f = schema::newReadings();
        const QString table = QStringLiteral("new");
        const int resident = fieldOf(f, u"住户编号"), meter = fieldOf(f, u"项目"), date = fieldOf(f, u"抄表日期"),
                  value = fieldOf(f, u"抄表数据"), base = fieldOf(f, u"底数"), number = fieldOf(f, u"抄表编号"),
                  state = fieldOf(f, u"处理情况");
        Stored residents(f, u"住户编号", table), meters(f, u"项目", table), dates(f, u"抄表日期", table);
        // Must be a Value and not a reference, since the Stored made here is gone at the end of
        // the statement.
        const Value unprocessed = Stored(f, u"处理情况", table)(QStringLiteral("未处理"));

        // The carried bases first, as the roll-over wrote them, then this year's readings.
        std::vector<std::uint32_t> order;
        for (std::uint32_t i = 0; i < readings_.size(); ++i)
            if (readings_[i].carried)
                order.push_back(i);
        std::vector<ReadingEvent> current;
        // byDay returns positions within current; this maps them back to positions in readings_.
        // Carried readings stay out of that sort because their day counts within December.
        std::vector<std::uint32_t> currentIndex;
        for (std::uint32_t i = 0; i < readings_.size(); ++i)
            if (!readings_[i].carried) {
                current.push_back(readings_[i]);
                currentIndex.push_back(i);
            }
        for (std::uint32_t i : byDay(current, days_))
            order.push_back(currentIndex[i]);

        TableWriter w(path, f);
        // One row is used again for each record, so a column left unset in a turn would still hold
        // the value of the record before.
        Row row(f.size());
        for (std::uint32_t i : order) {
            const ReadingEvent& e = readings_[i];
            const Resident& who = office_.residents[e.resident];
            const ChargeItem& item = itemOf(e.resident, e.meter);
            const QDate day = e.carried ? QDate(year_ - 1, 12, e.day) : dateOf(e.day);
            const QString stamp = dateStamp(day);
            row[resident] = residents(who.number);
            // The column holds the name of the meter, such as 水表, and not the name of the charge.
            row[meter] = meters(item.meter);
            row[date] = dates(day, stamp);
            // Whole units are turned into hundredths with two decimals: 123 is stored as 123.00.
            row[value] = Decimal(std::int64_t(e.value) * 100, 2);
            row[base] = e.base;
            // For this year's readings these are the same arguments as in textOf, so reading and
            // bill carry the same number.
            row[number] = keys::billNumber(who.number, stamp, item.number, e.counter);
            row[state] = unprocessed;
            w.append(row);
            counts_.baseReadings += e.base;
            report(table, w.count(), order.size());
        }
        w.finish();
        counts_.readings = w.count();
    }

    // The remark of a metered bill, as the remark builder makes it: 2026年一月、二月份水费.
    QString meteredRemark(std::uint16_t months, const QString& charge) const
    {
        QStringList names;
        for (int m = 0; m < 12; ++m)
            if (months & (1u << m))
                names << QString::fromUtf16(schema::kMonthFields[m]);
        return QString::number(year_) + QStringLiteral("年") + names.join(QStringLiteral("、")) + QStringLiteral("份") +
               charge;
    }

    // The remark of a fixed bill made by range generation: the period in words and the amount
    // every resident pays (or the formula, when the amount depends on each home's floor area).
    QString fixedRemark(std::uint16_t months, const ChargeItem& item, Money perResident) const
    {
        // A mask has to equal the named period exactly. For the first quarter of 卫生费 at 10 yuan a
        // month the remark is the year, 一季度, the charge name and 30.
        static const std::pair<std::uint16_t, const char16_t*> kNamed[] = {
            {kAllMonths, u"全年"}, {kH1, u"上半年"}, {kH2, u"下半年"}, {kQ1, u"一季度"},
            {kQ2, u"二季度"},      {kQ3, u"三季度"}, {kQ4, u"四季度"},
        };
        QString text = QString::number(year_) + QStringLiteral("年");
        bool named = false;
        for (const auto& [mask, words] : kNamed)
            if (months == mask && !named) {
                text += QString::fromUtf16(words);
                named = true;
            }
        if (!named)
            for (int m = 0; m < 12; ++m)
                if (months & (1u << m))
                    text += QStringLiteral("、") + QString::fromUtf16(schema::kMonthFields[m]);
        text += item.name;
        if (item.formula == Formula::AreaMonths)
            return text + QStringLiteral("单价*面积*月数");
        return text + QString::number(perResident.roundedYuan());
    }

    Money fixedAmount(const ChargeItem& item, std::uint16_t months, const Resident& who) const
    {
        // Months and hundredths of a square metre are multiplied as integers: 3 months of 80.00
        // square metres are 240.00, and at 1.50 yuan that makes 360.00.
        switch (item.formula) {
        case Formula::AreaMonths:
            return Money::times(item.price, Decimal(monthCount(months) * who.areaHundredths, 2));
        case Formula::PerMonth:
            return Money::times(item.price, Decimal::integer(monthCount(months)));
        // Yearly and flat items cost their price once per bill, whatever months the bill covers.
        // Metered items do not come here, as textOf handles them itself.
        default:
            return item.price;
        }
    }

    // What a bill says: its number, amount and remark.
    struct BillText {
        QString number;
        Money amount;
        QString remark;
    };
    // Depends on the event and the office alone, with no random draw. writeBills and writeRecords
    // both call it, which makes a receipt line repeat the number, amount and remark of its bill.
    BillText textOf(const BillEvent& e) const
    {
        const Resident& who = office_.residents[e.resident];
        const ChargeItem& item = itemOf(e.resident, e.slot);
        const QString stamp = dateStamp(dateOf(e.day));
        const QString number = keys::billNumber(who.number, stamp, item.number, e.counter);
        // The share is added to the quantity, not to the amount. Its fen serve as hundredths of a
        // unit: 20 units and a share of 1.50 are 21.50, and at 3.00 yuan that is 64.50.
        if (e.slot < kMetersPerResident)
            return {number, Money::times(item.price, Decimal(std::int64_t(e.quantity) * 100 + item.share.fen(), 2)),
                    meteredRemark(e.months, item.name)};
        const Money amount = fixedAmount(item, e.months, who);
        return {number, amount, fixedRemark(e.months, item, amount)};
    }

    void writeBills(const QString& path)
    {
        const FieldList& f = schema::sfd();
        const QString table = QStringLiteral("sfd");
        const int number = fieldOf(f, u"单据号"), resident = fieldOf(f, u"住户编号"), name = fieldOf(f, u"姓名"),
                  charge = fieldOf(f, u"交费名称"), date = fieldOf(f, u"交费日期"), price = fieldOf(f, u"单价"),
                  quantity = fieldOf(f, u"数量"), share = fieldOf(f, u"分摊系数"), due = fieldOf(f, u"应交金额"),
                  settled = fieldOf(f, u"处理情况"), remark = fieldOf(f, u"摘要"), ticked = fieldOf(f, u"是否交费");
        Stored residents(f, u"住户编号", table), names(f, u"姓名", table), charges(f, u"交费名称", table),
            dates(f, u"交费日期", table), remarks(f, u"摘要", table);

        TableWriter w(path, f);
        Row row(f.size());
        // In the order the bills were raised; those of one day stay in planning order, resident by
        // resident.
        for (std::uint32_t i : byDay(bills_, days_)) {
            const BillEvent& e = bills_[i];
            const Resident& who = office_.residents[e.resident];
            const ChargeItem& item = itemOf(e.resident, e.slot);
            const QDate day = dateOf(e.day);
            const QString stamp = dateStamp(day);
            const bool metered = e.slot < kMetersPerResident;
            const BillText bill = textOf(e);
            const Money amount = bill.amount;
            if (metered) {
                row[quantity] = Decimal(std::int64_t(e.quantity) * 100, 2);
                row[share] = item.share.toDecimal();
            } else {
                // Blanked on purpose, or a fixed bill would show the usage and share of a metered
                // bill written before it.
                row[quantity] = Value();
                row[share] = Value();
            }
            row[remark] = remarks(bill.remark);
            row[number] = bill.number;
            row[resident] = residents(who.number);
            row[name] = names(who.name);
            row[charge] = charges(item.name);
            row[date] = dates(day, stamp);
            row[price] = item.price.toDecimal();
            row[due] = amount.toDecimal();
            row[settled] = e.paid;
            row[ticked] = true;
            w.append(row);
            // The open bills are counted and summed here from the very amounts written, so the
            // totals match the table.
            if (!e.paid) {
                ++counts_.openBills;
                counts_.openDue += amount;
            }
            report(table, w.count(), bills_.size());
        }
        w.finish();
        counts_.bills = w.count();
    }

    // One row per resident and fixed item, made item by item for a whole community, as range
    // generation and the charge status screen make them. A month cell turns "已交" as soon as a
    // bill covers it; about half the rows of an item a resident is never billed for are stopped.
    void writeMonthRows(const QString& path)
    {
        const FieldList& f = schema::gdl();
        const QString table = QStringLiteral("gdl");
        const int key = fieldOf(f, u"编号"), resident = fieldOf(f, u"住户编号"), item = fieldOf(f, u"项目编号"),
                  summary = fieldOf(f, u"情况"), status = fieldOf(f, u"状态");
        std::array<int, 12> month;
        for (int m = 0; m < 12; ++m)
            month[m] = fieldOf(f, schema::kMonthFields[m]);
        // Month cells, 情况 and 状态 all hold two characters.
        Stored words(f, u"情况", table), residents(f, u"住户编号", table);
        // Encoded once and copied, then used for the month cells and the summary of each row.
        const Value paidCell = words(QStringLiteral("已交")), openCell = words(QStringLiteral("未交"));
        const Value partly = words(QStringLiteral("部分")), running = words(QStringLiteral("正常")),
                    stopped = words(QStringLiteral("停止"));
        const QString year = QString::number(year_);
        const std::uint64_t total = office_.residents.size() * std::uint64_t(kFixedItemsPerResident);

        TableWriter w(path, f);
        Row row(f.size());
        for (const Community& c : office_.communities)
            for (int k = 0; k < kFixedItemsPerResident; ++k) {
                const ChargeItem& it = office_.items[c.fixed[k]];
                for (int r = c.firstResident; r < c.firstResident + c.residents; ++r) {
                    const Resident& who = office_.residents[r];
                    // The union of the item's billing periods. The first plan bills the first item
                    // for three quarters, so January to September are marked and the summary is
                    // 部分. Whether those bills were paid plays no part.
                    std::uint16_t months = 0;
                    for (std::uint16_t p : plans()[plan_[r]].periods[k])
                        months |= p;
                    Rng rng(seed_, {kStatusStream, std::uint64_t(r), std::uint64_t(k)});
                    row[key] = keys::monthRowKey(who.number, year, it.number);
                    row[resident] = residents(who.number);
                    row[item] = it.number;
                    for (int m = 0; m < 12; ++m)
                        row[month[m]] = months & (1u << m) ? paidCell : openCell;
                    const Value& state = months == kAllMonths ? paidCell : months == 0 ? openCell : partly;
                    row[summary] = state;
                    // Drawn only for an item never billed; a billed one keeps running.
                    row[status] = months == 0 && rng.percent(50) ? stopped : running;
                    w.append(row);
                    // The three cases exclude each other and cover every mask, so these counts add
                    // up to monthRows.
                    counts_.monthRowsPaid += months == kAllMonths;
                    counts_.monthRowsUnpaid += months == 0;
                    counts_.monthRowsPartly += months != 0 && months != kAllMonths;
                    report(table, w.count(), total);
                }
            }
        w.finish();
        counts_.monthRows = w.count();
    }

    // The receipts: the paid bills of a resident and payment day make one, taken at some time of
    // that day by one of the cashiers, numbered year + six digits in the order taken. A third
    // of them round the fen off (抹零); most are paid in cash, often with change.
    void writeRecords(const QString& recordsPath, const QString& linesPath)
    {
        struct Receipt {
            std::uint16_t day;
            std::int32_t second; // of the day
            std::uint32_t resident;
            std::vector<std::uint32_t> bills;
        };
        std::vector<std::uint32_t> paid;
        for (std::uint32_t i = 0; i < bills_.size(); ++i)
            if (bills_[i].paid)
                paid.push_back(i);
        // By resident and payment day; the bills of one receipt in the order they were raised.
        std::stable_sort(paid.begin(), paid.end(), [&](std::uint32_t a, std::uint32_t b) {
            const BillEvent &x = bills_[a], &y = bills_[b];
            return std::tie(x.resident, x.paidDay, x.day, x.slot) < std::tie(y.resident, y.paidDay, y.day, y.slot);
        });
        std::vector<Receipt> receipts;
        for (std::uint32_t i : paid) {
            const BillEvent& e = bills_[i];
            if (receipts.empty() || receipts.back().resident != e.resident || receipts.back().day != e.paidDay) {
                Rng till(seed_, {kTillStream, e.resident, e.paidDay});
                // Adds up to nine and a half hours to eight o'clock, so times run from 08:00:00 to
                // 17:29:59.
                receipts.push_back({e.paidDay, 8 * 3600 + std::int32_t(till.below(9 * 3600 + 1800)), e.resident, {}});
            }
            receipts.back().bills.push_back(i);
        }
        // Sorted again by time before numbering, so that receipt numbers rise with date and time.
        // Equal times keep the order by resident.
        std::stable_sort(receipts.begin(), receipts.end(), [](const Receipt& a, const Receipt& b) {
            return std::tie(a.day, a.second) < std::tie(b.day, b.second);
        });
        if (receipts.size() > 999999)
            throw std::runtime_error("more receipts in a year than six digits can number");

        const FieldList& rf = schema::jfjl();
        const FieldList& lf = schema::jfmx();
        const QString rt = QStringLiteral("jfjl"), lt = QStringLiteral("jfmx");
        Stored operators(rf, u"管理员", rt), methods(rf, u"收款方式", rt), states(rf, u"状态", rt),
            names(rf, u"姓名", rt), charges(lf, u"交费名称", lt), remarks(lf, u"摘要", lt);
        const Value normal = states(QStringLiteral("正常"));
        const QString kMethods[] = {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("支付宝"),
                                    QStringLiteral("银行卡")};
        TableWriter records(recordsPath, rf), lines(linesPath, lf);
        for (std::size_t k = 0; k < receipts.size(); ++k) {
            const Receipt& rc = receipts[k];
            const Resident& who = office_.residents[rc.resident];
            // The first receipt of 2026 is 2026000001. The check above keeps the number at ten
            // digits.
            const QString number = QString::number(year_) + QString::number(k + 1).rightJustified(6, QLatin1Char('0'));
            Money due;
            for (std::uint32_t i : rc.bills) {
                const BillText bill = textOf(bills_[i]);
                const ChargeItem& item = itemOf(bills_[i].resident, bills_[i].slot);
                lines.append(Table::rowOf(lf, {{u"收据号", number},
                                               {u"单据号", bill.number},
                                               {u"交费名称", charges(item.name)},
                                               {u"摘要", remarks(bill.remark)},
                                               {u"应交金额", bill.amount.toDecimal()}}));
                due += bill.amount;
            }
            // The extra 1 names a second stream for the receipt, apart from the one that gave its
            // time.
            Rng till(seed_, {kTillStream, rc.resident, rc.day, 1});
            // Needs at least one cashier. With two or more, the second takes about 80 in a hundred
            // receipts and the first the rest. The draw comes before the size test, so the number
            // of cashiers does not shift the draws that follow.
            const Cashier& cashier = cashiers_[till.percent(80) && cashiers_.size() > 1 ? 1 : 0];
            // The fen are dropped from the whole receipt, not from its lines: 123.45 due leaves a
            // reduction of 0.45 and 123.00 taken. When due has no fen the reduction is zero and
            // the reason stays empty.
            const Money reduction = till.percent(33) ? Money::fromFen(due.fen() % 100) : Money();
            const Money taken = due - reduction;
            // Cash in 55 of a hundred cases; the other three methods share the rest evenly.
            const int method = till.percent(55) ? 0 : 1 + int(till.below(3));
            Money received = taken;
            QString reference;
            // Six in ten cash payers hand over the next full ten yuan: for 123.00 that is (12300 +
            // 999) / 1000 = 13 tens, so 130 yuan and 7.00 change. An amount that is already a
            // multiple of ten gives no change.
            if (method == 0 && till.percent(60))
                received = Money::fromYuan((taken.fen() + 999) / 1000 * 10);
            // Built digit by digit as text, since 28 digits do not fit a 64-bit integer. Cash
            // leaves the reference empty.
            if (method != 0)
                for (int d = 0; d < 28; ++d)
                    reference += QChar(u'0' + int(till.below(10)));
            const QTime time = QTime(0, 0).addSecs(rc.second);
            records.append(
                Table::rowOf(rf, {
                                     {u"收据号", number},
                                     {u"交费日期", dateOf(rc.day)},
                                     {u"交费时间", time.toString(QStringLiteral("hh:mm:ss"))},
                                     {u"管理员编号", cashier.number},
                                     {u"管理员", operators(cashier.name)},
                                     {u"小区号", office_.communities[who.community].number},
                                     {u"住户编号", who.number},
                                     {u"姓名", names(who.name)},
                                     {u"应收金额", due.toDecimal()},
                                     {u"实收金额", taken.toDecimal()},
                                     {u"减免金额", reduction.toDecimal()},
                                     {u"减免原因", reduction == Money() ? QString() : QStringLiteral("抹零")},
                                     {u"收款方式", methods(kMethods[method])},
                                     {u"交易单号", reference},
                                     {u"收到金额", received.toDecimal()},
                                     {u"找零", (received - taken).toDecimal()},
                                     {u"状态", normal},
                                 }));
            counts_.taken += taken;
            counts_.reduced += reduction;
            report(rt, records.count(), receipts.size());
        }
        records.finish();
        lines.finish();
        counts_.receipts = records.count();
        counts_.receiptLines = lines.count();
    }

    // Held by reference, so the office must outlive the writer.
    const Office& office_;
    std::uint64_t seed_;
    int year_;
    // Days of the year so far, today included; planned days of this year run from 0 to days_ - 1.
    int days_;
    std::vector<Cashier> cashiers_;
    Progress progress_;
    std::vector<std::uint8_t> plan_;
    // Kept in planning order, as is bills_; the writers sort lists of indexes and leave both
    // vectors alone.
    std::vector<ReadingEvent> readings_;
    std::vector<BillEvent> bills_;
    YearCounts counts_;
};

} // namespace

YearCounts writeYear(const Office& office, std::uint64_t seed, const QDate& today, const QString& yearDir,
                     const std::vector<Cashier>& cashiers, const Progress& progress)
{
    // The writer lives until the end of this statement, so its reference to office holds, and each
    // call starts with empty plans and counts.
    return YearWriter(office, seed, today, cashiers, progress).write(yearDir);
}

} // namespace tv::gendata
