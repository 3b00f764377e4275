#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {
class Database;
class Table;

// The order in which smart fill walks through the residents of every community: by 单元, then
// 栋号, then 房号; residents equal in all three follow 住户编号. Descending is the exact reverse.
class ResidentOrder {
public:
    explicit ResidentOrder(Database& db);
    // The resident after `resident` (exact match of 住户编号), or nothing when it is the last one
    // or not in the order.
    std::optional<QString> after(const QString& resident, bool descending) const;

private:
    const Table& t_;
    std::vector<std::uint32_t> order_;    // record numbers, ascending
    std::vector<std::uint32_t> position_; // per record number: its place in order_
};

} // namespace tv
