#pragma once
#include "store/money.h"

#include <QString>
#include <optional>
#include <vector>

namespace tv {
class Database;
}

namespace tv::fixedcharge {

// A fixed item (sfxm row of 收费类别 "固定类") as the fixed-charge screens show it.
struct FixedItemInfo {
    QString number, community, name, cycle, formula, notes;
    Money price;
};
enum class ItemOrder { ByName, ByNumber };
// The fixed items of one community, or of every community when none is given.
std::vector<FixedItemInfo> fixedItems(Database& db, const std::optional<QString>& community, ItemOrder order);

} // namespace tv::fixedcharge
