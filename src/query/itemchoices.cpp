#include "itemchoices.h"

#include "store/database.h"
#include "store/textcodec.h"

#include <algorithm>

namespace tv {

namespace {

ItemChoice choiceAt(const Table& sfxm, const RecordView& r)
{
    return {r.text(sfxm.field(u"项目编号")), r.text(sfxm.field(u"收费名称")),
            r.text(sfxm.field(u"收费类别")) == QStringLiteral("固定类")};
}

} // namespace

std::vector<ItemChoice> itemChoices(Database& db, const std::optional<QString>& community)
{
    const Table& sfxm = db.table(QStringLiteral("sfxm"));
    const int of = sfxm.field(u"小区号");
    std::vector<ItemChoice> out;
    sfxm.scan([&](const RecordView& r) {
        if (!community || r.text(of) == community->trimmed())
            out.push_back(choiceAt(sfxm, r));
    });
    // By the stored bytes of the name, as the table orders it.
    const auto key = [](const ItemChoice& c) { return gbk::encode(c.name).value_or(c.name.toUtf8()); };
    const auto byName = [&](const ItemChoice& a, const ItemChoice& b) {
        return a.name != b.name ? key(a) < key(b) : a.number < b.number;
    };
    std::stable_sort(out.begin(), out.end(), byName);
    if (!community)
        out.erase(std::unique(out.begin(), out.end(),
                              [](const ItemChoice& a, const ItemChoice& b) { return a.number == b.number && a.name == b.name; }),
                  out.end());
    return out;
}

std::optional<ItemChoice> itemByNumber(Database& db, const QString& number)
{
    const Table& sfxm = db.table(QStringLiteral("sfxm"));
    const std::optional<std::uint32_t> row = sfxm.index({u"项目编号"}).first({number.trimmed()});
    if (!row)
        return std::nullopt;
    return choiceAt(sfxm, sfxm.at(*row));
}

} // namespace tv
