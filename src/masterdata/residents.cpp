/*
 * Reads, searches and changes residents in zhzl, and keeps their row numbers sorted by resident
 * number. Lists come out in that order, either from the kept order or by sorting the rows that
 * match. Writes go through refusal() first, then a test for duplicates, then row(), which builds
 * the stored form. The stored number is composed from the address, so changing an address
 * renumbers the resident.
 */
#include "residents.h"

#include "ui/rowremoval.h"
#include "ui/rowwrites.h"

#include "store/database.h"
#include "store/keys.h"

#include <algorithm>
#include <cstring>

namespace tv {

void ResidentNumbers::build(const Table& t)
{
    t_ = &t;
    number_ = t.field(u"住户编号");
    order_ = sortedRows(t, {number_});
}

// Finds a row's place by number, then by record number among equal numbers. With rows 4 and 9
// under one number, row 7 belongs before 9. The raw fields have one width, so comparing the key's
// length in bytes is enough.
std::vector<std::uint32_t>::iterator ResidentNumbers::position(const RecordView& r)
{
    const QByteArrayView key = r.raw(number_);
    return std::lower_bound(order_.begin(), order_.end(), r.recno(), [&](std::uint32_t e, std::uint32_t recno) {
        const int c = std::memcmp(t_->at(e).raw(number_).data(), key.data(), std::size_t(key.size()));
        return c < 0 || (c == 0 && e < recno);
    });
}

// The record must still show the number it was sorted under; with a changed number the search ends
// elsewhere and the old entry stays. A row that is not listed is ignored.
void ResidentNumbers::take(const RecordView& r)
{
    const auto at = position(r);
    if (at != order_.end() && *at == r.recno())
        order_.erase(at);
}

// Expects the record with its new number and not yet listed, since a second entry for the same row
// would not be noticed.
void ResidentNumbers::put(const RecordView& r) { order_.insert(position(r), r.recno()); }

Residents::Residents(Database& db)
    : db_(db), t_(db.table(QStringLiteral("zhzl"))), number_(t_.field(u"住户编号")), name_(t_.field(u"姓名")),
      area_(t_.field(u"建筑面积")), phone_(t_.field(u"联系电话")), mobile_(t_.field(u"手机")),
      community_(t_.field(u"小区号")), building_(t_.field(u"栋号")), unit_(t_.field(u"单元")), room_(t_.field(u"房号")),
      employer_(t_.field(u"工作单位"))
{
}

// Uses the kept order, so the full list needs no sorting.
std::vector<std::uint32_t> Residents::all() const { return t_.kept<ResidentNumbers>().order(); }

std::vector<std::uint32_t> Residents::ofCommunity(const QString& community) const
{
    // The community is trimmed but not padded, so it is to be given in the two-digit form that
    // row() stores.
    const QByteArray key = community.trimmed().toLatin1();
    return sortedRows(t_, {number_}, [&](const RecordView& r) { return r.is(community_, key); });
}

std::vector<std::uint32_t> Residents::search(const Conditions& c, const QString* community) const
{
    std::vector<TextCondition> conditions{{number_, c.number},
                                          {name_, c.name},
                                          {phone_, c.phone, TextCondition::Compare::Digits},
                                          {employer_, c.employer}};
    // A null community searches all of them.
    if (community)
        conditions.emplace_back(community_, *community);
    return sortedRows(t_, {number_}, [&](const RecordView& r) { return allMatch(conditions, r); });
}

Resident Residents::read(std::uint32_t recno) const
{
    const RecordView r = t_.at(recno);
    return {r.text(number_), r.text(name_),      r.number(area_).toString(), r.text(phone_),
            r.text(mobile_), r.text(community_), r.text(building_),          r.text(unit_),
            r.text(room_),   r.text(employer_)};
}

std::optional<std::uint32_t> Residents::find(const QString& number) const
{
    return t_.index({u"住户编号"}).first({number.trimmed()});
}

// Community "1", building "3", unit "2" and room "501" give "010302501". The room is not padded,
// so the nine characters depend on refusal() having demanded three for it. The number typed in the
// form plays no part.
QString Residents::composedNumber(const Resident& r)
{
    return keys::padded(r.community.trimmed(), 2) + keys::padded(r.building.trimmed(), 2) +
           keys::padded(r.unit.trimmed(), 2) + r.room.trimmed();
}

// The first failure in the table's order decides the message and the box. The entries refer to the
// caller's strings without copying them, which holds for the length of this call. The typed number
// just has to be filled in; it is not compared with the address.
std::optional<Outcome> Residents::refusal(const Resident& r) const
{
    const struct {
        const QString& value;
        const char16_t* message;
        Box box;
    } required[] = {
        {r.number, u"住户编号不能为空!", NumberBox},   {r.name, u"姓名不能为空!", NameBox},
        {r.community, u"小区不能为空!", CommunityBox}, {r.building, u"栋号不能为空!", BuildingBox},
        {r.unit, u"单元号不能为空!", UnitBox},         {r.room, u"房号不能为空!", RoomBox},
    };
    for (const auto& q : required)
        if (q.value.trimmed().isEmpty())
            return Outcome::refuse(QString::fromUtf16(q.message), q.box);
    // A shorter number would be missed by the pickers and misread by every key built on it.
    if (r.room.trimmed().size() != 3)
        return Outcome::refuse(QStringLiteral("房号格式不对,应为三位!"), RoomBox);
    return std::nullopt;
}

// Starts from a blank row, so fields not set here keep their blank value. The address parts are
// padded as in composedNumber(), which keeps them in agreement with the number.
Row Residents::row(const Resident& r) const
{
    Row out = t_.blankRow();
    out[std::size_t(number_)] = composedNumber(r);
    out[std::size_t(name_)] = r.name.trimmed();
    out[std::size_t(area_)] = typedNumber(r.area);
    out[std::size_t(phone_)] = r.phone.trimmed();
    out[std::size_t(mobile_)] = r.mobile.trimmed();
    out[std::size_t(community_)] = keys::padded(r.community.trimmed(), 2);
    out[std::size_t(building_)] = keys::padded(r.building.trimmed(), 2);
    out[std::size_t(unit_)] = keys::padded(r.unit.trimmed(), 2);
    out[std::size_t(room_)] = r.room.trimmed();
    out[std::size_t(employer_)] = r.employer.trimmed();
    return out;
}

Outcome Residents::change(const QString& oldNumber, const Resident& r)
{
    if (auto refused = refusal(r))
        return *refused;
    const QString old = oldNumber.trimmed();
    const QString renumbered = composedNumber(r);
    const auto recno = find(old);
    // An unchanged number skips the search, as its holder is the resident itself. Otherwise a
    // different row with the new number refuses the change; if the old resident was not found,
    // every holder counts as different.
    if (renumbered != old) {
        for (std::uint32_t other : t_.index({u"住户编号"}).find({renumbered}))
            if (other != recno)
                return Outcome::refuse(QStringLiteral("住户地址已经存在,请重新输入!"), RoomBox);
    }
    return overwriteRow(db_, t_, recno, row(r));
}

Outcome Residents::add(const Resident& r)
{
    // The form is checked before the number is composed, because a room of the wrong length would
    // give a number that matches no stored one.
    if (auto refused = refusal(r))
        return *refused;
    if (find(composedNumber(r)))
        return Outcome::refuse(QStringLiteral("该住户已存在,请重新输入!"), NumberBox);
    return appendRow(db_, t_, row(r));
}

// An unknown number reaches the removal as an empty row number.
Outcome Residents::remove(const QString& number) { return removeKeepingOne(db_, t_, find(number)); }

} // namespace tv
