#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tv {

class Database;
class Table;

// One row of a range list: a community, a building, a unit or a room.
struct RangeItem {
    QString value;               // trimmed stored value: 小区号, 栋号, 单元 or 房号
    QString name;                // 小区名 of a community, 姓名 of a room's resident, else empty
    std::uint32_t recno = 0;     // a zhzl row holding the value (rooms: the row of the room's resident)
    bool operator==(const RangeItem&) const = default;
};

// What the four levels of a range choice hold; nothing at a level means its "all" entry.
struct RangeSelection {
    std::optional<QString> community = {}, building = {}, unit = {}, room = {};
};

// The communities and residents as the cascading range choice narrows them: built once when a
// screen opens (or becomes active again), then every narrowing is a binary search over the
// residents sorted by community, building, unit and room. Values are compared trimmed and
// exactly, on their stored bytes.
class RangeIndex {
public:
    enum class Rooms { PerResident, Distinct };
    enum class Order { Stored, ByNumber };

    // Reads xq and zhzl of `db`.
    explicit RangeIndex(Database& db);

    // All communities ordered by 小区号.
    const std::vector<RangeItem>& communities() const { return communities_; }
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

    std::size_t residentCount() const { return order_.size(); }
    const Table& residents() const { return *zhzl_; }

private:
    enum Part { Community, Building, Unit, Room, PartCount };
    const char* keyOf(std::size_t entry) const { return keys_.data() + entry * stride_; }
    // The part's key bytes for a value; nothing when no stored value can equal it.
    std::optional<QByteArray> partKey(Part part, const QString& value) const;
    // The keys of the first parts, in order.
    std::optional<QByteArray> prefixOf(std::initializer_list<const QString*> values) const;
    // The span of order_ whose keys begin with `prefix`.
    std::pair<std::size_t, std::size_t> span(const QByteArray& prefix) const;
    std::vector<RangeItem> distinct(Part part, std::size_t from, std::size_t to) const;
    std::vector<RangeItem> distinctOverAll(Part part) const;
    RangeItem itemAt(Part part, std::uint32_t recno) const;

    const Table* zhzl_ = nullptr;
    int field_[PartCount]{};
    int width_[PartCount]{};
    int offset_[PartCount]{};
    int stride_ = 0;
    int nameField_ = -1;
    std::vector<char> keys_;              // per live row: the four trimmed parts, NUL-padded
    std::vector<std::uint32_t> recnos_;   // per live row: its record number
    std::vector<std::uint32_t> order_;    // live rows sorted by their keys, then table order
    std::vector<RangeItem> communities_;
};

} // namespace tv
