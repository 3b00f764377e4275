/*
 * Reads a resident's bills from the table sfd into grid rows and later decides which of those rows
 * can still be paid. rowsOf gives each row its record number and a copy of the record's bytes;
 * payable compares that copy with the table's present state. Ticks select rows for the total and
 * for tickedOnly, while payable takes every row it is given. Nothing here writes to the table.
 */
#include "bills.h"

#include "store/database.h"
#include "store/queries.h"

#include <algorithm>
#include <set>

namespace tv {

namespace {

const QString kBills = QStringLiteral("sfd");

// This constructor copies the bytes, so the snapshot stays as it was when the record changes. It
// spans the whole record, so a change in a field the grid doesn't show is noticed too.
QByteArray recordBytes(const Table& sfd, std::uint32_t recno)
{
    return QByteArray(sfd.at(recno).data(), sfd.header().recordLength);
}

std::vector<BillRow> rowsOf(const Table& sfd, const std::vector<std::uint32_t>& recnos)
{
    // Field positions are looked up once, ahead of the loop over the records.
    const int tick = sfd.field(u"是否交费"), charge = sfd.field(u"交费名称"), quantity = sfd.field(u"数量"),
              price = sfd.field(u"单价"), share = sfd.field(u"分摊系数"), due = sfd.field(u"应交金额"),
              remark = sfd.field(u"摘要"), number = sfd.field(u"单据号");
    std::vector<BillRow> out;
    out.reserve(recnos.size());
    for (std::uint32_t recno : recnos) {
        const RecordView r = sfd.at(recno);
        // The values follow the member order of BillRow; both must be changed together.
        out.push_back({recno, recordBytes(sfd, recno), r.logical(tick), r.text(charge), r.number(quantity),
                       r.number(price), r.number(share), r.money(due), r.text(remark), r.text(number)});
    }
    return out;
}

// The paid bills of a resident in table order.
std::vector<std::uint32_t> paidRecnos(const Table& sfd, const QString& resident)
{
    const int settled = sfd.field(u"处理情况");
    std::vector<std::uint32_t> out;
    for (std::uint32_t recno : sfd.index({u"住户编号"}).find({resident}))
        if (sfd.at(recno).logical(settled))
            out.push_back(recno);
    return out;
}

} // namespace

std::vector<BillRow> openBills(Database& db, const QString& resident)
{
    return rowsOf(db.table(kBills), queries::openBillsOf(db, resident));
}

std::vector<BillRow> paidBills(Database& db, const QString& resident, std::optional<QDate> day)
{
    const Table& sfd = db.table(kBills);
    const int raised = sfd.field(u"交费日期"), charge = sfd.field(u"交费名称");
    std::vector<std::uint32_t> recnos = paidRecnos(sfd, resident);
    // Without a day every paid bill stays in the list.
    if (day)
        std::erase_if(recnos, [&](std::uint32_t recno) { return sfd.at(recno).date(raised) != *day; });
    // Names are compared by their stored bytes, not by a language's sorting rules. The stable sort
    // keeps bills with the same name in table order.
    std::stable_sort(recnos.begin(), recnos.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return sfd.at(a).raw(charge) < sfd.at(b).raw(charge); });
    return rowsOf(sfd, recnos);
}

std::vector<QDate> paidBillDays(Database& db, const QString& resident)
{
    const Table& sfd = db.table(kBills);
    const int raised = sfd.field(u"交费日期");
    // The set both drops repeated days and sorts them; records without a valid date are left out.
    std::set<QDate> days;
    for (std::uint32_t recno : paidRecnos(sfd, resident))
        if (const QDate d = sfd.at(recno).date(raised); d.isValid())
            days.insert(d);
    return {days.begin(), days.end()};
}

Money tickedTotal(const std::vector<BillRow>& rows)
{
    // Ticked rows of 10.00 and 2.50 with an unticked 5.00 between them give 12.50.
    Money sum;
    for (const BillRow& r : rows)
        if (r.ticked)
            sum += r.due;
    return sum;
}

std::vector<BillRow> tickedOnly(const std::vector<BillRow>& rows)
{
    std::vector<BillRow> out;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out), [](const BillRow& r) { return r.ticked; });
    return out;
}

PayResult payable(Database& db, const std::vector<BillRow>& rows)
{
    const Table& sfd = db.table(kBills);
    const int settled = sfd.field(u"处理情况");
    PayResult result;
    std::set<std::uint32_t> taken;
    for (const BillRow& row : rows) {
        // The order of the tests matters. The record number is checked against the table before
        // the record is read, and taken.insert comes last, so only a row that passed the rest
        // claims its number. A second row with that number then fails to insert and is refused.
        const bool asListed = row.recno < sfd.rowCount() && !sfd.at(row.recno).deleted() &&
                              !sfd.at(row.recno).logical(settled) && recordBytes(sfd, row.recno) == row.asRead &&
                              taken.insert(row.recno).second;
        if (asListed)
            result.paid.push_back(row);
        else
            result.refused << row.number;
    }
    return result;
}

} // namespace tv
