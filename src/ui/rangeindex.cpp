/*
 * Answers from sorted lists in memory which communities, buildings, units and rooms exist and
 * which residents lie in a range. CommunityList and ResidentRanges are built from a table by
 * build() and follow single rows through take() and put(). ResidentRanges stores one fixed-width
 * byte key per row, the four address parts side by side, and keeps the row numbers sorted by it.
 * RangeIndex turns the values asked for into the same bytes, finds the matching stretch by binary
 * search and reads the texts of the result from the table.
 */
#include "rangeindex.h"

#include "store/database.h"
#include "store/textcodec.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tv {

namespace {

// Indexed by Part. The order is also that of the bytes in a key, so sorting keys groups residents
// by community, then building, unit and room.
constexpr const char16_t* kPartFields[] = {u"小区号", u"栋号", u"单元", u"房号"};

} // namespace

// ---- CommunityList ---------------------------------------------------------------------

void CommunityList::build(const Table& t)
{
    // items_ and recnos_ run in parallel: entry i of one belongs to entry i of the other, so both
    // are emptied, inserted into and erased from together.
    number_ = t.field(u"小区号");
    name_ = t.field(u"小区名");
    items_.clear();
    recnos_.clear();
    t.scan([&](const RecordView& r) { put(r); });
}

// Finds the entry by row number and not by its text, so it works whatever the record now holds. A
// row that is not listed changes nothing.
void CommunityList::take(const RecordView& r)
{
    for (std::size_t i = 0; i < recnos_.size(); ++i)
        if (recnos_[i] == r.recno()) {
            items_.erase(items_.begin() + std::ptrdiff_t(i));
            recnos_.erase(recnos_.begin() + std::ptrdiff_t(i));
            return;
        }
}

void CommunityList::put(const RecordView& r)
{
    RangeItem item{r.text(number_), r.text(name_)};
    // After every item of a smaller number, and of the same number in an earlier row.
    std::size_t at = 0;
    // With 01 from row 0 and 02 from row 5 listed, a 02 from row 3 passes the first and stops at
    // the second, so it goes in at index 1.
    while (at < items_.size() &&
           (items_[at].value < item.value || (items_[at].value == item.value && recnos_[at] < r.recno())))
        ++at;
    items_.insert(items_.begin() + std::ptrdiff_t(at), std::move(item));
    recnos_.insert(recnos_.begin() + std::ptrdiff_t(at), r.recno());
}

// ---- ResidentRanges --------------------------------------------------------------------

void ResidentRanges::build(const Table& t)
{
    // Each part starts where the one before ends: widths 2, 2, 2 and 3 give the offsets 0, 2, 4
    // and 6 and a stride of 9.
    stride_ = 0;
    for (int p = 0; p < PartCount; ++p) {
        field_[p] = t.field(kPartFields[p]);
        width_[p] = t.fields()[field_[p]].width;
        offset_[p] = stride_;
        stride_ += width_[p];
    }
    // Keys are addressed by row number, not by sorted place, so reordering order_ never moves
    // them.
    keys_.assign(std::size_t(t.rowCount()) * stride_, '\0');
    for (auto& f : firstOfEach_)
        f.reset();
    order_.clear();
    order_.reserve(t.rowCount());
    t.scan([&](const RecordView& r) {
        storeKey(r);
        order_.push_back(r.recno());
    });
    // Stability leaves rows with equal keys as scan() delivered them. position() searches by key
    // and then row number, so those rows have to stand in ascending order.
    std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return std::memcmp(keyOf(a), keyOf(b), std::size_t(stride_)) < 0;
    });
}

void ResidentRanges::storeKey(const RecordView& r)
{
    const std::size_t at = std::size_t(r.recno()) * stride_;
    // An appended row lies beyond the end, so the store grows to take it.
    if (keys_.size() < at + stride_)
        keys_.resize(at + stride_, '\0');
    // A field's key may be shorter than its width; zeroing first keeps bytes of an earlier, longer
    // value out of the tail.
    std::memset(keys_.data() + at, 0, std::size_t(stride_));
    for (int p = 0; p < PartCount; ++p) {
        const QByteArrayView k = r.key(field_[p]);
        std::memcpy(keys_.data() + at + offset_[p], k.data(), std::size_t(k.size()));
    }
}

// Gives the place where the row stands or would be inserted. It compares by the stored key, so
// storeKey() must have run for this row.
std::vector<std::uint32_t>::iterator ResidentRanges::position(std::uint32_t recno)
{
    return std::lower_bound(order_.begin(), order_.end(), recno, [this](std::uint32_t e, std::uint32_t r) {
        const int c = std::memcmp(keyOf(e), keyOf(r), std::size_t(stride_));
        return c < 0 || (c == 0 && e < r);
    });
}

// Searches with the key stored earlier, not with the contents of r. For a changed row it therefore
// has to run before put() overwrites that key, or the row would be looked for in the wrong place.
void ResidentRanges::take(const RecordView& r)
{
    for (auto& f : firstOfEach_)
        f.reset();
    const auto at = position(r.recno());
    if (at != order_.end() && *at == r.recno())
        order_.erase(at);
}

void ResidentRanges::put(const RecordView& r)
{
    for (auto& f : firstOfEach_)
        f.reset();
    // The new key must be stored before position() reads it.
    storeKey(r);
    order_.insert(position(r.recno()), r.recno());
}

// Worked out on first use for each part and kept until build(), take() or put() resets it, which
// also ends the life of the returned reference.
const std::vector<std::uint32_t>& ResidentRanges::firstOfEach(Part part) const
{
    std::optional<std::vector<std::uint32_t>>& known = firstOfEach_[part];
    if (known)
        return *known;
    std::vector<std::uint32_t> byPart(order_);
    const auto bytes = [&](std::uint32_t recno) { return keyOf(recno) + offset_[part]; };
    const std::size_t w = std::size_t(width_[part]);
    // Equal values become neighbours and stay in full key order among themselves. Building 01 in
    // communities 01 and 02 is thus represented by its first row in community 01.
    std::stable_sort(byPart.begin(), byPart.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return std::memcmp(bytes(a), bytes(b), w) < 0; });
    known.emplace();
    for (std::size_t i = 0; i < byPart.size(); ++i)
        if (i == 0 || std::memcmp(bytes(byPart[i - 1]), bytes(byPart[i]), w) != 0)
            known->push_back(byPart[i]);
    return *known;
}

bool ResidentRanges::operator==(const ResidentRanges& o) const
{
    if (stride_ != o.stride_ || order_ != o.order_)
        return false;
    // Only keys of listed rows count, as take() leaves the bytes of a removed row behind.
    for (std::uint32_t recno : order_)
        if (std::memcmp(keyOf(recno), o.keyOf(recno), std::size_t(stride_)) != 0)
            return false;
    return true;
}

// ---- RangeIndex ----------------------------------------------------------------------------

RangeIndex::RangeIndex(Database& db)
    : zhzl_(&db.table(QStringLiteral("zhzl"))), communities_(&db.table(QStringLiteral("xq")).kept<CommunityList>()),
      ranges_(&zhzl_->kept<ResidentRanges>()), nameField_(zhzl_->field(u"姓名"))
{
}

// The padding has to match storeKey(), since keys are compared over the full width: in a field of
// 2 bytes the value 1 becomes the character 1 and a zero byte.
std::optional<QByteArray> RangeIndex::partKey(Part part, const QString& value) const
{
    std::optional<QByteArray> bytes = gbk::encode(value.trimmed());
    const int width = ranges_->width(part);
    if (!bytes || bytes->size() > width)
        return std::nullopt; // no stored value can equal it
    *bytes += QByteArray(width - bytes->size(), '\0');
    return bytes;
}

// The values must come from the community downwards without a gap, because the position of each
// one decides its Part and so its width.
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

// Compares just the first n bytes, so all rows sharing the prefix count as equal. The result is
// half-open, and both ends are the same when no row matches.
std::pair<std::size_t, std::size_t> RangeIndex::span(const QByteArray& prefix) const
{
    const std::size_t n = std::size_t(prefix.size());
    const auto below = [&](std::uint32_t e, const QByteArray& k) { return std::memcmp(keyOf(e), k.data(), n) < 0; };
    const auto above = [&](const QByteArray& k, std::uint32_t e) { return std::memcmp(k.data(), keyOf(e), n) < 0; };
    const std::vector<std::uint32_t>& order = ranges_->order();
    const auto lo = std::lower_bound(order.begin(), order.end(), prefix, below);
    const auto hi = std::upper_bound(lo, order.end(), prefix, above);
    return {std::size_t(lo - order.begin()), std::size_t(hi - order.begin())};
}

RangeItem RangeIndex::itemAt(Part part, std::uint32_t recno) const
{
    const RecordView r = zhzl_->at(recno);
    return {r.text(ranges_->field(part)), part == Part::Room ? r.text(nameField_) : QString(), recno};
}

// Comparing with the previous row is enough only because the callers pass a stretch in which all
// parts above this one are equal, so equal values are adjacent. Values 01, 01, 02 give two items,
// the first taken from the first row.
std::vector<RangeItem> RangeIndex::distinct(Part part, std::size_t from, std::size_t to) const
{
    const std::vector<std::uint32_t>& order = ranges_->order();
    const int offset = ranges_->offset(part);
    const std::size_t width = std::size_t(ranges_->width(part));
    std::vector<RangeItem> out;
    const char* previous = nullptr;
    for (std::size_t i = from; i < to; ++i) {
        const char* k = keyOf(order[i]) + offset;
        if (previous && std::memcmp(previous, k, width) == 0)
            continue;
        previous = k;
        out.push_back(itemAt(part, order[i]));
    }
    return out;
}

std::vector<RangeItem> RangeIndex::buildings(const QString& community) const
{
    const auto prefix = prefixOf({&community});
    if (!prefix)
        return {};
    const auto [from, to] = span(*prefix);
    return distinct(Part::Building, from, to);
}

std::vector<RangeItem> RangeIndex::units(const QString& community, const QString& building) const
{
    const auto prefix = prefixOf({&community, &building});
    if (!prefix)
        return {};
    const auto [from, to] = span(*prefix);
    return distinct(Part::Unit, from, to);
}

std::vector<RangeItem> RangeIndex::rooms(const QString& community, const QString& building, const QString& unit,
                                         Rooms rooms) const
{
    const auto prefix = prefixOf({&community, &building, &unit});
    if (!prefix)
        return {};
    const auto [from, to] = span(*prefix);
    if (rooms == Rooms::Distinct)
        return distinct(Part::Room, from, to);
    // One item per resident: a room with two residents appears twice, each with its own name and
    // row number.
    std::vector<RangeItem> out;
    for (std::size_t i = from; i < to; ++i)
        out.push_back(itemAt(Part::Room, ranges_->order()[i]));
    return out;
}

std::vector<RangeItem> RangeIndex::itemsAt(Part part, const std::vector<std::uint32_t>& recnos) const
{
    std::vector<RangeItem> out;
    out.reserve(recnos.size());
    for (std::uint32_t recno : recnos)
        out.push_back(itemAt(part, recno));
    return out;
}

// Distinct over all communities: building 01 found in two of them is listed once.
std::vector<RangeItem> RangeIndex::allBuildings() const
{
    return itemsAt(Part::Building, ranges_->firstOfEach(Part::Building));
}
std::vector<RangeItem> RangeIndex::allUnits() const { return itemsAt(Part::Unit, ranges_->firstOfEach(Part::Unit)); }
std::vector<RangeItem> RangeIndex::allRooms() const { return itemsAt(Part::Room, ranges_->firstOfEach(Part::Room)); }

// A set community narrows by binary search, as it leads the key. The other levels are tested row
// by row, so a building may be set without a community.
std::vector<std::uint32_t> RangeIndex::inRange(const RangeSelection& s, Order order) const
{
    constexpr int kParts = ResidentRanges::PartCount;
    const std::optional<QString>* levels[kParts] = {&s.community, &s.building, &s.unit, &s.room};
    // Levels that are set narrow by their key bytes; a value no stored one can equal matches none.
    QByteArray want[kParts];
    for (int p = 0; p < kParts; ++p) {
        if (!levels[p]->has_value())
            continue;
        const std::optional<QByteArray> key = partKey(Part(p), **levels[p]);
        if (!key)
            return {};
        want[p] = *key;
    }
    const std::vector<std::uint32_t>& rows = ranges_->order();
    std::size_t from = 0, to = rows.size();
    if (s.community)
        std::tie(from, to) = span(want[Part::Community]);

    std::vector<std::uint32_t> out;
    for (std::size_t i = from; i < to; ++i) {
        const char* k = keyOf(rows[i]);
        bool match = true;
        for (int p = Part::Building; p < kParts && match; ++p)
            match = !levels[p]->has_value() || std::memcmp(k + ranges_->offset(Part(p)), want[p].data(),
                                                           std::size_t(ranges_->width(Part(p)))) == 0;
        if (match)
            out.push_back(rows[i]);
    }
    // Brings the matches from key order into table order, which also settles ties in the sort by
    // number below.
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
        // Holds positions in out, not row numbers, until the last loop replaces them. Rows 4, 7, 9
        // with numbers 30, 10, 20 sort to positions 1, 2, 0 and so to rows 7, 9, 4.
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
