#pragma once
#include "store/decimal.h"
#include "store/money.h"

#include <QString>
#include <optional>
#include <vector>

namespace tv {
class Database;

// A metered charge item of a community (sfxm row whose 收费类别 begins with "非固定类"), as the
// meter reading screen uses it.
struct MeterItem {
    QString item;      // 项目编号
    QString community; // 小区号
    QString meter;     // 仪表名称
    QString charge;    // 收费名称
    Decimal share;     // 分摊系数
    Money price;       // 金额单价
    Decimal capacity;  // 容量
};

// The single entry of the meter list of a community without metered items.
inline const QString kNoMeters = QStringLiteral("该小区无仪表");

// The metered items of `community`, in the order in which sfxm stores them.
std::vector<MeterItem> meteredItems(Database& db, const QString& community);

// The first metered item of `community` whose meter name is `meter`.
std::optional<MeterItem> meterItem(Database& db, const QString& community, const QString& meter);

// The message shown when a community has no metered item.
QString noMeteredItemsMessage(const QString& community);

} // namespace tv
