#include "openarrears.h"

#include "store/database.h"

namespace tv {

OpenArrears::OpenArrears(Database& db)
{
    const Table& sfd = db.table(QStringLiteral("sfd"));
    const int number = sfd.field(u"单据号"), resident = sfd.field(u"住户编号"), due = sfd.field(u"应交金额"),
              paid = sfd.field(u"处理情况");
    std::vector<OpenBill> open;
    std::vector<std::uint32_t> slots;   // per open bill: its resident's slot
    sfd.scan([&](const RecordView& r) {
        if (r.logical(paid))
            return;
        OpenBill b;
        b.recno = r.recno();
        const QByteArrayView n = r.raw(number);
        for (qsizetype i = 0; i < 4 && 17 + i < n.size(); ++i)
            b.item[std::size_t(i)] = n[17 + i];
        b.due = r.money(due);
        const QByteArrayView key = r.key(resident);
        auto it = slotOf_.constFind(QByteArray::fromRawData(key.data(), key.size()));
        if (it == slotOf_.cend())
            it = slotOf_.insert(key.toByteArray(), std::uint32_t(slotOf_.size()));
        slots.push_back(*it);
        open.push_back(b);
    });
    // Grouped by resident with a counting sort: each group keeps the bills' table order.
    start_.assign(std::size_t(slotOf_.size()) + 1, 0);
    for (std::uint32_t s : slots)
        ++start_[s + 1];
    for (std::size_t s = 1; s < start_.size(); ++s)
        start_[s] += start_[s - 1];
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    bills_.resize(open.size());
    for (std::size_t i = 0; i < open.size(); ++i)
        bills_[next[slots[i]]++] = open[i];
}

std::span<const OpenBill> OpenArrears::of(QByteArrayView resident) const
{
    const auto it = slotOf_.constFind(QByteArray::fromRawData(resident.data(), resident.size()));
    if (it == slotOf_.cend())
        return {};
    return std::span<const OpenBill>(bills_).subspan(start_[*it], start_[*it + 1] - start_[*it]);
}

ItemCondition::ItemCondition(const ItemFilter& item) : any_(!item)
{
    if (!item)
        return;
    const QString v = item->trimmed();
    if (v.size() != 4)
        return;   // matches no bill
    std::array<char, 4> k{};
    for (int i = 0; i < 4; ++i) {
        if (v[i].unicode() > 0x7f)
            return;
        k[std::size_t(i)] = char(v[i].unicode());
    }
    item_ = k;
}

bool ItemCondition::operator()(const OpenBill& bill) const
{
    return any_ || (item_ && *item_ == bill.item);
}

OpenArrears::Due OpenArrears::due(QByteArrayView resident, const ItemCondition& item) const
{
    Due d;
    for (const OpenBill& b : of(resident))
        if (item(b)) {
            ++d.bills;
            d.total += b.due;
        }
    return d;
}

} // namespace tv
