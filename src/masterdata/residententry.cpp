/*
 * Checks the entry form of a new resident and stores it as a row of zhzl. saveResident() calls
 * prepareResident(), which first runs checkEntry() on the form alone and then compares it with the
 * tables. The first failure ends the work and names the box concerned, except for a mismatch
 * between code and parts, which has its own outcome. A row is appended only after every check has
 * passed.
 */
#include "residententry.h"

#include "store/decimal.h"
#include "store/unitofwork.h"

namespace tv {

namespace {

constexpr int kRoomLength = 3;
constexpr int kResidentNumberLength = 9;

// The telephone box shows the hyphen after the area code; the stored value holds the digits.
QString telephoneDigits(const QString& shown) { return QString(shown).remove(QLatin1Char('-')).trimmed(); }

// Unreadable text becomes zero, which checkEntry() refuses, so this fallback is never stored.
Decimal areaOf(const ResidentEntryForm& f) { return Decimal::parseText(f.area).value_or(Decimal()); }

// The area box takes up to 9999.99; a value from elsewhere is held to the same.
bool areaFits(const ResidentEntryForm& f)
{
    const std::optional<Decimal> a = Decimal::parseText(f.area.trimmed());
    // Decimal(999999, 2) is 9999.99, which still passes, while 10000 does not.
    return a && *a > Decimal() && *a <= Decimal(999999, 2) && a->exactAt(2);
}

} // namespace

// The order of the tests decides which message appears when several boxes are wrong. One telephone
// number of either kind is enough. A room such as "12" is refused, but a longer one than three
// passes here.
std::optional<EntryRefusal> checkEntry(const ResidentEntryForm& f)
{
    const auto empty = [](const QString& s) { return s.trimmed().isEmpty(); };
    if (empty(f.community))
        return EntryRefusal{QStringLiteral("小区号不能为空!"), EntryBox::Community};
    if (empty(f.code))
        return EntryRefusal{QStringLiteral("住户编号有误,请重新输入!"), EntryBox::Code};
    if (empty(f.name))
        return EntryRefusal{QStringLiteral("住户姓名,请重新输入!"), EntryBox::Name};
    if (areaOf(f).isZero() || !areaFits(f))
        return EntryRefusal{QStringLiteral("建筑面积有误,请重新输入!"), EntryBox::Area};
    if (empty(f.telephone) && empty(f.mobile))
        return EntryRefusal{QStringLiteral("联系电话有误,至少输入一部电话!"), EntryBox::Telephone};
    if (empty(f.building))
        return EntryRefusal{QStringLiteral("住户栋号有误,请重新输入!"), EntryBox::Building};
    if (empty(f.unit))
        return EntryRefusal{QStringLiteral("住户单元号,请重新输入!"), EntryBox::Unit};
    if (empty(f.room))
        return EntryRefusal{QStringLiteral("住户房号有误,请重新输入!"), EntryBox::Room};
    if (f.room.trimmed().size() < kRoomLength)
        return EntryRefusal{QStringLiteral("房号格式不对,应为三位!"), EntryBox::Room};
    return std::nullopt;
}

// `row` is written only when the outcome is Saved; the earlier returns leave it as it was.
EntrySave prepareResident(Database& db, const ResidentEntryForm& f, Row& row)
{
    if (auto refusal = checkEntry(f))
        return {EntrySave::Refused, refusal};
    const QString code = f.code.trimmed();
    // Building "01", unit "02" and room "101" require the code "0102101". With community "03" the
    // resident number becomes "030102101", nine characters.
    if (f.building.trimmed() + f.unit.trimmed() + f.room.trimmed() != code)
        return {EntrySave::Mismatch, std::nullopt};
    const QString number = f.community.trimmed() + code;
    // With unit "2" and the code "012101" the comparison above succeeds, but the number has only
    // eight characters.
    if (number.size() != kResidentNumberLength) // a part typed short that the boxes did not pad
        return {EntrySave::Refused, EntryRefusal{QStringLiteral("住户编号有误,请重新输入!"), EntryBox::Code}};

    if (!db.table(QStringLiteral("xq")).index({u"小区号"}).contains({f.community.trimmed()}))
        return {EntrySave::Refused, EntryRefusal{QStringLiteral("小区号不存在,请重新输入!"), EntryBox::Community}};
    Table& zhzl = db.table(QStringLiteral("zhzl"));
    // The full number must be new, so the same code may occur again in another community.
    if (zhzl.index({u"住户编号"}).contains({number}))
        return {EntrySave::Refused, EntryRefusal{QStringLiteral("用户编号已存在,请重新输入！"), EntryBox::Code}};

    // Fields not set below keep their blank values.
    row = zhzl.blankRow();
    const auto put = [&](const char16_t* field, Value v) { row[zhzl.field(field)] = std::move(v); };
    put(u"住户编号", number);
    put(u"姓名", f.name.trimmed());
    put(u"建筑面积", areaOf(f));
    put(u"联系电话", telephoneDigits(f.telephone));
    put(u"手机", f.mobile.trimmed());
    put(u"小区号", f.community.trimmed());
    put(u"栋号", f.building.trimmed());
    put(u"单元", f.unit.trimmed());
    put(u"房号", f.room.trimmed());
    put(u"工作单位", f.employer.trimmed());
    return {EntrySave::Saved, std::nullopt};
}

EntrySave saveResident(Database& db, const ResidentEntryForm& f)
{
    Row row;
    const EntrySave checked = prepareResident(db, f, row);
    // Refused and Mismatch go back to the caller before a unit of work is opened.
    if (checked.outcome != EntrySave::Saved)
        return checked;
    UnitOfWork unit(db);
    unit.append(db.table(QStringLiteral("zhzl")), row);
    // Saved is returned only after the commit. A store error is not caught here and passes to the
    // caller.
    unit.commit();
    return checked;
}

} // namespace tv
