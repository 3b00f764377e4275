/*
 * Adds up a year's figures for the dashboard and lays them out as tables. The constructor does all
 * the reading: one pass over the bills and one over each payment table fill a set of sums per
 * community, together with the names needed to show them. `figures` then only merges the stored
 * sums, for one community or for all, so switching between them reads no table again. `sheetOf`
 * turns the merged figures of one panel into rows of text. Paid and billed amounts belong to the
 * chosen year, whereas arrears count open bills of any year.
 */
#include "dashboard.h"

#include "payment/paymenthistory.h"
#include "payment/paymentrecord.h"
#include "store/database.h"
#include "store/textcodec.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace tv::dashboard {

namespace {

// Year 0 marks a missing date, so comparing `y` with the year shown also rules out blank and
// broken dates without a further test.
struct Ymd {
    int y = 0, m = 0, d = 0;
    bool valid() const { return y > 0; }
};

// A date field's stored "yyyymmdd"; blank or broken: not valid.
Ymd ymdOf(QByteArrayView raw)
{
    if (raw.size() != 8)
        return {};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (raw[i] < '0' || raw[i] > '9')
            return {};
        v[i] = raw[i] - '0';
    }
    Ymd out{v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]};
    // Eight digits are not enough: 20230230 is turned down here, so later code can use the month
    // and day as indexes.
    return QDate::isValid(out.y, out.m, out.d) ? out : Ymd{};
}

// Today as the ages need it, worked out once.
struct Today {
    int y, m, d, daysInMonth;
    explicit Today(const QDate& t) : y(t.year()), m(t.month()), d(t.day()), daysInMonth(t.daysInMonth()) {}
};

// Whole months between the two dates. Raised on 31 January, a bill is 0 months old on 27 February
// of a common year and 1 month old on the 28th, since min(31, 28) is 28. A date after today counts
// as 0.
int monthsOld(const Ymd& raised, const Today& today)
{
    int months = (today.y - raised.y) * 12 + (today.m - raised.m);
    // The same day of the month, or the month's last day where it is shorter, closes a month.
    if (today.d < std::min(raised.d, today.daysInMonth))
        --months;
    return std::max(months, 0);
}

// A view of the same bytes, without a copy; it is good only as long as the bytes it points to.
std::string_view viewOf(QByteArrayView b) { return {b.data(), std::size_t(b.size())}; }
QString latin(std::string_view v) { return QString::fromLatin1(v.data(), qsizetype(v.size())); }

struct Owed {
    Money owed;
    int bills = 0;
    void add(Money m)
    {
        owed += m;
        ++bills;
    }
};

struct ItemOwed : Owed {
    std::uint32_t item = 0;      // its four characters, as itemKey makes them
    std::uint32_t firstBill = 0; // a bill of the item, for its name when sfxm has none
};

struct DebtorOwed : Owed {
    std::uint32_t firstBill = 0;
};

// Characters 18 to 21 of a 单据号 (blanks where it is shorter) as one number, first character
// highest, so that the numbers sort as the texts do.
std::uint32_t itemKey(QByteArrayView number)
{
    std::uint32_t k = 0;
    // Index 17 is the 18th character. Each step moves the earlier ones up by a byte, so `0102`
    // becomes 0x30313032 and sorts before `0110`.
    for (qsizetype i = 17; i < 21; ++i)
        k = k << 8 | std::uint8_t(i < number.size() ? number[i] : ' ');
    return k;
}

// The reverse of `itemKey`, with the filling blanks trimmed off so that the text can be compared
// with the numbers in sfxm.
QString itemText(std::uint32_t k)
{
    const char c[4] = {char(k >> 24), char(k >> 16 & 0xff), char(k >> 8 & 0xff), char(k & 0xff)};
    return QString::fromLatin1(c, 4).trimmed();
}

// The items of a community: a handful, looked up from the one last asked.
struct ItemList {
    std::vector<ItemOwed> items;
    std::size_t last = 0;
    // Finds the item or adds it with `recno` as its first bill. The reference holds until the next
    // call, as adding an item may move the others.
    ItemOwed& of(std::uint32_t item, std::uint32_t recno)
    {
        // Bills of the same item in a row are answered here without a search.
        if (last < items.size() && items[last].item == item)
            return items[last];
        // The member itself is the loop counter, so a hit is remembered for the next call. After a
        // miss it equals the old size, which is the place the new item takes.
        for (last = 0; last < items.size(); ++last)
            if (items[last].item == item)
                return items[last];
        items.push_back({});
        items.back().item = item;
        items.back().firstBill = recno;
        return items.back();
    }
};

// The households with open bills by their number: an open-addressed table, as a million bills
// look their household up in it one after the other.
class DebtorTable {
public:
    explicit DebtorTable(std::size_t households)
    {
        // A power of two, so that a mask can replace the division, and at least twice the
        // households: 1000 of them give 2048 slots.
        std::size_t n = 16;
        while (n < 2 * households)
            n *= 2;
        slots_.resize(n);
    }
    // Finds the household or makes an empty entry for it. The reference holds only until the next
    // new household, which may make the table grow.
    DebtorOwed& operator[](std::uint32_t number)
    {
        // The numbers come from `residentKey` and have at most nine digits, so adding 1 cannot
        // overflow.
        const std::uint32_t key = number + 1; // 0 marks a free slot
        std::size_t i = (std::size_t(key) * 0x9E3779B97F4A7C15ull >> 32) & (slots_.size() - 1);
        // Moves on slot by slot, wrapping at the end, to the household or a free slot. The search
        // ends because at least half of the slots are kept free.
        while (slots_[i].key != key && slots_[i].key != 0)
            i = (i + 1) & (slots_.size() - 1);
        if (slots_[i].key == 0) {
            slots_[i].key = key;
            // Grows as soon as more than half would be taken: with 16 slots, on the ninth
            // household.
            if (2 * ++used_ > slots_.size())
                grow();
            // Looked up afresh, as growing has moved the entries and `i` may no longer be the
            // right slot.
            return (*this)[number];
        }
        return slots_[i].owed;
    }
    template <class F> void forEach(F&& f) const
    {
        // Goes by slot, so the households come in no useful order; the caller sorts them.
        for (const Slot& s : slots_)
            if (s.key)
                f(s.key - 1, s.owed);
    }

private:
    struct Slot {
        std::uint32_t key = 0;
        DebtorOwed owed;
    };
    void grow()
    {
        // After the swap `slots_` is the new table, twice as large and empty, and `old` holds the
        // entries to move.
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.key) {
                ++used_;
                // The mask has changed with the size, so each place is worked out again. The keys
                // are all different, so the first free slot is the right one.
                std::size_t i = (std::size_t(s.key) * 0x9E3779B97F4A7C15ull >> 32) & (slots_.size() - 1);
                while (slots_[i].key != 0)
                    i = (i + 1) & (slots_.size() - 1);
                slots_[i] = s;
            }
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The resident's number as a number when it is nine digits (as every number this system makes
// is); none otherwise.
std::optional<std::uint32_t> residentKey(QByteArrayView who)
{
    // Exactly nine digits are required because the number form loses leading zeros: 010000123
    // becomes 10000123, and filling up to nine digits brings the text back.
    if (who.size() != 9)
        return std::nullopt;
    std::uint32_t k = 0;
    for (char c : who) {
        if (c < '0' || c > '9')
            return std::nullopt;
        k = k * 10 + std::uint32_t(c - '0');
    }
    return k;
}

// Equal amounts are ordered by resident number, so the ranking and the cut after the last place do
// not change from one run to the next.
bool owesMore(const Debtor& a, const Debtor& b) { return a.owed != b.owed ? a.owed > b.owed : a.resident < b.resident; }

void add(Takings& to, const Takings& t)
{
    to.paid += t.paid;
    to.receipts += t.receipts;
    to.voids += t.voids;
}

} // namespace

int monthsOld(const QDate& raised, const QDate& today)
{
    // An invalid date counts as 0 months, which puts the bill in the youngest age group.
    return raised.isValid() ? monthsOld(Ymd{raised.year(), raised.month(), raised.day()}, Today(today)) : 0;
}

// The limits have to agree with the texts in `ageLabel`: 2 months falls in group 1, 3 in group 2,
// 12 and more in group 4.
int ageBucket(int months)
{
    if (months <= 0)
        return 0;
    if (months <= 2)
        return 1;
    if (months <= 5)
        return 2;
    if (months <= 11)
        return 3;
    return 4;
}

QString ageLabel(int bucket)
{
    static const char16_t* labels[kAges] = {u"不足1个月", u"1-2个月", u"3-5个月", u"6-11个月", u"12个月及以上"};
    // No check of the index: `bucket` has to be from 0 to `kAges` - 1, as `ageBucket` returns it.
    return QString::fromUtf16(labels[bucket]);
}

// The share collected in tenths of a percent, in whole numbers throughout. Billed 300.00 and
// collected 200.00 give 20000000 / 30000 = 666, remainder 20000; twice that is more than 30000, so
// the result is 667. There is no rate when nothing was billed.
std::optional<std::int64_t> Collection::ratePerMille() const
{
    if (billed.fen() == 0)
        return std::nullopt;
    const std::int64_t num = collected.fen() * 1000, den = billed.fen();
    // Division cuts towards zero and the remainder takes the sign of `num`, so the rounding
    // compares absolute values and steps away from zero by the sign of the quotient.
    const std::int64_t q = num / den, r = num % den;
    // Half away from zero.
    const bool up = 2 * std::abs(r) >= std::abs(den);
    return up ? q + ((num < 0) != (den < 0) ? -1 : 1) : q;
}

QString Collection::rateText() const
{
    const auto rate = ratePerMille();
    if (!rate)
        return QStringLiteral("-");
    // A per-mille value is a percentage with one decimal, so 667 stands for 66.7 percent.
    return QString::fromLatin1(Decimal(*rate, 1).format(1)) + QLatin1Char('%');
}

QString Collection::label() const { return community + name; }

// What one community adds up to: its collection, its open bills by item, by age and by
// household, and its takings by day of the year.
struct Part {
    Collection collection;
    ItemList items;
    std::array<Owed, kAges> ages;
    // One entry for each day of the year, 1 January at index 0, days without takings included.
    std::vector<Takings> days;
    std::vector<Debtor> debtors; // its most owing households, most first
};

struct Dashboard::Sums {
    int year = 0;
    // The sorted maps decide the order on screen: communities appear by number.
    std::map<QString, QString> communityNames; // xq, by 小区号
    std::map<QString, QString> itemNames;      // sfxm, by 项目编号 (the first row of a number)
    std::map<QString, QString> billItemNames;  // 交费名称 of a bill, for items sfxm lacks
    std::map<QString, Part> parts;             // by 小区号
};

Dashboard::Dashboard(Database& db, int year, const QDate& today) : sums_(std::make_unique<Sums>())
{
    Sums& s = *sums_;
    s.year = year;
    const QDate first(year, 1, 1);
    const int days = first.daysInYear();
    // The part of a community, made on first use with its whole year of empty days. Entries of a
    // std::map stay where they are when others are added, which is what allows `byCode` to keep
    // pointers to them.
    const auto partOf = [&](const QString& community) -> Part& {
        auto [it, fresh] = s.parts.try_emplace(community);
        if (fresh) {
            it->second.collection.community = community;
            it->second.days.resize(std::size_t(days));
            for (int d = 0; d < days; ++d)
                it->second.days[std::size_t(d)].day = first.addDays(d);
        }
        return it->second;
    };

    const Table& xq = db.table(QStringLiteral("xq"));
    xq.scan([&](const RecordView& r) {
        const QString number = r.text(xq.field(u"小区号"));
        // `try_emplace` leaves an existing entry alone, so the first row of a number gives the
        // name.
        s.communityNames.try_emplace(number, r.text(xq.field(u"小区名")));
        // Makes a part for each community in xq, so that it is listed even when it has no bills or
        // takings.
        partOf(number);
    });
    const Table& sfxm = db.table(QStringLiteral("sfxm"));
    sfxm.scan([&](const RecordView& r) {
        s.itemNames.try_emplace(r.text(sfxm.field(u"项目编号")), r.text(sfxm.field(u"收费名称")));
    });

    // The bills: one pass, nothing decoded but the few names shown.
    const Table& sfd = db.table(QStringLiteral("sfd"));
    // The field positions are looked up before the scan, which would otherwise repeat it for each
    // bill.
    const int number = sfd.field(u"单据号"), resident = sfd.field(u"住户编号"), date = sfd.field(u"交费日期"),
              due = sfd.field(u"应交金额"), paid = sfd.field(u"处理情况"), charge = sfd.field(u"交费名称"),
              billName = sfd.field(u"姓名");
    // The households with open bills: by their number (nine digits), else by its text, whose
    // keys point into the mapped table.
    DebtorTable debtors(db.table(QStringLiteral("zhzl")).rowCount());
    std::unordered_map<std::string_view, DebtorOwed> otherDebtors;
    // The part of a community by its stored number, looked up by the number's two bytes.
    std::vector<Part*> byCode(1 << 16, nullptr);
    // Spares the text conversion and the map lookup for nearly every row: after the first time, a
    // two-byte number is a single array access. The number `01` has index 0x3031, that is 12337.
    const auto partOfCode = [&](QByteArrayView stored) -> Part& {
        // A number of another length does not fit the array and takes the slower way through its
        // text.
        if (stored.size() != 2)
            return partOf(latin(viewOf(stored)));
        Part*& p = byCode[std::size_t(std::uint8_t(stored[0])) << 8 | std::uint8_t(stored[1])];
        if (!p)
            p = &partOf(latin(viewOf(stored)));
        return *p;
    };
    const Today now(today);
    sfd.scan([&](const RecordView& r) {
        const QByteArrayView who = r.key(resident);
        // A bill's community is taken from the first two characters of the resident's number, or
        // fewer if the number is shorter.
        Part& part = partOfCode(who.first(std::min<qsizetype>(2, who.size())));
        const Money amount = r.money(due);
        const bool isPaid = r.logical(paid);
        const Ymd raised = ymdOf(r.raw(date));
        // What was billed goes by the bill's own date, and `collected` is the part of those same
        // bills marked as paid, whenever that happened. Money received by day is added up
        // separately from the payment records.
        if (raised.y == year) {
            part.collection.billed += amount;
            ++part.collection.bills;
            if (isPaid) {
                part.collection.collected += amount;
                ++part.collection.paid;
            }
        }
        // From here on only open bills count, of any year and also those without a usable date.
        if (isPaid)
            return;
        // The item, the age and the household each receive the same amount, so the three views of
        // the arrears add up to the same total.
        part.items.of(itemKey(r.raw(number)), r.recno()).add(amount);
        // A bill without a valid date is put in the youngest group rather than left out, which
        // would make the ages fall short of the total.
        part.ages[std::size_t(ageBucket(raised.valid() ? monthsOld(raised, now) : 0))].add(amount);
        const auto key = residentKey(who);
        DebtorOwed& d = key ? debtors[*key] : otherDebtors[viewOf(who)];
        // No bills yet means the entry is new. This has to come before `add`, which raises the
        // count.
        if (d.bills == 0)
            d.firstBill = r.recno();
        d.add(amount);
    });
    // Only items missing from sfxm need a name from a bill. Collecting them here, after the scan,
    // reads one bill per community and item instead of each bill's text.
    for (auto& [community, part] : s.parts)
        for (const ItemOwed& owed : part.items.items) {
            const QString key = itemText(owed.item);
            if (!s.itemNames.count(key))
                s.billItemNames.try_emplace(key, sfd.at(owed.firstBill).text(charge));
        }

    // The households, most owing first within each community; names from zhzl, else the bill's.
    {
        struct Candidate {
            Debtor debtor;
            std::uint32_t bill = 0;
        };
        std::map<QString, std::vector<Candidate>> byCommunity;
        debtors.forEach([&](std::uint32_t who, const DebtorOwed& owed) {
            // Fills up with zeros to nine digits, so that the first two characters are the
            // community again.
            const QString number = QStringLiteral("%1").arg(who, 9, 10, QLatin1Char('0'));
            byCommunity[number.left(2)].push_back({{number, {}, owed.owed, owed.bills}, owed.firstBill});
        });
        for (const auto& [who, owed] : otherDebtors)
            byCommunity[latin(who.substr(0, 2))].push_back({{latin(who), {}, owed.owed, owed.bills}, owed.firstBill});
        const Table& zhzl = db.table(QStringLiteral("zhzl"));
        const Index& byNumber = zhzl.index({u"住户编号"});
        const int residentName = zhzl.field(u"姓名");
        const auto before = [](const Candidate& a, const Candidate& b) { return owesMore(a.debtor, b.debtor); };
        for (auto& [code, list] : byCommunity) {
            // Keeping the top of each community is enough for all of them together too: a
            // household beaten by `kTopDebtors` others in its own community cannot be among the
            // first overall.
            const std::size_t keep = std::min<std::size_t>(list.size(), kTopDebtors);
            // Sorts only the places that are kept; the rest of the list stays in no particular
            // order.
            std::partial_sort(list.begin(), list.begin() + std::ptrdiff_t(keep), list.end(), before);
            std::vector<Debtor>& shown = partOf(code).debtors;
            for (std::size_t i = 0; i < keep; ++i) {
                Debtor d = list[i].debtor;
                // Names are looked up after the cut, so only for the households that can be shown.
                const auto row = byNumber.first({d.resident});
                d.name = row ? zhzl.at(*row).text(residentName) : sfd.at(list[i].bill).text(billName);
                shown.push_back(d);
            }
        }
    }

    // The payment records: a receipt on its 交费日期, a void on its 作废日期.
    std::array<int, 13> monthStarts{}; // days of the year before each month
    // In a leap year March starts after 31 + 29 = 60 days, so 1 March has index 60 + 1 - 1 = 60 in
    // `dayIndex`.
    for (int m = 1; m <= 12; ++m)
        monthStarts[std::size_t(m)] = QDate(year, m, 1).dayOfYear() - 1;
    const auto dayIndex = [&monthStarts](const Ymd& d) { return std::size_t(monthStarts[std::size_t(d.m)] + d.d - 1); };
    // Encoded once, so that each record's state is compared as stored bytes without decoding it.
    static const QByteArray voided = *gbk::encode(payrecord::kVoided);
    for (const history::YearTables& y : history::directoriesFor(db, first, QDate(year, 12, 31))) {
        const Table& t = *y.records;
        const int community = t.field(u"小区号"), taken = t.field(u"实收金额"), on = t.field(u"交费日期"),
                  voidedOn = t.field(u"作废日期"), state = t.field(u"状态");
        t.scan([&](const RecordView& r) {
            const Ymd paidDay = ymdOf(r.raw(on));
            const bool isVoid = r.key(state) == voided;
            const Ymd voidDay = isVoid ? ymdOf(r.raw(voidedOn)) : Ymd{};
            // Passes over a record neither taken nor voided in this year before its amount is
            // read.
            if (paidDay.y != year && voidDay.y != year)
                return;
            Part& part = partOfCode(r.key(community));
            const Money amount = r.money(taken);
            // The two tests are independent: a receipt of 100.00 taken in March and voided in May
            // adds 100.00 to its March day and takes it off the May day. If only one of the dates
            // lies in this year, only that side counts.
            if (paidDay.y == year) {
                Takings& d = part.days[dayIndex(paidDay)];
                d.paid += amount;
                ++d.receipts;
            }
            if (voidDay.y == year) {
                Takings& d = part.days[dayIndex(voidDay)];
                d.paid -= amount;
                ++d.voids;
            }
        });
    }
    // Done last, as the bills and payments may have added parts for numbers that xq does not hold;
    // those keep an empty name.
    for (auto& [community, part] : s.parts)
        if (const auto it = s.communityNames.find(community); it != s.communityNames.end())
            part.collection.name = it->second;
}

// Defined here, where `Sums` is a complete type, as the unique_ptr needs that to delete it.
Dashboard::~Dashboard() = default;

// Merges the stored parts for one community, or for all of them when none is given. A number
// without a part gives complete but empty figures: all days, months and age groups are there with
// zeros.
Figures Dashboard::figures(const std::optional<QString>& community) const
{
    const Sums& s = *sums_;
    Figures f;
    f.year = s.year;
    const QDate first(s.year, 1, 1);
    f.days.resize(std::size_t(first.daysInYear()));
    for (std::size_t d = 0; d < f.days.size(); ++d)
        f.days[d].day = first.addDays(int(d));
    // Each month carries its first day as its date, which the table later prints as year and
    // month.
    for (int m = 0; m < 12; ++m)
        f.months[std::size_t(m)].day = QDate(s.year, m + 1, 1);
    for (int a = 0; a < kAges; ++a)
        f.ages[std::size_t(a)].key = f.ages[std::size_t(a)].label = ageLabel(a);
    f.owed.key = f.owed.label = QStringLiteral("合计");
    f.collectionTotal.name = QStringLiteral("合计");

    // Keyed by the packed item number, so the items come out in the order of their texts.
    std::map<std::uint32_t, Owed> items;
    for (const auto& [number, part] : s.parts) {
        if (community && number != community->trimmed())
            continue;
        // A number xq does not hold shows only where something was billed, owed or taken.
        if (!s.communityNames.count(number) && part.collection.bills == 0 && part.items.items.empty() &&
            std::all_of(part.days.begin(), part.days.end(), [](const Takings& t) { return t.empty(); }))
            continue;
        f.collection.push_back(part.collection);
        Collection& total = f.collectionTotal;
        total.billed += part.collection.billed;
        total.collected += part.collection.collected;
        total.bills += part.collection.bills;
        total.paid += part.collection.paid;
        for (const ItemOwed& owed : part.items.items) {
            items[owed.item].owed += owed.owed;
            items[owed.item].bills += owed.bills;
        }
        for (int a = 0; a < kAges; ++a) {
            f.ages[std::size_t(a)].owed += part.ages[std::size_t(a)].owed;
            f.ages[std::size_t(a)].bills += part.ages[std::size_t(a)].bills;
            // The total owed is summed from the ages, as each open bill was put in exactly one age
            // group; the items are not added to it again.
            f.owed.owed += part.ages[std::size_t(a)].owed;
            f.owed.bills += part.ages[std::size_t(a)].bills;
        }
        for (std::size_t d = 0; d < part.days.size(); ++d) {
            // Position d is the same date on both sides, as both lists begin on 1 January of the
            // same year.
            add(f.days[d], part.days[d]);
            add(f.months[std::size_t(part.days[d].day.month() - 1)], part.days[d]);
            add(f.takingsTotal, part.days[d]);
        }
        f.debtors.insert(f.debtors.end(), part.debtors.begin(), part.debtors.end());
    }
    for (const auto& [item, owed] : items) {
        Arrears a;
        a.key = itemText(item);
        const auto named = s.itemNames.find(a.key);
        // `at` finds an entry for each item without a row in sfxm, because the constructor stored
        // a bill's name for exactly those.
        a.label = a.key + (named != s.itemNames.end() ? named->second : s.billItemNames.at(a.key));
        a.owed = owed.owed;
        a.bills = owed.bills;
        f.items.push_back(a);
    }
    // The communities' lists are each sorted but were only strung together, so they are ranked
    // again before the cut.
    std::sort(f.debtors.begin(), f.debtors.end(), owesMore);
    if (f.debtors.size() > std::size_t(kTopDebtors))
        f.debtors.resize(std::size_t(kTopDebtors));
    return f;
}

QString panelTitle(Panel panel)
{
    switch (panel) {
    case Panel::Collection:
        return QStringLiteral("收缴情况（按小区）");
    case Panel::Items:
        return QStringLiteral("欠费（按收费项目）");
    case Panel::Ages:
        return QStringLiteral("欠费（按欠费时长）");
    case Panel::Months:
        return QStringLiteral("每月收款");
    case Panel::Days:
        return QStringLiteral("每日收款");
    case Panel::Debtors:
        return QStringLiteral("欠费最多的二十户");
    }
    // Reached only by a value outside the enum; the title is then empty.
    return {};
}

namespace {

using Kind = SheetColumn::Kind;

QString count(int n) { return QString::number(n); }

// The last line shows the total handed in, not a sum of the lines, so it has to come from the same
// figures.
void addArrears(reports::TextTable& s, const QString& caption, const std::vector<Arrears>& lines, const Arrears& total)
{
    s.columns = {{caption}, {QStringLiteral("欠费金额"), Kind::Amount}, {QStringLiteral("欠费笔数"), Kind::Number}};
    for (const Arrears& a : lines)
        s.rows.push_back({a.label, a.owed.toString(), count(a.bills)});
    s.rows.push_back({QStringLiteral("合计"), total.owed.toString(), count(total.bills)});
}

// Serves months and days alike: `format` decides how much of each line's date is shown, and `kind`
// what the first column holds.
void addTakings(reports::TextTable& s, const QString& caption, Kind kind, const std::vector<Takings>& lines,
                const Takings& total, const QString& format)
{
    s.columns = {{caption, kind},
                 {QStringLiteral("实收金额"), Kind::Amount},
                 {QStringLiteral("收据张数"), Kind::Number},
                 {QStringLiteral("作废张数"), Kind::Number}};
    for (const Takings& t : lines)
        s.rows.push_back({t.day.toString(format), t.paid.toString(), count(t.receipts), count(t.voids)});
    s.rows.push_back({QStringLiteral("合计"), total.paid.toString(), count(total.receipts), count(total.voids)});
}

} // namespace

reports::TextTable sheetOf(Panel panel, const Figures& f)
{
    reports::TextTable s;
    s.title = panelTitle(panel);
    switch (panel) {
    case Panel::Collection:
        s.columns = {{QStringLiteral("小区"), Kind::Code},       {QStringLiteral("应收金额"), Kind::Amount},
                     {QStringLiteral("已收金额"), Kind::Amount}, {QStringLiteral("收缴率"), Kind::Number},
                     {QStringLiteral("单据数"), Kind::Number},   {QStringLiteral("已交单据数"), Kind::Number}};
        {
            // The total goes through the same function as the communities, so its rate is worked
            // out from the summed amounts and is not an average of the rates. Its label is the
            // name alone, as it has no community number.
            const auto line = [&s](const Collection& c) {
                s.rows.push_back({c.label(), c.billed.toString(), c.collected.toString(), c.rateText(), count(c.bills),
                                  count(c.paid)});
            };
            for (const Collection& c : f.collection)
                line(c);
            line(f.collectionTotal);
        }
        break;
    case Panel::Items:
        addArrears(s, QStringLiteral("收费项目"), f.items, f.owed);
        break;
    case Panel::Ages:
        addArrears(s, QStringLiteral("欠费时长"), {f.ages.begin(), f.ages.end()}, f.owed);
        break;
    case Panel::Months:
        addTakings(s, QStringLiteral("月份"), Kind::Text, {f.months.begin(), f.months.end()}, f.takingsTotal,
                   QStringLiteral("yyyy.MM"));
        break;
    case Panel::Days: {
        std::vector<Takings> days;
        // Days on which nothing happened are left out of the table; the total still comes from the
        // whole year.
        std::copy_if(f.days.begin(), f.days.end(), std::back_inserter(days),
                     [](const Takings& t) { return !t.empty(); });
        addTakings(s, QStringLiteral("日期"), Kind::Date, days, f.takingsTotal, QStringLiteral("yyyy.MM.dd"));
        break;
    }
    case Panel::Debtors:
        s.columns = {{QStringLiteral("序号"), Kind::Number},
                     {QStringLiteral("住户编号"), Kind::Code},
                     {QStringLiteral("姓名")},
                     {QStringLiteral("欠费金额"), Kind::Amount},
                     {QStringLiteral("欠费笔数"), Kind::Number}};
        for (std::size_t i = 0; i < f.debtors.size(); ++i) {
            const Debtor& d = f.debtors[i];
            // The rank is the position in the sorted list, counted from 1. This table has no total
            // line, as it shows only the top of the list.
            s.rows.push_back({count(int(i) + 1), d.resident, d.name, d.owed.toString(), count(d.bills)});
        }
        break;
    }
    return s;
}

} // namespace tv::dashboard
