#include "rangeindex.h"

#include "store/database.h"
#include "store/textcodec.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tv {

namespace {

constexpr const char16_t* kPartFields[] = {u"小区号", u"栋号", u"单元", u"房号"};

} // namespace

RangeIndex::RangeIndex(Database& db)
{
    const Table& xq = db.table(QStringLiteral("xq"));
    const int number = xq.field(u"小区号"), name = xq.field(u"小区名");
    xq.scan([&](const RecordView& r) { communities_.push_back({r.text(number), r.text(name)}); });
    std::stable_sort(communities_.begin(), communities_.end(),
                     [](const RangeItem& a, const RangeItem& b) { return a.value < b.value; });

    zhzl_ = &db.table(QStringLiteral("zhzl"));
    nameField_ = zhzl_->field(u"姓名");
    for (int p = 0; p < PartCount; ++p) {
        field_[p] = zhzl_->field(kPartFields[p]);
        width_[p] = zhzl_->fields()[field_[p]].width;
        offset_[p] = stride_;
        stride_ += width_[p];
    }

    keys_.reserve(std::size_t(zhzl_->rowCount()) * stride_);
    recnos_.reserve(zhzl_->rowCount());
    zhzl_->scan([&](const RecordView& r) {
        const std::size_t at = keys_.size();
        keys_.resize(at + stride_, '\0');
        for (int p = 0; p < PartCount; ++p) {
            const QByteArrayView k = r.key(field_[p]);
            std::memcpy(keys_.data() + at + offset_[p], k.data(), std::size_t(k.size()));
        }
        recnos_.push_back(r.recno());
    });

    order_.resize(recnos_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return std::memcmp(keyOf(a), keyOf(b), std::size_t(stride_)) < 0;
    });
}

std::optional<QByteArray> RangeIndex::partKey(Part part, const QString& value) const
{
    std::optional<QByteArray> bytes = gbk::encode(value.trimmed());
    if (!bytes || bytes->size() > width_[part])
        return std::nullopt;   // no stored value can equal it
    *bytes += QByteArray(width_[part] - bytes->size(), '\0');
    return bytes;
}

std::optional<QByteArray> RangeIndex::prefixOf(std::initializer_list<const QString*> values) const
{
    QByteArray prefix;
    int p = 0;
    for (const QString* v : values) {
        const std::optional<QByteArray> key = partKey(Part(p++), *v);
        if (!key)
            return std::nullopt;
        prefix += *key;
    }
    return prefix;
}

std::pair<std::size_t, std::size_t> RangeIndex::span(const QByteArray& prefix) const
{
    const std::size_t n = std::size_t(prefix.size());
    const auto below = [&](std::uint32_t e, const QByteArray& k) { return std::memcmp(keyOf(e), k.data(), n) < 0; };
    const auto above = [&](const QByteArray& k, std::uint32_t e) { return std::memcmp(k.data(), keyOf(e), n) < 0; };
    const auto lo = std::lower_bound(order_.begin(), order_.end(), prefix, below);
    const auto hi = std::upper_bound(lo, order_.end(), prefix, above);
    return {std::size_t(lo - order_.begin()), std::size_t(hi - order_.begin())};
}

RangeItem RangeIndex::itemAt(Part part, std::uint32_t recno) const
{
    const RecordView r = zhzl_->at(recno);
    return {r.text(field_[part]), part == Room ? r.text(nameField_) : QString(), recno};
}

std::vector<RangeItem> RangeIndex::distinct(Part part, std::size_t from, std::size_t to) const
{
    std::vector<RangeItem> out;
    const char* previous = nullptr;
    for (std::size_t i = from; i < to; ++i) {
        const char* k = keyOf(order_[i]) + offset_[part];
        if (previous && std::memcmp(previous, k, std::size_t(width_[part])) == 0)
            continue;
        previous = k;
        out.push_back(itemAt(part, recnos_[order_[i]]));
    }
    return out;
}

std::vector<RangeItem> RangeIndex::buildings(const QString& community) const
{
    const auto prefix = prefixOf({&community});
    if (!prefix)
        return {};
    const auto [from, to] = span(*prefix);
    return distinct(Building, from, to);
}

std::vector<RangeItem> RangeIndex::units(const QString& community, const QString& building) const
{
    const auto prefix = prefixOf({&community, &building});
    if (!prefix)
        return {};
    const auto [from, to] = span(*prefix);
    return distinct(Unit, from, to);
}

std::vector<RangeItem> RangeIndex::rooms(const QString& community, const QString& building, const QString& unit,
                                         Rooms rooms) const
{
    const auto prefix = prefixOf({&community, &building, &unit});
    if (!prefix)
        return {};
    const auto [from, to] = span(*prefix);
    if (rooms == Rooms::Distinct)
        return distinct(Room, from, to);
    std::vector<RangeItem> out;
    for (std::size_t i = from; i < to; ++i)
        out.push_back(itemAt(Room, recnos_[order_[i]]));
    return out;
}

std::vector<RangeItem> RangeIndex::distinctOverAll(Part part) const
{
    std::vector<std::uint32_t> byPart(order_);
    const auto bytes = [&](std::uint32_t e) { return keyOf(e) + offset_[part]; };
    const std::size_t w = std::size_t(width_[part]);
    std::stable_sort(byPart.begin(), byPart.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return std::memcmp(bytes(a), bytes(b), w) < 0; });
    std::vector<RangeItem> out;
    for (std::size_t i = 0; i < byPart.size(); ++i)
        if (i == 0 || std::memcmp(bytes(byPart[i - 1]), bytes(byPart[i]), w) != 0)
            out.push_back(itemAt(part, recnos_[byPart[i]]));
    return out;
}

std::vector<RangeItem> RangeIndex::allBuildings() const { return distinctOverAll(Building); }
std::vector<RangeItem> RangeIndex::allUnits() const { return distinctOverAll(Unit); }
std::vector<RangeItem> RangeIndex::allRooms() const { return distinctOverAll(Room); }

std::vector<std::uint32_t> RangeIndex::inRange(const RangeSelection& s, Order order) const
{
    const std::optional<QString>* levels[PartCount] = {&s.community, &s.building, &s.unit, &s.room};
    // Levels that are set narrow by their key bytes; a value no stored one can equal matches none.
    QByteArray want[PartCount];
    for (int p = 0; p < PartCount; ++p) {
        if (!levels[p]->has_value())
            continue;
        const std::optional<QByteArray> key = partKey(Part(p), **levels[p]);
        if (!key)
            return {};
        want[p] = *key;
    }
    std::size_t from = 0, to = order_.size();
    if (s.community)
        std::tie(from, to) = span(want[Community]);

    std::vector<std::uint32_t> out;
    for (std::size_t i = from; i < to; ++i) {
        const char* k = keyOf(order_[i]);
        bool match = true;
        for (int p = Building; p < PartCount && match; ++p)
            match = !levels[p]->has_value() || std::memcmp(k + offset_[p], want[p].data(), std::size_t(width_[p])) == 0;
        if (match)
            out.push_back(recnos_[order_[i]]);
    }
    std::sort(out.begin(), out.end());
    if (order == Order::ByNumber) {
        // Sorted on copies of the stored numbers: one look at each row, not one per comparison.
        const int number = zhzl_->field(u"住户编号");
        const std::size_t w = std::size_t(zhzl_->fields()[number].width);
        std::vector<char> numbers(out.size() * w, '\0');
        for (std::size_t i = 0; i < out.size(); ++i) {
            const QByteArrayView k = zhzl_->at(out[i]).key(number);
            std::memcpy(numbers.data() + i * w, k.data(), std::size_t(k.size()));
        }
        std::vector<std::uint32_t> byNumber(out.size());
        std::iota(byNumber.begin(), byNumber.end(), 0u);
        std::stable_sort(byNumber.begin(), byNumber.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::memcmp(numbers.data() + a * w, numbers.data() + b * w, w) < 0;
        });
        for (std::uint32_t& i : byNumber)
            i = out[i];
        out = std::move(byNumber);
    }
    return out;
}

} // namespace tv
