/*
 * Turns a typed meter reading into rows of the readings table and, when an earlier reading exists,
 * a bill. prepareReading() checks the entry and works out usage and amount without writing;
 * saveReadings() later writes the prepared readings in one unit of work. A ReadingBatch lets a
 * reading that is not yet saved be the base of a later one. Such links are positions in the batch,
 * so the readings must be saved in the order in which they were added.
 */
#include "meterreading.h"

#include "meteritems.h"

#include "store/dates.h"
#include "store/queries.h"
#include "store/storeerror.h"
#include "store/textcodec.h"
#include "store/unitofwork.h"

namespace tv {

namespace {

const QString kReadings = QStringLiteral("new");
const QString kBills = QStringLiteral("sfd");
const QString kResidents = QStringLiteral("zhzl");

constexpr int kCents = 2;

// Makes a Decimal from a count of hundredths: 1234 becomes 12.34.
Decimal cents(std::int64_t units) { return Decimal(units, kCents); }

// Whether `d` written with two decimals fits a numeric field of `width` characters.
bool fits(const Decimal& d, int width) { return d.format(kCents).size() <= width; }

int widthOf(const Table& t, QStringView field) { return t.fields()[std::size_t(t.field(field))].width; }

// One number goes into both the reading row and its bill, so it must be free in both tables.
bool numberTaken(Database& db, const QString& number)
{
    return db.table(kReadings).index({u"抄表编号"}).contains({number}) ||
           db.table(kBills).index({u"单据号"}).contains({number});
}

ReadingRefusal refuse(const char16_t* message, ReadingBox box) { return {QString::fromUtf16(message), box}; }

} // namespace

// Gives nothing when the resident has no base for this meter, which makes the next reading a first
// one. The empty last field marks the base as a stored row.
std::optional<BaseReading> baseReadingOf(Database& db, const QString& resident, const QString& meter)
{
    const std::optional<std::uint32_t> recno = queries::baseReading(db, resident.trimmed(), meter.trimmed());
    if (!recno)
        return std::nullopt;
    const Table& t = db.table(kReadings);
    const RecordView r = t.at(*recno);
    return BaseReading{*recno, r.number(t.field(u"抄表数据")), r.date(t.field(u"抄表日期")),
                       r.text(t.field(u"抄表编号")), std::nullopt};
}

// A reading below the base means the meter ran past its capacity and began again: with capacity
// 10000, base 9990 and reading 15, usage is 10000 - 9990 + 15 = 25. The result is negative if the
// capacity is too small for the base, which prepareReading() refuses.
Decimal usageOf(const Decimal& reading, const Decimal& base, const Decimal& capacity)
{
    const std::int64_t now = reading.unitsAt(kCents), before = base.unitsAt(kCents);
    return cents(now < before ? capacity.unitsAt(kCents) - before + now : now - before);
}

std::int64_t wholeYuanOf(const Decimal& usage, const Decimal& share, Money price)
{
    // fen × hundredths: ten-thousandths of a yuan, exact in 128 bits.
    const __int128 tenThousandths = __int128(price.fen()) * (usage.unitsAt(kCents) + share.unitsAt(kCents));
    // Integer division cuts towards zero, so the half takes the sign of the product and halves
    // round away from zero.
    const __int128 half = tenThousandths < 0 ? -5000 : 5000;
    return std::int64_t((tenThousandths + half) / 10000);
}

// The amount the bill stores, from the same sum of usage and share as wholeYuanOf().
Money amountOf(const Decimal& usage, const Decimal& share, Money price)
{
    return Money::times(price, cents(usage.unitsAt(kCents) + share.unitsAt(kCents)));
}

QString readingNumber(Database& db, const QString& resident, const QDate& today, const QString& item,
                      const std::optional<BaseReading>& base)
{
    if (resident.trimmed().size() != 9 || item.trimmed().size() != 4)
        return {};
    // Characters 22-24 of the base row's number are its counter.
    const int start = base ? base->number.mid(21, 3).toInt() + 1 : 100;
    // A base whose counter is 105 starts the search at 106; without a base it starts at 100.
    try {
        return queries::nextBillNumber(db, resident, dateStamp(today), item, start);
    } catch (const StoreError&) {
        return {}; // every counter taken: the save refuses the empty number
    }
}

// Empty or unreadable text becomes 0, so an empty price is refused as zero while an empty share or
// reading counts as 0.
Decimal boxNumber(const QString& text) { return Decimal::parseText(text).value_or(Decimal()); }

// Looks among the batch's own readings first, since they are newer than the stored base.
std::optional<BaseReading> ReadingBatch::baseOf(Database& db, const QString& resident, const QString& meter) const
{
    const auto it = last_.find({resident.trimmed(), meter.trimmed()});
    if (it == last_.end())
        return baseReadingOf(db, resident, meter);
    const PreparedReading& p = readings_[it->second];
    // The 0 is no row number, as this reading has no row yet; the position in the last field
    // identifies it.
    return BaseReading{0, p.value, p.today, p.number, it->second};
}

void ReadingBatch::add(const PreparedReading& reading)
{
    // Taken before the push_back, so the size is the position the new reading will get. A second
    // reading of the same resident and meter replaces the entry and becomes the next base.
    last_[{reading.resident, reading.meter}] = readings_.size();
    numbers_.insert(reading.number);
    readings_.push_back(reading);
}

std::optional<ResidentOnFile> residentOnFile(Database& db, const QString& resident)
{
    const Table& zhzl = db.table(kResidents);
    const auto recno = zhzl.index({u"住户编号"}).first({resident});
    if (!recno)
        return std::nullopt;
    const RecordView r = zhzl.at(*recno);
    return ResidentOnFile{r.text(zhzl.field(u"姓名")), r.text(zhzl.field(u"栋号")), r.text(zhzl.field(u"单元")),
                          r.text(zhzl.field(u"房号"))};
}

// Returns the first refusal met, with the box to correct, or the finished reading. Capacity and
// price come from the caller and the entry, not from the charge item found here.
std::variant<ReadingRefusal, PreparedReading> prepareReading(Database& db, const ReadingEntry& e, const QDate& today,
                                                             const Decimal& capacity, const ReadingBatch* batch)
{
    using B = ReadingBox;
    const Decimal share = boxNumber(e.share), price = boxNumber(e.price), value = boxNumber(e.reading);
    if (e.community.trimmed().isEmpty())
        return refuse(u"住户编号有误,请重新输入!", B::Community);
    if (e.code.trimmed().isEmpty())
        return refuse(u"住户编号有误,请重新输入!", B::Code);
    if (e.name.trimmed().isEmpty())
        return refuse(u"住户姓名,请重新输入!", B::Name);
    if (e.building.trimmed().isEmpty())
        return refuse(u"住户栋号有误,请重新输入!", B::Building);
    if (e.unit.trimmed().isEmpty())
        return refuse(u"住户单元号,请重新输入!", B::Unit);
    if (e.room.trimmed().isEmpty())
        return refuse(u"住户房号有误,请重新输入!", B::Room);
    if (e.meter.trimmed().isEmpty())
        return refuse(u"仪表名称有误,请重新输入!", B::Meter);
    // The meter list then still has one entry, kNoMeters, so the check for an empty meter does not
    // catch this case.
    if (e.noMeters)
        return ReadingRefusal{noMeteredItemsMessage(e.community), B::Meter};
    if (share < Decimal())
        return refuse(u"分摊系数有误,请重新输入!", B::Share);
    if (value < Decimal())
        return refuse(u"仪表数值有误,请重新输入!", B::Reading);
    if (price.isZero())
        return refuse(u"金额单价不能为零,请重新输入!", B::Price);
    if (price < Decimal()) // a negative price would write a credit as a bill
        return refuse(u"金额单价不能为负数,请重新输入!", B::Price);
    if (e.remark.trimmed().isEmpty())
        return refuse(u"备注不能为空,请重新输入!", B::Remark);

    // The boxes must still name one resident and one of that community's meters: the community
    // box can be changed by hand, and smart fill can move into another community.
    const QString resident = e.community.trimmed() + e.code.trimmed();
    const Table& residents = db.table(kResidents);
    const std::optional<std::uint32_t> who = residents.index({u"住户编号"}).first({resident});
    if (!who)
        return refuse(u"编号错误!请重新输入!", B::Code);
    const std::optional<MeterItem> item = meterItem(db, e.community, e.meter);
    if (!item)
        return refuse(u"仪表名称有误,请重新输入!", B::Meter);
    // The name box comes from the lookup, which a community changed by hand does not repeat:
    // a bill must not carry one resident's number and another's name.
    if (residents.at(*who).text(residents.field(u"姓名")) != e.name.trimmed())
        return refuse(u"住户姓名与住户编号不符,请重新输入住户编号!", B::Code);

    PreparedReading p;
    p.resident = resident;
    p.name = e.name.trimmed();
    p.meter = item->meter;
    p.charge = item->charge;
    p.remark = e.remark.trimmed();
    p.number = e.number.trimmed();
    p.today = today;
    // Held at two decimals, the scale in which usageOf() and amountOf() count.
    p.value = cents(value.unitsAt(kCents));
    p.share = cents(share.unitsAt(kCents));
    p.price = Money::fromDecimal(price);
    const std::optional<BaseReading> base =
        batch ? batch->baseOf(db, resident, item->meter) : baseReadingOf(db, resident, item->meter);
    // Without a base, usage and amount are left alone, and saving writes a reading row but no
    // bill.
    if (base) {
        // Must be asked before recno is used, because a base from the batch carries 0 there.
        if (base->pending)
            p.chainedTo = base->pending;
        else
            p.base = base->recno;
        p.runOver = p.value < base->value;
        p.usage = usageOf(value, base->value, capacity);
        // Capacity 100, base 500 and reading 50 would give 100 - 500 + 50 = -350.
        if (p.usage < Decimal())
            return refuse(u"仪表数值有误,请重新输入!", B::Reading);
        p.amount = amountOf(p.usage, share, p.price);
        // Widths count characters, the decimal point included: 1234567.89 needs 10.
        if (!fits(p.amount.toDecimal(), widthOf(db.table(kBills), u"应交金额")))
            return refuse(u"金额超出范围,请检查仪表数值!", B::Reading);
    }
    // The width is compared with the encoded bytes, not the QString length. Text that cannot be
    // encoded is refused, as is a number held by the batch, which the tables do not show yet.
    const std::optional<QByteArray> numberBytes = gbk::encode(p.number);
    if (p.number.isEmpty() || !numberBytes || numberBytes->size() > widthOf(db.table(kReadings), u"抄表编号") ||
        numberTaken(db, p.number) || (batch && batch->holds(p.number)))
        return refuse(u"抄表编号已存在或有误,请重新输入!", B::Number);
    return p;
}

// Asks one of three questions: a first reading that only sets the base, an ordinary one, or one
// that ran over, where usage and amount are shown for checking.
QString saveQuestion(const PreparedReading& p)
{
    if (p.first())
        return QStringLiteral("这是该住户的第一次抄") + p.meter +
               QStringLiteral("数据,本次录入数据将做为底数,确定录入吗?");
    const QString question = QStringLiteral("将要录入") + p.meter + QStringLiteral("数据,确定录入吗?");
    if (!p.runOver)
        return question;
    // The usage as billed, without trailing zeros; the amount in whole yuan as the panel shows it.
    const std::int64_t units = p.usage.unitsAt(kCents);
    // 2500 hundredths print as 25, 2550 as 25.5 and 2555 as 25.55.
    const int decimals = units % 100 == 0 ? 0 : units % 10 == 0 ? 1 : 2;
    return QStringLiteral("本次表数小于上次底数,按仪表走满一圈计算:用量%1,金额%2元。")
               .arg(QString::fromLatin1(p.usage.format(decimals)))
               .arg(wholeYuanOf(p.usage, p.share, p.price)) +
           question;
}

namespace {

// The rows of one prepared reading added to `unit`; `appended` holds the reading rows the unit
// appended before, by batch position. Returns the reading row's number.
std::uint32_t writeReading(UnitOfWork& unit, Database& db, const PreparedReading& p,
                           const std::vector<std::uint32_t>& appended)
{
    Table& readings = db.table(kReadings);
    Table& bills = db.table(kBills);
    const auto put = [](const Table& t, Row& row, QStringView field, Value v) {
        row[std::size_t(t.field(field))] = std::move(v);
    };

    Row reading = readings.blankRow();
    put(readings, reading, u"住户编号", p.resident);
    put(readings, reading, u"项目", p.meter);
    put(readings, reading, u"抄表日期", p.today);
    put(readings, reading, u"抄表数据", p.value);
    // The new row takes the 底数 mark, which is cleared below on the row it was billed against.
    put(readings, reading, u"底数", true);
    put(readings, reading, u"抄表编号", p.number);
    put(readings, reading, u"处理情况", QStringLiteral("未处理"));

    // A chained reading finds its base row by batch position in `appended`. at() throws if that
    // position has not been written yet.
    const std::optional<std::uint32_t> base = p.chainedTo ? std::optional(appended.at(*p.chainedTo)) : p.base;
    if (base)
        unit.set(readings, *base, readings.field(u"底数"), false);
    const std::uint32_t recno = unit.append(readings, reading);
    if (base) {
        Row bill = bills.blankRow();
        put(bills, bill, u"单据号", p.number);
        put(bills, bill, u"住户编号", p.resident);
        put(bills, bill, u"姓名", p.name);
        put(bills, bill, u"交费名称", p.charge);
        put(bills, bill, u"交费日期", p.today);
        put(bills, bill, u"单价", p.price.toDecimal());
        put(bills, bill, u"数量", p.usage);
        put(bills, bill, u"分摊系数", p.share);
        put(bills, bill, u"应交金额", p.amount.toDecimal());
        put(bills, bill, u"处理情况", false);
        put(bills, bill, u"摘要", p.remark);
        put(bills, bill, u"是否交费", true);
        queries::appendBill(unit, bills, bill);
    }
    return recno;
}

} // namespace

// The reading must not be chained to another: in a batch of one there is no earlier row to find.
void saveReading(Database& db, const PreparedReading& p) { saveReadings(db, {p}); }

void saveReadings(Database& db, const std::vector<PreparedReading>& batch)
{
    UnitOfWork unit(db);
    std::vector<std::uint32_t> appended;
    appended.reserve(batch.size());
    // Each row number lands at the position its reading has in the batch, which is what chainedTo
    // refers to.
    for (const PreparedReading& p : batch)
        appended.push_back(writeReading(unit, db, p, appended));
    // Reached only when every reading has been added; an exception before this leaves the unit
    // uncommitted.
    unit.commit();
}

} // namespace tv
