/*
 * Reads the metered charge items of a community from sfxm through its 小区号 index. The search for
 * one meter filters that same list, so both agree on what counts as metered.
 */
#include "meteritems.h"

#include "store/database.h"

namespace tv {

std::vector<MeterItem> meteredItems(Database& db, const QString& community)
{
    const Table& sfxm = db.table(QStringLiteral("sfxm"));
    const int item = sfxm.field(u"项目编号"), kind = sfxm.field(u"收费类别"), meter = sfxm.field(u"仪表名称"),
              charge = sfxm.field(u"收费名称"), share = sfxm.field(u"分摊系数"), price = sfxm.field(u"金额单价"),
              capacity = sfxm.field(u"容量");
    std::vector<MeterItem> out;
    for (std::uint32_t recno : sfxm.index({u"小区号"}).find({community.trimmed()})) {
        const RecordView r = sfxm.at(recno);
        // Only the beginning is compared, so kinds with further text after it count too.
        if (!r.text(kind).startsWith(u"非固定类"))
            continue;
        // The order must follow the fields of MeterItem.
        out.push_back({r.text(item), community.trimmed(), r.text(meter), r.text(charge), r.number(share),
                       r.money(price), r.number(capacity)});
    }
    return out;
}

std::optional<MeterItem> meterItem(Database& db, const QString& community, const QString& meter)
{
    // The loop keeps the returned vector alive, so the match can be moved out of it.
    for (MeterItem& m : meteredItems(db, community))
        if (m.meter == meter.trimmed())
            return std::move(m);
    return std::nullopt;
}

QString noMeteredItemsMessage(const QString& community)
{
    return QStringLiteral("系统检测到") + community +
           QStringLiteral("号小区没有非固定类收费项目,请选择其它小区或为该小区添加收费项目后再执行此操作?");
}

} // namespace tv
