#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace tv {

class Database;

// One row of the item box: 项目编号 and 收费名称.
struct ItemChoice {
    QString number;
    QString name;
    bool fixed = false; // 收费类别 "固定类"
    bool operator==(const ItemChoice&) const = default;
};

// The items of one community (sfxm rows of that 小区号) by 收费名称; with no community the items
// of every community, each distinct number and name once, by name.
std::vector<ItemChoice> itemChoices(Database& db, const std::optional<QString>& community);

// The item of sfxm with this number (its first row), if any.
std::optional<ItemChoice> itemByNumber(Database& db, const QString& number);

} // namespace tv
