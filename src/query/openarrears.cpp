/*
 * Answers what a resident still owes from groups of open bills held in memory. build() fills the
 * groups with one scan of the table, after which take() and put() move single records out of and
 * into them. OpenArrears holds just a pointer to the groups kept by the sfd table, and due() picks
 * bills with an ItemCondition, whose item number is converted once beforehand.
 */
#include "openarrears.h"

#include "store/database.h"

#include <algorithm>

namespace tv {

// ---- OpenBillGroups ------------------------------------------------------------------------

const OpenBillGroups::Group* OpenBillGroups::of(QByteArrayView resident) const
{
    const auto it = groups_.constFind(keyOf(resident));
    return it == groups_.cend() ? nullptr : &*it;
}

void OpenBillGroups::build(const Table& t)
{
    number_ = t.field(u"单据号");
    resident_ = t.field(u"住户编号");
    due_ = t.field(u"应交金额");
    paid_ = t.field(u"处理情况");
    groups_.clear();
    t.scan([&](const RecordView& r) { put(r); });
}

// The record must read as it did when put() took it in, because its resident and paid flag lead to
// the entry. The amount subtracted is the one stored with the bill.
void OpenBillGroups::take(const RecordView& r)
{
    if (r.logical(paid_))
        return;
    const auto it = groups_.find(keyOf(r.key(resident_)));
    if (it == groups_.end())
        return;
    std::vector<OpenBill>& bills = it->bills;
    const auto at = std::lower_bound(bills.begin(), bills.end(), r.recno(),
                                     [](const OpenBill& b, std::uint32_t recno) { return b.recno < recno; });
    if (at == bills.end() || at->recno != r.recno())
        return;
    it->total -= at->due;
    bills.erase(at);
    // of() promises null for a resident without open bills, so an emptied group goes.
    if (bills.empty())
        groups_.erase(it);
}

void OpenBillGroups::put(const RecordView& r)
{
    if (r.logical(paid_))
        return;
    OpenBill b;
    b.recno = r.recno();
    const QByteArrayView n = r.raw(number_);
    // Indexes 17 to 20; a shorter number leaves the rest zero, which matches no item digits.
    for (qsizetype i = 0; i < 4 && 17 + i < n.size(); ++i)
        b.item[std::size_t(i)] = n[17 + i];
    b.due = r.money(due_);
    const QByteArrayView key = r.key(resident_);
    auto it = groups_.find(keyOf(key));
    // A new key needs its own copy of the bytes, because keyOf() merely points at those of the
    // record.
    if (it == groups_.end())
        it = groups_.insert(key.toByteArray(), Group());
    std::vector<OpenBill>& bills = it->bills;
    // Bills are added in table order; a voided payment opens an earlier one again.
    const auto at = std::upper_bound(bills.begin(), bills.end(), b.recno,
                                     [](std::uint32_t recno, const OpenBill& o) { return recno < o.recno; });
    bills.insert(at, b);
    it->total += b.due;
}

// ---- OpenArrears ---------------------------------------------------------------------------

OpenArrears::OpenArrears(Database& db) : groups_(&db.table(QStringLiteral("sfd")).kept<OpenBillGroups>()) {}

std::span<const OpenBill> OpenArrears::of(QByteArrayView resident) const
{
    const OpenBillGroups::Group* g = groups_->of(resident);
    return g ? std::span<const OpenBill>(g->bills) : std::span<const OpenBill>();
}

// Leaving early keeps item_ empty while any_ is false, and then no bill matches.
ItemCondition::ItemCondition(const ItemFilter& item) : any_(!item)
{
    if (!item)
        return;
    const QString v = item->trimmed();
    if (v.size() != 4)
        return; // matches no bill
    std::array<char, 4> k{};
    for (int i = 0; i < 4; ++i) {
        if (v[i].unicode() > 0x7f)
            return;
        k[std::size_t(i)] = char(v[i].unicode());
    }
    item_ = k;
}

bool ItemCondition::operator()(const OpenBill& bill) const { return any_ || (item_ && *item_ == bill.item); }

OpenArrears::Due OpenArrears::due(QByteArrayView resident, const ItemCondition& item) const
{
    // With no item condition the kept total serves, without a walk through the bills.
    if (item.any()) {
        const OpenBillGroups::Group* g = groups_->of(resident);
        return g ? Due{int(g->bills.size()), g->total} : Due{};
    }
    Due d;
    for (const OpenBill& b : of(resident))
        if (item(b)) {
            ++d.bills;
            d.total += b.due;
        }
    return d;
}

} // namespace tv
