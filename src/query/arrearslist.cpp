/*
 * Builds the arrears lists and turns them into sheets for export. One walk over the residents in
 * range does the shared work: it skips repeated numbers, composes the address, picks the open
 * bills that meet the item condition and passes both to a callback. The detailed list makes a row
 * of each bill, the household list folds a resident's bills into one row. The sheet functions take
 * over finished rows and supply their cells one row at a time on request.
 */
#include "arrearslist.h"

#include "store/database.h"

#include <QHash>
#include <memory>

namespace tv {

namespace {

// Calls `each` for every resident in range, by 住户编号, with the resident's line (number,
// name, phones, address) and its open bills meeting the item condition (possibly none). A
// resident whose community no longer exists has an empty address; a second row with the same
// number is passed over, so that its bills are counted once.
template <typename Each>
void eachResident(Database& db, const RangeIndex& range, const OpenArrears& open, const RangeSelection& selection,
                  const ItemFilter& item, Each each)
{
    QHash<QString, QString> communityNames;
    for (const RangeItem& c : range.communities())
        if (!communityNames.contains(c.value)) // the first row of a number, as a join finds it
            communityNames.insert(c.value, c.name);

    // The field positions are looked up once here, not again for each resident.
    const Table& zhzl = range.residents();
    const int number = zhzl.field(u"住户编号"), name = zhzl.field(u"姓名"), phone = zhzl.field(u"联系电话"),
              mobile = zhzl.field(u"手机"), community = zhzl.field(u"小区号"), building = zhzl.field(u"栋号"),
              unit = zhzl.field(u"单元"), room = zhzl.field(u"房号");
    const ItemCondition condition(item);

    // `first` is needed because `previous` starts out empty: without it a first resident with a
    // blank number would pass for a repeat and be dropped.
    QByteArray previous;
    bool first = true;
    std::vector<const OpenBill*> bills;
    // The order by number matters twice: it is the order of the finished lists, and it puts rows
    // with the same number next to each other, so that comparing with the previous one is enough
    // to find repeats.
    for (std::uint32_t recno : range.inRange(selection, RangeIndex::Order::ByNumber)) {
        const RecordView r = zhzl.at(recno);
        const QByteArrayView key = r.key(number);
        if (!first && key == previous)
            continue;
        first = false;
        // Only a row that is kept sets `previous`, so three rows of one number still give one
        // resident, the first.
        previous = key.toByteArray();
        HouseholdArrearsRow head;
        head.resident = r.text(number);
        head.name = r.text(name);
        head.phone = r.text(phone);
        head.mobile = r.text(mobile);
        // The text form of the number is the key on both sides, as `communityNames` was filled
        // from the range's own values.
        const auto found = communityNames.constFind(r.text(community));
        const QString communityName = found != communityNames.cend() ? *found : QString();
        // Filled even without a known community, then without the name in front; `address` below
        // is left empty in that case.
        head.building = communityName + r.text(building) + QStringLiteral("栋");
        // Building 3, unit 2, room 501 of 东苑 becomes 东苑3栋2单元501号.
        if (found != communityNames.cend())
            head.address = communityName + r.text(building) + QStringLiteral("栋") + r.text(unit) +
                           QStringLiteral("单元") + r.text(room) + QStringLiteral("号");
        // One vector serves all residents, so a callback has to finish with `bills` before it
        // returns. Its pointers lead to the bills held by `open`, not to copies.
        bills.clear();
        for (const OpenBill& b : open.of(key))
            if (condition(b))
                bills.push_back(&b);
        each(head, bills);
    }
}

} // namespace

std::vector<ArrearsRow> arrearsList(Database& db, const RangeIndex& range, const OpenArrears& open,
                                    const RangeSelection& selection, const ItemFilter& item)
{
    // An open bill carries its amount and record number; the item's name and the remark are read
    // from the bill's row in sfd.
    const Table& sfd = db.table(QStringLiteral("sfd"));
    const int charge = sfd.field(u"交费名称"), remark = sfd.field(u"摘要");
    std::vector<ArrearsRow> out;
    eachResident(db, range, open, selection, item,
                 [&](const HouseholdArrearsRow& head, const std::vector<const OpenBill*>& bills) {
                     // A resident without matching bills adds no row here.
                     for (const OpenBill* b : bills) {
                         const RecordView bill = sfd.at(b->recno);
                         out.push_back({head.resident, head.name, bill.text(charge), b->due, bill.text(remark),
                                        head.address, head.phone});
                     }
                 });
    return out;
}

std::vector<HouseholdArrearsRow> householdArrears(Database& db, const RangeIndex& range, const OpenArrears& open,
                                                  const RangeSelection& selection, const ItemFilter& item,
                                                  Households who)
{
    std::vector<HouseholdArrearsRow> out;
    // The lambda takes `head` by value, as it completes it with the count and the sum and then
    // moves it into the list.
    eachResident(db, range, open, selection, item,
                 [&](HouseholdArrearsRow head, const std::vector<const OpenBill*>& bills) {
                     // For `Households::All` a resident without bills goes on and gets a line with
                     // zero bills.
                     if (bills.empty() && who == Households::Owing)
                         return;
                     head.bills = int(bills.size());
                     // Two bills of 120.00 and 80.50 make a line with 2 bills and 200.50 due.
                     for (const OpenBill* b : bills)
                         head.due += b->due;
                     out.push_back(std::move(head));
                 });
    return out;
}

Sheet arrearsSheet(const QString& title, std::vector<ArrearsRow> rows)
{
    using K = SheetColumn::Kind;
    // The rows are shared because the sheet's row function may be copied: the copies then refer to
    // one list, which lives as long as the last of them.
    const auto shared = std::make_shared<const std::vector<ArrearsRow>>(std::move(rows));
    return {title,
            {{QStringLiteral("住户编号"), K::Code},
             {QStringLiteral("姓名"), K::Text},
             {QStringLiteral("欠费名称"), K::Text},
             {QStringLiteral("欠费金额"), K::Amount},
             {QStringLiteral("摘要"), K::Text},
             {QStringLiteral("住址"), K::Text},
             {QStringLiteral("联系电话"), K::Code}},
            shared->size(),
            [shared](std::size_t i, std::vector<SheetCell>& cells) {
                const ArrearsRow& r = (*shared)[i];
                // The cells have to stand in the order of the columns above, as nothing else ties
                // a value to its heading.
                cells = {r.resident, r.name, r.charge, r.due, r.remark, r.address, r.phone};
            }};
}

Sheet householdSheet(const QString& title, std::vector<HouseholdArrearsRow> rows)
{
    using K = SheetColumn::Kind;
    // Held in shared ownership as in `arrearsSheet`, so the sheet does not depend on the caller's
    // list.
    const auto shared = std::make_shared<const std::vector<HouseholdArrearsRow>>(std::move(rows));
    return {title,
            {{QStringLiteral("住户编号"), K::Code},
             {QStringLiteral("姓名"), K::Text},
             {QStringLiteral("住址"), K::Text},
             {QStringLiteral("手机"), K::Code},
             {QStringLiteral("联系电话"), K::Code},
             {QStringLiteral("欠费笔数"), K::Number},
             {QStringLiteral("欠费金额"), K::Amount}},
            shared->size(),
            [shared](std::size_t i, std::vector<SheetCell>& cells) {
                const HouseholdArrearsRow& r = (*shared)[i];
                // The count is wrapped as a Decimal to fill its number column; the other cells are
                // texts and the amount.
                cells = {r.resident, r.name, r.address, r.mobile, r.phone, Decimal::integer(r.bills), r.due};
            }};
}

} // namespace tv
