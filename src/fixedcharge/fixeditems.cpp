#include "fixeditems.h"

#include "store/database.h"

#include <algorithm>

namespace tv::fixedcharge {

std::vector<FixedItemInfo> fixedItems(Database& db, const std::optional<QString>& community, ItemOrder order)
{
    const Table& t = db.table(QStringLiteral("sfxm"));
    const int kind = t.field(u"收费类别"), place = t.field(u"小区号");
    std::vector<FixedItemInfo> out;
    t.scan([&](const RecordView& r) {
        if (r.text(kind) != QStringLiteral("固定类") || (community && r.text(place) != community->trimmed()))
            return;
        out.push_back({r.text(t.field(u"项目编号")), r.text(place), r.text(t.field(u"收费名称")), r.text(t.field(u"收费周期")),
                       r.text(t.field(u"使用公式")), r.text(t.field(u"其它说明")), r.money(t.field(u"金额单价"))});
    });
    std::stable_sort(out.begin(), out.end(), [order](const FixedItemInfo& a, const FixedItemInfo& b) {
        return order == ItemOrder::ByName ? a.name < b.name : a.number < b.number;
    });
    return out;
}

} // namespace tv::fixedcharge
