#include "residentorder.h"

#include "store/database.h"

#include <algorithm>
#include <cstring>

namespace tv {

ResidentOrder::ResidentOrder(Database& db) : t_(db.table(QStringLiteral("zhzl")))
{
    // Each row's sort key is its four fields' stored bytes side by side. Values are stored
    // trimmed and padded with blanks, which sort below every digit, so comparing the padded
    // bytes orders as comparing the trimmed values does.
    const int fields[] = {t_.field(u"单元"), t_.field(u"栋号"), t_.field(u"房号"), t_.field(u"住户编号")};
    std::size_t width = 0;
    for (int f : fields)
        width += std::size_t(t_.fields()[std::size_t(f)].width);
    std::vector<char> keys;
    keys.reserve(t_.rowCount() * width);
    std::vector<std::uint32_t> recnos;
    recnos.reserve(t_.rowCount());
    t_.scan([&](const RecordView& r) {
        for (int f : fields) {
            const QByteArrayView raw = r.raw(f);
            keys.insert(keys.end(), raw.begin(), raw.end());
        }
        recnos.push_back(r.recno());
    });
    std::vector<std::uint32_t> slots(recnos.size());
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        slots[i] = i;
    std::sort(slots.begin(), slots.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::memcmp(keys.data() + a * width, keys.data() + b * width, width) < 0;
    });
    order_.reserve(slots.size());
    position_.assign(t_.rowCount(), 0);
    for (std::uint32_t slot : slots) {
        position_[recnos[slot]] = std::uint32_t(order_.size());
        order_.push_back(recnos[slot]);
    }
}

std::optional<QString> ResidentOrder::after(const QString& resident, bool descending) const
{
    const std::optional<std::uint32_t> recno = t_.index({u"住户编号"}).first({resident.trimmed()});
    if (!recno || *recno >= position_.size())
        return std::nullopt;
    const std::uint32_t at = position_[*recno];
    if (descending ? at == 0 : at + 1 >= order_.size())
        return std::nullopt;
    return t_.at(order_[descending ? at - 1 : at + 1]).text(t_.field(u"住户编号"));
}

} // namespace tv
