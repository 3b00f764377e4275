/*
 * Finds and writes rows of the yearly tables through their indexes. Lookups return record numbers,
 * not rows, and a caller reads the row from the table or hands the number on, as with openBillsOf
 * and markPaid. A new bill takes its number from nextBillNumber and is then added by appendBill,
 * which checks the number again because the first step reserves nothing.
 */
#include "queries.h"

#include "keys.h"
#include "storeerror.h"
#include "textcodec.h"
#include "unitofwork.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace tv::queries {

namespace {

const QString kBills = QStringLiteral("sfd");
const QString kReadings = QStringLiteral("new");
const QString kMonthRows = QStringLiteral("gdl");
const QString kResidents = QStringLiteral("zhzl");

} // namespace

std::vector<std::uint32_t> openBillsOf(Database& db, const QString& resident)
{
    const Table& sfd = db.table(kBills);
    const int settled = sfd.field(u"处理情况"), charge = sfd.field(u"交费名称");
    std::vector<std::uint32_t> open;
    for (std::uint32_t recno : sfd.index({u"住户编号"}).find({resident}))
        if (!sfd.at(recno).logical(settled))
            open.push_back(recno);
    // The stored bytes are compared, so the order is that of the encoding and not of any language.
    // The stable sort keeps bills of one charge name in the order the index gave them.
    std::stable_sort(open.begin(), open.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return sfd.at(a).raw(charge) < sfd.at(b).raw(charge); });
    return open;
}

std::optional<std::uint32_t> baseReading(Database& db, const QString& resident, const QString& meter)
{
    const Table& readings = db.table(kReadings);
    const int base = readings.field(u"底数");
    // The index also returns the ordinary readings of this meter, so 底数 is tested row by row and
    // the first match wins.
    for (std::uint32_t recno : readings.index({u"住户编号", u"项目"}).find({resident, meter}))
        if (readings.at(recno).logical(base))
            return recno;
    return std::nullopt;
}

std::optional<std::uint32_t> monthRow(Database& db, const QString& resident, const QString& item)
{
    return db.table(kMonthRows).index({u"住户编号", u"项目编号"}).first({resident, item});
}

QString nextBillNumber(Database& db, const QString& resident, const QString& dateStamp, const QString& item,
                       int counterStart)
{
    constexpr int kFirst = 100, kCounters = 900;
    const Index& bills = db.table(kBills).index({u"单据号"});
    const Index& readings = db.table(kReadings).index({u"抄表编号"});
    const int start = (counterStart < kFirst || counterStart >= kFirst + kCounters) ? kFirst : counterStart;
    for (int step = 0; step < kCounters; ++step) {
        // Counts round the range 100..999 from the start: with start 998, steps 0, 1 and 2 give
        // 998, 999 and 100. Each counter is tried once before the loop ends.
        const int counter = kFirst + (start - kFirst + step) % kCounters;
        const QString number = keys::billNumber(resident.trimmed(), dateStamp, item.trimmed(), counter);
        // A wrong width is a mistake of the calling code and would fail for each counter alike,
        // hence a different exception from the StoreError for used-up numbers.
        if (number.isEmpty())
            throw std::invalid_argument("bill number asked for with a resident, date or item of the wrong width");
        // Bills and readings draw on one range of numbers, so a number held by either table is
        // skipped.
        if (!bills.contains({number}) && !readings.contains({number}))
            return number;
    }
    throw StoreError(QStringLiteral("住户 %1 在 %2 的项目 %3 已有 900 张单据,单据号已用完,不能再生成单据。")
                         .arg(resident.trimmed(), dateStamp, item.trimmed()));
}

std::uint32_t appendBill(UnitOfWork& unit, Table& sfd, const Row& bill)
{
    const int numberField = sfd.field(u"单据号");
    // The pointer is null when the row is too short to have the field or the field holds something
    // other than text; both are refused like an empty number.
    const QString* number = numberField < int(bill.size()) ? std::get_if<QString>(&bill[numberField]) : nullptr;
    if (!number || number->trimmed().isEmpty())
        throw StoreError(QStringLiteral("单据号为空,不能保存单据。"));
    if (sfd.index({u"单据号"}).contains({*number}))
        throw StoreError(QStringLiteral("单据号 %1 已经存在,不能重复保存。").arg(number->trimmed()));
    return unit.append(sfd, bill);
}

void markPaid(Database& db, const std::vector<std::uint32_t>& bills)
{
    UnitOfWork unit(db);
    markPaid(unit, db.table(kBills), bills);
    unit.commit();
}

// Only records the changes: they reach the disk when the caller commits the unit, together with
// whatever else it holds.
void markPaid(UnitOfWork& unit, Table& sfd, const std::vector<std::uint32_t>& bills)
{
    const int settled = sfd.field(u"处理情况");
    for (std::uint32_t recno : bills)
        unit.set(sfd, recno, settled, true);
}

void warmUp(Database& db)
{
    // The largest first: the workers take them in this order.
    const Table& sfd = db.table(kBills);
    // The field lists here must match those of the lookups above, order included; a different list
    // would build an index those lookups do not ask for.
    sfd.indexAhead({u"住户编号"});
    sfd.indexAhead({u"单据号"});
    const Table& readings = db.table(kReadings);
    readings.indexAhead({u"住户编号", u"项目"});
    readings.indexAhead({u"抄表编号"});
    db.table(kMonthRows).indexAhead({u"住户编号", u"项目编号"});
    db.table(kResidents).indexAhead({u"住户编号"});
}

} // namespace tv::queries
