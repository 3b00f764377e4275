#include "arrearslist.h"

#include "store/database.h"

#include <QHash>

namespace tv {

std::vector<ArrearsRow> arrearsList(Database& db, const RangeIndex& range, const OpenArrears& open,
                                    const RangeSelection& selection, const ItemFilter& item)
{
    QHash<QString, QString> communityNames;
    for (const RangeItem& c : range.communities())
        if (!communityNames.contains(c.value))   // the first row of a number, as a join finds it
            communityNames.insert(c.value, c.name);

    const Table& zhzl = range.residents();
    const int number = zhzl.field(u"住户编号"), name = zhzl.field(u"姓名"), phone = zhzl.field(u"联系电话"),
              community = zhzl.field(u"小区号"), building = zhzl.field(u"栋号"), unit = zhzl.field(u"单元"),
              room = zhzl.field(u"房号");
    const Table& sfd = db.table(QStringLiteral("sfd"));
    const int charge = sfd.field(u"交费名称"), remark = sfd.field(u"摘要");
    const ItemCondition condition(item);

    std::vector<ArrearsRow> out;
    QByteArray previous;
    bool first = true;
    for (std::uint32_t recno : range.inRange(selection, RangeIndex::Order::ByNumber)) {
        const RecordView r = zhzl.at(recno);
        const QByteArrayView key = r.key(number);
        if (!first && key == previous)
            continue;   // a second row with the same number: its bills are listed once
        first = false;
        previous = key.toByteArray();
        ArrearsRow head;
        head.resident = r.text(number);
        head.name = r.text(name);
        head.phone = r.text(phone);
        const auto found = communityNames.constFind(r.text(community));
        if (found != communityNames.cend())
            head.address = *found + r.text(building) + QStringLiteral("栋") + r.text(unit) + QStringLiteral("单元") +
                           r.text(room) + QStringLiteral("号");
        for (const OpenBill& b : open.of(key)) {
            if (!condition(b))
                continue;
            const RecordView bill = sfd.at(b.recno);
            ArrearsRow row = head;
            row.charge = bill.text(charge);
            row.due = b.due;
            row.remark = bill.text(remark);
            out.push_back(std::move(row));
        }
    }
    return out;
}

} // namespace tv
