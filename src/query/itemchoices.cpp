/*
 * Turns rows of the sfxm table into ItemChoice values, either as a sorted list or as the first row
 * with a given number.
 */
#include "itemchoices.h"

#include "store/database.h"
#include "ui/rowselection.h"

#include <algorithm>

namespace tv {

namespace {

ItemChoice choiceAt(const Table& sfxm, const RecordView& r)
{
    // The comparison is exact, so any other 收费类别 text gives false.
    return {r.text(sfxm.field(u"项目编号")), r.text(sfxm.field(u"收费名称")),
            r.text(sfxm.field(u"收费类别")) == QStringLiteral("固定类")};
}

} // namespace

std::vector<ItemChoice> itemChoices(Database& db, const std::optional<QString>& community)
{
    const Table& sfxm = db.table(QStringLiteral("sfxm"));
    const int of = sfxm.field(u"小区号");
    const QByteArray wanted = community ? community->trimmed().toLatin1() : QByteArray();
    // By the stored bytes of the name (then of the number), as the table orders them.
    std::vector<ItemChoice> out;
    for (const std::uint32_t recno : sortedRows(sfxm, {sfxm.field(u"收费名称"), sfxm.field(u"项目编号")},
                                                [&](const RecordView& r) { return !community || r.key(of) == wanted; }))
        out.push_back(choiceAt(sfxm, sfxm.at(recno)));
    // Sorting by name and then number has put equal pairs side by side, which std::unique needs.
    // An item "0001 水费" held by three communities appears once, with the first row's fixed flag,
    // while "0001 水费" and "0002 水费" both stay.
    if (!community)
        out.erase(std::unique(out.begin(), out.end(),
                              [](const ItemChoice& a, const ItemChoice& b) {
                                  return a.number == b.number && a.name == b.name;
                              }),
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
