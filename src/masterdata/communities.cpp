/*
 * Lists, searches and reads the rows of xq and turns them into a Community of plain texts and
 * back. Listings are record numbers in order of 小区号, which read() then resolves one at a time.
 * refusal() and row() are private and serve the NumberedRows base, a friend of this class.
 */
#include "communities.h"

#include "ui/rowwrites.h"

#include "store/database.h"
#include "store/keys.h"

namespace tv {

// The field positions are looked up once, through t_, so t_ must stay declared before them in the
// class.
Communities::Communities(Database& db)
    : NumberedRows(QStringLiteral("小区号已用到最大的99,不能再增加小区!")), db_(db), t_(db.table(QStringLiteral("xq"))),
      number_(t_.field(u"小区号")), name_(t_.field(u"小区名")), address_(t_.field(u"小区地址")),
      buildings_(t_.field(u"楼宇数量")), houses_(t_.field(u"房屋数量")), households_(t_.field(u"住户数量")),
      vacant_(t_.field(u"房屋空置数")), remark_(t_.field(u"备注"))
{
}

std::vector<std::uint32_t> Communities::all() const { return sortedRows(t_, {number_}); }

std::vector<std::uint32_t> Communities::search(const Conditions& c) const
{
    const std::vector<TextCondition> conditions{{number_, c.number}, {name_, c.name}, {address_, c.address}};
    return sortedRows(t_, {number_}, [&](const RecordView& r) { return allMatch(conditions, r); });
}

Community Communities::read(std::uint32_t recno) const
{
    const RecordView r = t_.at(recno);
    const auto counted = [&](int f) { return r.number(f).toString(); };
    // The values follow the order of the members of Community. A new member needs its place in
    // both.
    return {r.text(number_),  r.text(name_),        r.text(address_), counted(buildings_),
            counted(houses_), counted(households_), counted(vacant_), r.text(remark_)};
}

std::optional<std::uint32_t> Communities::find(const QString& number) const
{
    return t_.index({u"小区号"}).first({number.trimmed()});
}

std::optional<QString> Communities::nextNumber() const
{
    QStringList numbers;
    // The numbers are gathered from the whole table. With "07" as the greatest, the result is
    // "08".
    t_.scan([&](const RecordView& r) { numbers << r.text(number_); });
    return keys::nextNumber(numbers, 2);
}

// The first empty box wins, and blanks alone count as empty. The number is not checked here.
std::optional<Outcome> Communities::refusal(const Community& c) const
{
    if (c.name.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("小区名称不能为空! 请重新输入!"), NameBox);
    if (c.address.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("小区地址不能为空! 请重新输入!"), AddressBox);
    return std::nullopt;
}

Row Communities::row(const Community& c) const
{
    // Starting from a blank row gives the fields that Community does not hold a defined content.
    Row r = t_.blankRow();
    r[std::size_t(number_)] = c.number.trimmed();
    r[std::size_t(name_)] = c.name.trimmed();
    r[std::size_t(address_)] = c.address.trimmed();
    r[std::size_t(buildings_)] = typedNumber(c.buildings);
    r[std::size_t(houses_)] = typedNumber(c.houses);
    r[std::size_t(households_)] = typedNumber(c.households);
    r[std::size_t(vacant_)] = typedNumber(c.vacant);
    r[std::size_t(remark_)] = c.remark.trimmed();
    return r;
}

} // namespace tv
