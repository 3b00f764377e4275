// Communities: numbering, the panel's checks, change, delete with the last row kept, search.
#include "support/officedata.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace Qt::StringLiterals;

namespace {

// The five fields after the address, buildings to remark, stay empty; a test that needs them
// writes the row out itself.
Community named(const QString& number, const QString& name = u"小区"_s, const QString& address = u"地址"_s)
{
    return {number, name, address, {}, {}, {}, {}, {}};
}

// Keeps the order given, which lets a case store 05 before 01.
std::vector<Community> numbered(const QStringList& numbers)
{
    std::vector<Community> out;
    for (const QString& n : numbers)
        out.push_back(named(n));
    return out;
}

} // namespace

// The greatest number counts, not the last row or the number of rows: {05, 01} gives 06, and the
// three rows 01, 02, 05 give 06 and not 04. After 99 there is no next number, because a number has
// two digits.
TEST(Communities, NewNumberIsGreatestPlusOneAndNeverCut)
{
    const struct {
        QStringList existing;
        std::optional<QString> next;
    } cases[] = {
        {{}, u"01"_s},
        {{u"01"_s}, u"02"_s},
        {{u"09"_s}, u"10"_s},
        {{u"01"_s, u"02"_s, u"05"_s}, u"06"_s}, // gaps stay
        {{u"05"_s, u"01"_s}, u"06"_s},
        {{u"98"_s}, u"99"_s},
        {{u"01"_s, u"99"_s}, std::nullopt}, // "100" would not fit
    };
    for (const auto& c : cases) {
        test::OfficeData d;
        d.putCommunities(numbered(c.existing));
        EXPECT_EQ(Communities(d.db()).nextNumber(), c.next) << c.existing.join(u',').toStdString();
    }
}

// add writes the new number back into the Community it is given. The number is worked out from the
// rows present and not remembered: once 06 is gone the greatest is 05 again, so 06 is handed out a
// second time.
TEST(Communities, AddAfterTheGreatestWasDeletedGivesItsNumberAgain)
{
    test::OfficeData d;
    d.putCommunities(numbered({u"01"_s, u"02"_s, u"05"_s}));
    Communities xq(d.db());
    Community c = named({}, u"新小区"_s);
    ASSERT_EQ(xq.add(c).message, u"录入成功!"_s);
    EXPECT_EQ(c.number, u"06"_s);
    ASSERT_EQ(xq.remove(u"06"_s).message, u"该记录删除成功!"_s);
    Community again = named({}, u"再来"_s);
    xq.add(again);
    EXPECT_EQ(again.number, u"06"_s);
    EXPECT_EQ(d.onDisk(u"xq"_s, u"小区号"), (QStringList{u"01"_s, u"02"_s, u"05"_s, u"06"_s}));
}

TEST(Communities, AddPast99IsRefusedAndWritesNothing)
{
    test::OfficeData d;
    d.putCommunities(numbered({u"99"_s}));
    // Raw bytes catch more than a comparison of rows would: an appended row, a deletion mark or a
    // changed header all show.
    const QByteArray before = d.bytes(u"xq"_s);
    Community c = named({});
    const Outcome o = Communities(d.db()).add(c);
    EXPECT_TRUE(o.refused);
    EXPECT_FALSE(o.message.isEmpty());
    EXPECT_EQ(d.bytes(u"xq"_s), before);
}

// Blanks count as empty, and the name is tested before the address: with both blank, the name's
// message and box come back. add and change go through the same cases, so both have to check
// before they write.
TEST(Communities, PanelChecksComeInOrderWithTheirBox)
{
    const struct {
        const char16_t* name;
        const char16_t* address;
        const char16_t* message;
        int box;
    } cases[] = {
        {u"  ", u"", u"小区名称不能为空! 请重新输入!", Communities::NameBox},
        {u"", u"某路1号", u"小区名称不能为空! 请重新输入!", Communities::NameBox},
        {u"阳光", u" ", u"小区地址不能为空! 请重新输入!", Communities::AddressBox},
    };
    for (const auto& c : cases) {
        test::OfficeData d;
        d.putCommunities(numbered({u"01"_s}));
        const QByteArray before = d.bytes(u"xq"_s);
        Communities xq(d.db());
        Community add = named({}, QString::fromUtf16(c.name), QString::fromUtf16(c.address));
        for (const Outcome& o :
             {xq.add(add), xq.change(named(u"01"_s, QString::fromUtf16(c.name), QString::fromUtf16(c.address)))}) {
            EXPECT_TRUE(o.refused);
            EXPECT_EQ(o.message, QString::fromUtf16(c.message));
            EXPECT_EQ(o.box, c.box);
        }
        EXPECT_EQ(d.bytes(u"xq"_s), before);
    }
}

// The number is trimmed before the lookup, so " 02 " finds row 02. The texts lose their outer
// blanks, and an empty count is stored as "0". read takes a row index counted from 0, so read(1)
// is the second row.
TEST(Communities, ChangeOverwritesTheRowWithTheNumberTrimmed)
{
    test::OfficeData d;
    d.putCommunities({named(u"01"_s, u"甲"_s), named(u"02"_s, u"乙"_s)});
    Communities xq(d.db());
    const Outcome o =
        xq.change({u" 02 "_s, u"  阳光花园 "_s, u"幸福路8号 "_s, u"3"_s, u"120"_s, u""_s, u"7"_s, u" 新建 "_s});
    EXPECT_FALSE(o.refused);
    EXPECT_TRUE(o.message.isEmpty());
    EXPECT_EQ(d.onDisk(u"xq"_s, u"小区名"), (QStringList{u"甲"_s, u"阳光花园"_s}));
    const Community c = xq.read(1);
    EXPECT_EQ(c.address, u"幸福路8号"_s);
    EXPECT_EQ((QStringList{c.buildings, c.houses, c.households, c.vacant}),
              (QStringList{u"3"_s, u"120"_s, u"0"_s, u"7"_s}));
    EXPECT_EQ(c.remark, u"新建"_s);

    // An unknown number must not add a row: the message says so and the table stays as it was.
    const QByteArray before = d.bytes(u"xq"_s);
    const Outcome missing = xq.change(named(u"03"_s));
    EXPECT_FALSE(missing.refused); // ends the mode like a success
    EXPECT_EQ(missing.message, u"该记录没有找到!"_s);
    EXPECT_EQ(d.bytes(u"xq"_s), before);
}

// The steps build on each other: the unknown number 07 leaves both rows, " 01" is trimmed and
// leaves one, and that one may not go.
TEST(Communities, DeleteKeepsTheLastRowAndPurges)
{
    test::OfficeData d;
    d.putCommunities(numbered({u"01"_s, u"02"_s}));
    Communities xq(d.db());

    const Outcome missing = xq.remove(u"07"_s);
    EXPECT_EQ(missing.message, u"删除失败,没有找到该记录!"_s);
    EXPECT_EQ(xq.remove(u" 01"_s).message, u"该记录删除成功!"_s);
    EXPECT_EQ(xq.table().rowCount(), 1u); // purged: no row is left marked deleted
    EXPECT_EQ(d.onDisk(u"xq"_s, u"小区号"), QStringList{u"02"_s});

    const QByteArray before = d.bytes(u"xq"_s);
    const Outcome last = xq.remove(u"02"_s);
    EXPECT_TRUE(last.refused);
    EXPECT_EQ(last.message, u"不能删除,最少必须有一条记录!"_s);
    EXPECT_EQ(d.bytes(u"xq"_s), before);
}

// A condition and a stored value are compared over the length of the shorter one. Typed 阳光小区 meets
// stored 阳光 on two characters and matches, but differs from 阳光花园 at the third. A blank side has
// length 0 and matches, which is why row 02 turns up for 幸福路9.
TEST(Communities, SearchMatchesOverTheShorterLength)
{
    test::OfficeData d;
    d.putCommunities({named(u"01"_s, u"阳光花园"_s, u"幸福路1号"_s), named(u"02"_s, u"阳光"_s, u""_s),
                      named(u"10"_s, u"月亮湾"_s, u"幸福路9号"_s), named(u"05"_s, u"O'Neil \"家园\""_s, u"人民路"_s)});
    Communities xq(d.db());
    // search returns row indexes. Turning them into numbers makes the order visible: 10 is stored
    // before 05 and still has to come after it.
    const auto numbers = [&](const std::vector<std::uint32_t>& rows) {
        QStringList out;
        for (std::uint32_t r : rows)
            out << xq.read(r).number;
        return out;
    };
    const struct {
        Communities::Conditions c;
        QStringList found;
    } cases[] = {
        {{}, {u"01"_s, u"02"_s, u"05"_s, u"10"_s}}, // no condition: all, by number
        {{u"0"_s, {}, {}}, {u"01"_s, u"02"_s, u"05"_s}},
        {{{}, u"阳光小区"_s, {}}, {u"02"_s}}, // a stored beginning of the typed text
        {{{}, u"阳光"_s, {}}, {u"01"_s, u"02"_s}},
        {{{}, {}, u"幸福路9"_s}, {u"02"_s, u"10"_s}}, // a blank address matches any
        {{{}, u"阳光"_s, u"人民"_s}, {u"02"_s}},      // all conditions
        {{{}, u"O'Neil \"家"_s, {}}, {u"05"_s}},      // quotes are plain characters
        {{u"3"_s, {}, {}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers(xq.search(c.c)), c.found)
            << c.c.number.toStdString() << "|" << c.c.name.toStdString() << "|" << c.c.address.toStdString();
}
