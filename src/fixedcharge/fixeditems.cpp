/*
 * Reads the fixed-class rows of sfxm in name or number order and decodes them into FixedItemInfo
 * values for the screens.
 */
#include "fixeditems.h"

#include "store/database.h"
#include "store/textcodec.h"
#include "ui/rowselection.h"

namespace tv::fixedcharge {

std::vector<FixedItemInfo> fixedItems(Database& db, const std::optional<QString>& community, ItemOrder order)
{
    const Table& t = db.table(QStringLiteral("sfxm"));
    const int kind = t.field(u"收费类别"), place = t.field(u"小区号"), number = t.field(u"项目编号"),
              name = t.field(u"收费名称");
    const QByteArray fixedKind = gbk::encode(QStringLiteral("固定类")).value();
    // An absent community lists every community's items; a community that is given but blank still
    // filters, on an empty key.
    const QByteArray wanted = community ? community->trimmed().toLatin1() : QByteArray();
    // In the stored bytes' order (GBK: the names by their pinyin), equal keys in table order.
    const std::vector<std::uint32_t> rows =
        sortedRows(t, {order == ItemOrder::ByName ? name : number}, [&](const RecordView& r) {
            // Both sides are compared as encoded bytes, prepared once before the scan, so text is
            // decoded only for the rows that are kept.
            return r.key(kind) == fixedKind && (!community || r.key(place) == wanted);
        });
    std::vector<FixedItemInfo> out;
    out.reserve(rows.size());
    for (const std::uint32_t recno : rows) {
        const RecordView r = t.at(recno);
        out.push_back({r.text(number), r.text(place), r.text(name), r.text(t.field(u"收费周期")),
                       r.text(t.field(u"使用公式")), r.text(t.field(u"其它说明")), r.money(t.field(u"金额单价"))});
    }
    return out;
}

} // namespace tv::fixedcharge
