#pragma once
#include "store/table.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tv {

class Database;

// One row of a range list: a community, a building, a unit or a room.
struct RangeItem {
    QString value;           // trimmed stored value: 小区号, 栋号, 单元 or 房号
    QString name;            // 小区名 of a community, 姓名 of a room's resident, else empty
    std::uint32_t recno = 0; // a zhzl row holding the value (rooms: the row of the room's resident)
    bool operator==(const RangeItem&) const = default;
};

// What the four levels of a range choice hold; nothing at a level means its "all" entry.
struct RangeSelection {
    std::optional<QString> community = {}, building = {}, unit = {}, room = {};
};

// The communities of xq ordered by 小区号 (rows of one number in table order), kept current by
// every write to xq.
class CommunityList : public KeptView {
public:
    const std::vector<RangeItem>& items() const { return items_; }
    void build(const Table& t) override;
    void take(const RecordView& r) override;
    void put(const RecordView& r) override;
    bool operator==(const CommunityList& o) const { return items_ == o.items_ && recnos_ == o.recnos_; }

private:
    int number_ = -1, name_ = -1;
    std::vector<RangeItem> items_;
    std::vector<std::uint32_t> recnos_; // per item: its row of xq
};

// The residents of zhzl sorted by community, building, unit and room (each trimmed, compared
// on their stored bytes), rows of one address in table order; kept current by every write to
// zhzl.
class ResidentRanges : public KeptView {
public:
    enum Part { Community, Building, Unit, Room, PartCount };

    // The four parts of a row's key, each NUL-padded to its field's width.
    const char* keyOf(std::uint32_t recno) const { return keys_.data() + std::size_t(recno) * stride_; }
    int stride() const { return stride_; }
    int width(Part p) const { return width_[p]; }
    int offset(Part p) const { return offset_[p]; }
    int field(Part p) const { return field_[p]; }
    // Live rows in key order.
    const std::vector<std::uint32_t>& order() const { return order_; }
    // Each distinct value of the part over all live rows, ascending, by the first of its rows in
    // key order; worked out when first asked for after a change.
    const std::vector<std::uint32_t>& firstOfEach(Part part) const;

    void build(const Table& t) override;
    void take(const RecordView& r) override;
    void put(const RecordView& r) override;
    // The same live rows in the same order with the same keys.
    bool operator==(const ResidentRanges& o) const;

private:
    void storeKey(const RecordView& r);
    // Where (recno's key, recno) belongs in order_.
    std::vector<std::uint32_t>::iterator position(std::uint32_t recno);

    int field_[PartCount]{};
    int width_[PartCount]{};
    int offset_[PartCount]{};
    int stride_ = 0;
    std::vector<char> keys_; // per record number: its parts (live rows only)
    std::vector<std::uint32_t> order_;
    mutable std::optional<std::vector<std::uint32_t>> firstOfEach_[PartCount];
};

// The communities and residents as the cascading range choice narrows them, read from the two
// lists above that the tables keep current: opening a screen builds nothing, and every
// narrowing is a binary search over the residents sorted by community, building, unit and
// room. Values are compared trimmed and exactly, on their stored bytes.
class RangeIndex {
public:
    enum class Rooms { PerResident, Distinct };
    enum class Order { Stored, ByNumber };

    // Looks at xq and zhzl of `db`.
    explicit RangeIndex(Database& db);

    // All communities ordered by 小区号.
    const std::vector<RangeItem>& communities() const { return communities_->items(); }
    // Distinct 栋号 of the community's residents, ascending.
    std::vector<RangeItem> buildings(const QString& community) const;
    // Distinct 单元 of the residents of the community and building, ascending.
    std::vector<RangeItem> units(const QString& community, const QString& building) const;
    // The residents of the unit ordered by 房号 (PerResident), or its distinct rooms each with
    // its first resident (Distinct).
    std::vector<RangeItem> rooms(const QString& community, const QString& building, const QString& unit,
                                 Rooms rooms) const;

    // The levels without narrowing: distinct values over all residents, ascending.
    std::vector<RangeItem> allBuildings() const;
    std::vector<RangeItem> allUnits() const;
    std::vector<RangeItem> allRooms() const;

    // zhzl rows of the residents meeting every level of `s` that is not "all".
    std::vector<std::uint32_t> inRange(const RangeSelection& s, Order order) const;

    std::size_t residentCount() const { return ranges_->order().size(); }
    const Table& residents() const { return *zhzl_; }

private:
    using Part = ResidentRanges::Part;
    const char* keyOf(std::uint32_t recno) const { return ranges_->keyOf(recno); }
    // The part's key bytes for a value; nothing when no stored value can equal it.
    std::optional<QByteArray> partKey(Part part, const QString& value) const;
    // The keys of the first parts, in order.
    std::optional<QByteArray> prefixOf(std::initializer_list<const QString*> values) const;
    // The span of the order whose keys begin with `prefix`.
    std::pair<std::size_t, std::size_t> span(const QByteArray& prefix) const;
    std::vector<RangeItem> distinct(Part part, std::size_t from, std::size_t to) const;
    std::vector<RangeItem> itemsAt(Part part, const std::vector<std::uint32_t>& recnos) const;
    RangeItem itemAt(Part part, std::uint32_t recno) const;

    const Table* zhzl_ = nullptr;
    const CommunityList* communities_ = nullptr;
    const ResidentRanges* ranges_ = nullptr;
    int nameField_ = -1;
};

} // namespace tv
