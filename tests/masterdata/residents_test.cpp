// Residents: the checks in order, renumbering free and taken, add, delete, lists and search.
#include "support/officedata.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace Qt::StringLiterals;
using test::OfficeData;

namespace {

// Translates record numbers to resident numbers in the order given, so comparing the result tests
// sorting as well as membership.
QStringList numbers(const Residents& z, const std::vector<std::uint32_t>& rows)
{
    QStringList out;
    for (std::uint32_t r : rows)
        out << z.read(r).number;
    return out;
}

Resident panel(const QString& number, const QString& name = u"张三"_s) { return OfficeData::resident(number, name); }

} // namespace

TEST(Residents, PanelChecksComeInOrderWithTheirBox)
{
    // The first four cases spoil two fields and expect the message of the one checked earlier,
    // which fixes the order of the checks. A field holding just blanks counts as empty.
    const struct {
        void (*spoil)(Resident&);
        const char16_t* message;
        int box;
    } cases[] = {
        {[](Resident& r) {
             r.number = u" "_s;
             r.name.clear();
         },
         u"住户编号不能为空!", Residents::NumberBox},
        {[](Resident& r) {
             r.name = u"  "_s;
             r.community.clear();
         },
         u"姓名不能为空!", Residents::NameBox},
        {[](Resident& r) {
             r.community.clear();
             r.building.clear();
         },
         u"小区不能为空!", Residents::CommunityBox},
        {[](Resident& r) {
             r.building.clear();
             r.room.clear();
         },
         u"栋号不能为空!", Residents::BuildingBox},
        {[](Resident& r) { r.unit.clear(); }, u"单元号不能为空!", Residents::UnitBox},
        {[](Resident& r) { r.room = u" "_s; }, u"房号不能为空!", Residents::RoomBox},
        // never a number shorter than nine characters
        {[](Resident& r) { r.room = u"12"_s; }, u"房号格式不对,应为三位!", Residents::RoomBox},
    };
    for (const auto& c : cases) {
        OfficeData d;
        d.putResidents({OfficeData::resident(u"010101101"_s, u"甲"_s), OfficeData::resident(u"010101102"_s, u"乙"_s)});
        const QByteArray before = d.bytes(u"zhzl"_s);
        Residents z(d.db());
        // 010101103 is free, so a refusal cannot be due to a taken number and must come from the
        // spoiled field.
        Resident r = panel(u"010101103"_s);
        c.spoil(r);
        // Adding and changing share these checks, so both must refuse with the same message and
        // box. Both calls are made before the loop body runs.
        for (const Outcome& o : {z.add(r), z.change(u"010101101"_s, r)}) {
            EXPECT_TRUE(o.refused) << QString::fromUtf16(c.message).toStdString();
            EXPECT_EQ(o.message, QString::fromUtf16(c.message));
            EXPECT_EQ(o.box, c.box);
        }
        // Comparing the raw table shows that neither refused call wrote, even in a place no field
        // would show.
        EXPECT_EQ(d.bytes(u"zhzl"_s), before);
    }
}

TEST(Residents, RenumberingNeedsAFreeAddress)
{
    // The last case is about prefixes: 010110199 begins with the seven characters 0101101 of the
    // older row, yet it is another number and must count as free.
    const struct {
        const char16_t* to;
        bool saved;
    } cases[] = {
        {u"010101102", false}, // taken
        {u"010101103", true},  // free
        {u"010101101", true},  // unchanged: no address test
        {u"010110199", true},  // an older seven-character number "0101101" is not this one
    };
    for (const auto& c : cases) {
        OfficeData d;
        d.putResidents({OfficeData::resident(u"010101101"_s, u"甲"_s), OfficeData::resident(u"010101102"_s, u"乙"_s),
                        OfficeData::resident(u"0101101"_s, u"旧"_s)});
        const QByteArray before = d.bytes(u"zhzl"_s);
        Residents z(d.db());
        Resident r = panel(QString::fromUtf16(c.to), u"甲改"_s);
        r.phone = u"0571-1234567"_s;
        // The row is looked up by its old number, the first argument, while r carries the new one.
        // When both are 010101101 the row must not be taken for its own duplicate.
        const Outcome o = z.change(u"010101101"_s, r);
        EXPECT_EQ(o.refused, !c.saved) << QString::fromUtf16(c.to).toStdString();
        if (!c.saved) {
            EXPECT_EQ(o.message, u"住户地址已经存在,请重新输入!"_s);
            EXPECT_EQ(d.bytes(u"zhzl"_s), before);
            continue;
        }
        // The row is rewritten in place: the new number stands first, where the old one was, and
        // the other two keep their places.
        EXPECT_EQ(d.onDisk(u"zhzl"_s, u"住户编号"),
                  (QStringList{QString::fromUtf16(c.to), u"010101102"_s, u"0101101"_s}));
        // The room is what follows the first six characters, so 010101103 gives 103; the separate
        // room field has to follow the new number.
        EXPECT_EQ(d.onDisk(u"zhzl"_s, u"房号")[0], QString::fromUtf16(c.to).mid(6));
        EXPECT_EQ(d.onDisk(u"zhzl"_s, u"联系电话")[0], u"0571-1234567"_s); // as typed on this screen
    }
}

TEST(Residents, ChangeOfAVanishedRowEndsTheModeWithoutWriting)
{
    OfficeData d;
    d.putResidents({OfficeData::resident(u"010101101"_s, u"甲"_s)});
    const QByteArray before = d.bytes(u"zhzl"_s);
    const Outcome o = Residents(d.db()).change(u"020101101"_s, panel(u"020101101"_s));
    // Not refused, although nothing is saved: a refusal keeps the user in the mode to correct the
    // input, and with the row gone no correction would help.
    EXPECT_FALSE(o.refused);
    EXPECT_EQ(o.message, u"该记录没有找到!"_s);
    EXPECT_EQ(d.bytes(u"zhzl"_s), before);
}

TEST(Residents, AddRefusesAnExistingNumberAndStoresTheComposedOne)
{
    OfficeData d;
    d.putResidents({OfficeData::resident(u"010101101"_s, u"甲"_s)});
    Residents z(d.db());
    const Outcome dup = z.add(panel(u"010101101"_s));
    EXPECT_TRUE(dup.refused);
    EXPECT_EQ(dup.message, u"该住户已存在,请重新输入!"_s);
    EXPECT_EQ(dup.box, Residents::NumberBox);

    // The typed 0201 is not used; the number is composed from the padded parts, so 2, 1, 3 and 202
    // give 02, 01, 03 and 202, joined to 020103202. Name and employer carry blanks to be trimmed.
    Resident r{u"0201"_s, u" 李四 "_s, u"85.5"_s, {}, u"13800000000"_s, u"2"_s, u"1"_s, u"3"_s, u"202"_s, u" 某厂 "_s};
    const Outcome o = z.add(r);
    ASSERT_FALSE(o.refused) << o.message.toStdString();
    EXPECT_EQ(o.message, u"录入成功!"_s);
    ASSERT_TRUE(o.recno);
    // Reading the row back shows the stored form of the values and not the typed one, for instance
    // an area of 85.5 as 85.50.
    const Resident stored = z.read(*o.recno);
    EXPECT_EQ(stored.number, u"020103202"_s);
    EXPECT_EQ((QStringList{stored.community, stored.building, stored.unit, stored.room}),
              (QStringList{u"02"_s, u"01"_s, u"03"_s, u"202"_s}));
    EXPECT_EQ(stored.name, u"李四"_s);
    EXPECT_EQ(stored.area, u"85.50"_s);
    EXPECT_EQ(stored.employer, u"某厂"_s);
    EXPECT_EQ(d.onDisk(u"zhzl"_s, u"住户编号").last(), u"020103202"_s);
}

TEST(Residents, DeleteKeepsTheLastRow)
{
    OfficeData d;
    d.putResidents({OfficeData::resident(u"010101101"_s, u"甲"_s), OfficeData::resident(u"010101102"_s, u"乙"_s)});
    Residents z(d.db());
    // The unknown number is tried while two rows exist, so the rule about the last row cannot
    // interfere with the message.
    EXPECT_EQ(z.remove(u"010101109"_s).message, u"删除失败,没有找到该记录!"_s);
    EXPECT_EQ(z.remove(u"010101101"_s).message, u"该记录删除成功!"_s);
    EXPECT_EQ(d.onDisk(u"zhzl"_s, u"住户编号"), QStringList{u"010101102"_s});
    const QByteArray before = d.bytes(u"zhzl"_s);
    // One row is left now. The number exists, but removing it would empty the table, so the call
    // is refused and nothing is written.
    const Outcome last = z.remove(u"010101102"_s);
    EXPECT_TRUE(last.refused);
    EXPECT_EQ(last.message, u"不能删除,最少必须有一条记录!"_s);
    EXPECT_EQ(d.bytes(u"zhzl"_s), before);
}

TEST(Residents, ListsAndSearches)
{
    OfficeData d;
    // Stored out of order, so the ascending results show sorting by number. The telephones come
    // with a hyphen, without one and empty, and one employer is empty, for the conditions below.
    d.putResidents({
        OfficeData::resident(u"020101101"_s, u"王五"_s, u"05711234567"_s, u"某厂"_s),
        OfficeData::resident(u"010102101"_s, u"张三"_s, u"0571-1234567"_s, u""_s),
        OfficeData::resident(u"010101101"_s, u"张三丰"_s, u""_s, u"某公司"_s),
        OfficeData::resident(u"010101102"_s, u"李\"四\""_s, u"0571-7654321"_s, u"某厂"_s),
    });
    Residents z(d.db());
    EXPECT_EQ(numbers(z, z.all()), (QStringList{u"010101101"_s, u"010101102"_s, u"010102101"_s, u"020101101"_s}));
    EXPECT_EQ(numbers(z, z.ofCommunity(u"02"_s)), QStringList{u"020101101"_s});

    // search takes the community by pointer, where null means all of them, so the cases need a
    // named string to point to.
    const QString one = u"01"_s;
    // The conditions are number, name, telephone and employer, and an empty one does not filter.
    // The number is matched from its start: 0101 must not find 020101101, which contains it
    // further on. The telephone 0571-123 is compared as 0571123, with which 05711234567 begins. A
    // quote in a name is an ordinary character.
    const struct {
        Residents::Conditions c;
        const QString* community;
        QStringList found;
    } cases[] = {
        {{}, nullptr, {u"010101101"_s, u"010101102"_s, u"010102101"_s, u"020101101"_s}},
        {{}, &one, {u"010101101"_s, u"010101102"_s, u"010102101"_s}},
        {{u"0101"_s, {}, {}, {}}, nullptr, {u"010101101"_s, u"010101102"_s, u"010102101"_s}},
        {{{}, u"张三"_s, {}, {}}, nullptr, {u"010101101"_s, u"010102101"_s}},
        {{{}, u"李\"四"_s, {}, {}}, nullptr, {u"010101102"_s}},
        // digits only: found whether stored with the hyphen or without; an empty one matches any
        {{{}, {}, u"0571-123"_s, {}}, nullptr, {u"010101101"_s, u"010102101"_s, u"020101101"_s}},
        {{{}, {}, u"057112"_s, {}}, &one, {u"010101101"_s, u"010102101"_s}},
        // a resident with no employer matches every employer condition
        {{{}, {}, {}, u"某厂"_s}, nullptr, {u"010101102"_s, u"010102101"_s, u"020101101"_s}},
        {{{}, u"赵"_s, {}, {}}, nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers(z, z.search(c.c, c.community)), c.found)
            << c.c.number.toStdString() << "|" << c.c.name.toStdString() << "|" << c.c.phone.toStdString() << "|"
            << c.c.employer.toStdString();
}
