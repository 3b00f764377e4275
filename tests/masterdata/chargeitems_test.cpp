// Charge items: the kind rule, the checks of a finished panel in order, the numbering, the meter
// name that another metered item of the community has, the community shown, the search.
#include "support/chargedata.h"

#include "masterdata/chargeitems.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace Qt::StringLiterals;
using test::ChargeData;

namespace {

// The lists are compared whole, so the order of the formulas counts as well as their text.
const QStringList kFixedFormulas{u"A.不使用公式"_s, u"B.单价*月数"_s, u"C.单价*年"_s, u"D.单价*面积*月数"_s};
const QStringList kMeteredFormulas{u"E.单价*(数量+分摊系数)"_s};

TEST(KindRule, DecidesTheMeterBoxesAndTheFormulasOffered)
{
    // Only 非固定类 and 其它类 count as metered, and blanks around them are ignored. Anything else falls
    // to the fixed side: an empty kind, the unfinished 非固定, and even 水表, which names a meter but
    // is no kind.
    const struct {
        QString kind;
        bool meterBoxes;
        QStringList formulas;
    } cases[] = {
        {u"固定类"_s, false, kFixedFormulas},    {u""_s, false, kFixedFormulas},
        {u"非固定类"_s, true, kMeteredFormulas}, {u" 其它类 "_s, true, kMeteredFormulas},
        {u"非固定"_s, false, kFixedFormulas},    {u"水表"_s, false, kFixedFormulas},
    };
    for (const auto& c : cases) {
        const KindRule r = KindRule::of(c.kind);
        EXPECT_EQ(r.meterBoxes, c.meterBoxes) << c.kind.toStdString();
        EXPECT_EQ(r.formulas, c.formulas) << c.kind.toStdString();
    }
}

// A metered item that passes all checks, for tests to spoil one field at a time. The values are
// given by position: number, community, kind, meter, name, period, price, range, share, formula,
// remark, capacity. A field inserted into ChargeItem would shift them. 自动生成 fills the number of an
// item that has not been saved.
ChargeItem valid()
{
    return {u"自动生成"_s, u"01"_s,   u"非固定类"_s, u"水表"_s, u"水费"_s,
            u"按月收取"_s, u"2.5"_s,  u"全部住户"_s, u"0"_s,    u"E.单价*(数量+分摊系数)"_s,
            u"说明"_s,     u"10000"_s};
}

TEST(ChargeItems, ChecksThePanelInScreenOrder)
{
    // Each case empties one more box than the one before it: the first failure in screen order
    // is the one reported.
    const struct {
        // A pointer to member, so that one loop can set a different field in each step.
        QString ChargeItem::*box;
        QString value;
        QString message;
        ChargeItems::Box focus;
    } steps[] = {
        {&ChargeItem::range, u" "_s, u"收费范围不能为空!"_s, ChargeItems::RangeBox},
        {&ChargeItem::price, u"0.00"_s, u"金额单价不能为零!"_s, ChargeItems::PriceBox},
        {&ChargeItem::period, u""_s, u"收费周期不能为空!"_s, ChargeItems::PeriodBox},
        {&ChargeItem::name, u"  "_s, u"收费名称不能为空!"_s, ChargeItems::NameBox},
        {&ChargeItem::kind, u""_s, u"收费类别不能为空!"_s, ChargeItems::KindBox},
        {&ChargeItem::community, u" "_s, u"小区号不能为空!"_s, ChargeItems::CommunityBox},
    };
    ChargeData data;
    ChargeItems items(data.db());
    // Kept across the steps so that the faults pile up. The rows run from the last check to the
    // first: in the third step range, price and period are all bad, and the period is reported.
    ChargeItem c = valid();
    for (const auto& s : steps) {
        c.*s.box = s.value;
        // add takes the item by reference and writes the new number into it, so it gets a copy and
        // c stays as the steps left it.
        ChargeItem added = c;
        const Outcome o = items.add(added);
        EXPECT_TRUE(o.refused);
        EXPECT_EQ(o.message, s.message);
        EXPECT_EQ(o.box, s.focus);
    }
    // None of the refused adds left a row behind.
    EXPECT_EQ(items.table().liveCount(), 0u);
    // An empty price is a price of 0.
    c = valid();
    c.price.clear();
    EXPECT_EQ(items.add(c).message, u"金额单价不能为零!"_s);
}

TEST(ChargeItems, AddWritesEveryFieldTrimmedWithTheNextNumber)
{
    ChargeData data;
    ChargeItems items(data.db());
    ChargeItem c = valid();
    c.name = u" 水费 "_s;
    c.share = u"1.5"_s;
    const Outcome o = items.add(c);
    EXPECT_FALSE(o.refused);
    EXPECT_EQ(o.message, u"录入成功!"_s);
    // The number given on saving replaces 自动生成 in the caller's item.
    EXPECT_EQ(c.number, u"0001"_s);
    data.putCommunities({{u"01"_s, u"阳光花园"_s, {}, {}, {}, {}, {}, {}}});
    const ChargeItem back = items.read(*o.recno);
    EXPECT_EQ(back.name, u"水费"_s);
    // Numbers come back with two decimals whatever was typed: 2.5 as 2.50, 1.5 as 1.50, 10000 as
    // 10000.00.
    EXPECT_EQ(back.price, u"2.50"_s);
    EXPECT_EQ(back.share, u"1.50"_s);
    EXPECT_EQ(back.capacity, u"10000.00"_s);
    EXPECT_EQ(back.remark, u"说明"_s);
    EXPECT_EQ(data.onDisk(u"sfxm"_s, u"收费名称"), QStringList{u"水费"_s});
}

TEST(ChargeItems, NumbersAcrossCommunitiesAndRefusesPast9999)
{
    // The next number is the greatest one stored plus one, in four digits. Gaps are not filled:
    // 0001, 0007 and 0003 give 0008, not 0002. Once 9999 is taken there is no next number, even
    // with nearly all lower ones free.
    const struct {
        QStringList existing;
        std::optional<QString> next;
    } cases[] = {
        {{}, u"0001"_s},
        {{u"0001"_s, u"0007"_s, u"0003"_s}, u"0008"_s}, // the greatest, whatever its community
        {{u"0002"_s, u"0998"_s}, u"0999"_s},
        {{u"9998"_s}, u"9999"_s},
        {{u"0001"_s, u"9999"_s}, std::nullopt},
    };
    for (const auto& c : cases) {
        ChargeData data;
        std::vector<ChargeData::Item> rows;
        // Communities alternate by position, so in the second case 0007 belongs to 02 and the
        // others to 01; numbering per community would give a different result.
        for (int i = 0; i < c.existing.size(); ++i)
            rows.push_back({c.existing[i], i % 2 ? u"02"_s : u"01"_s, u"固定类"_s, {}, u"物业费"_s});
        data.putItems(rows);
        EXPECT_EQ(ChargeItems(data.db()).nextNumber(), c.next) << c.existing.join(u',').toStdString();
    }
}

TEST(ChargeItems, AddPast9999IsRefusedAndWritesNothing)
{
    ChargeData data;
    data.putItems({{u"9999"_s, u"01"_s, u"固定类"_s, {}, u"物业费"_s}});
    // Comparing the bytes is stricter than counting rows: it would also show a row that was
    // changed, or written and then removed.
    const QByteArray before = data.bytes(u"sfxm"_s);
    ChargeItems items(data.db());
    ChargeItem c = valid();
    const Outcome o = items.add(c);
    EXPECT_TRUE(o.refused);
    EXPECT_EQ(o.message, u"项目编号已用到最大的9999,不能再增加收费项目!"_s);
    EXPECT_EQ(data.bytes(u"sfxm"_s), before);
}

TEST(ChargeItems, AMeterNameOfAnotherMeteredItemOfTheCommunityIsRefused)
{
    // A clash needs the same community, a metered kind on both sides and the whole name alike
    // after trimming. The kinds need not be equal: 其它类 and 非固定类 share one set of names.
    const struct {
        const char* name;
        QString community, kind, meter, number; // the item saved
        bool refused;
    } cases[] = {
        {"same community, metered", u"01"_s, u"非固定类"_s, u" 水表 "_s, u"自动生成"_s, true},
        {"same community, other kind", u"01"_s, u"其它类"_s, u"电表"_s, u"自动生成"_s, true},
        {"the item itself", u"01"_s, u"非固定类"_s, u"水表"_s, u"0001"_s, false},
        {"another community", u"02"_s, u"非固定类"_s, u"水表"_s, u"自动生成"_s, false},
        {"empty meter name", u"01"_s, u"非固定类"_s, u""_s, u"自动生成"_s, false},
        {"a beginning of the name", u"01"_s, u"非固定类"_s, u"水"_s, u"自动生成"_s, false},
        {"a fixed item keeps no meter", u"01"_s, u"固定类"_s, u"水表"_s, u"自动生成"_s, false},
        {"the same name on a fixed item", u"01"_s, u"非固定类"_s, u"旧表"_s, u"自动生成"_s, false},
    };
    for (const auto& c : cases) {
        ChargeData data;
        // Two metered items and a fixed one that still carries a meter name, 旧表. That name must
        // stay free for others.
        data.putItems({{u"0001"_s, u"01"_s, u"非固定类"_s, u"水表"_s, u"水费"_s},
                       {u"0002"_s, u"01"_s, u"其它类"_s, u"电表"_s, u"电费"_s},
                       {u"0003"_s, u"01"_s, u"固定类"_s, u"旧表"_s, u"物业费"_s}});
        ChargeItems items(data.db());
        ChargeItem item = valid();
        item.community = c.community;
        item.kind = c.kind;
        item.meter = c.meter;
        item.number = c.number;
        // Only 0001 is saved as a change. It meets its own 水表 in the table, which must not count
        // as a clash.
        const Outcome o = c.number == u"0001"_s ? items.change(item) : items.add(item);
        EXPECT_EQ(o.refused, c.refused) << c.name;
        if (c.refused) {
            EXPECT_EQ(o.message, u"仪表名称已存在,请重新输入!"_s) << c.name;
            EXPECT_EQ(o.box, ChargeItems::MeterBox) << c.name;
            EXPECT_EQ(items.table().liveCount(), 3u) << c.name;
        }
    }
}

TEST(ChargeItems, ChangeOverwritesTheRowOfTheNumberOrReportsItMissing)
{
    ChargeData data;
    data.putItems(
        {{u"0001"_s, u"01"_s, u"固定类"_s, {}, u"物业费"_s}, {u"0002"_s, u"01"_s, u"固定类"_s, {}, u"电视费"_s}});
    ChargeItems items(data.db());
    ChargeItem c = valid();
    // The blank in front must not keep the row from being found.
    c.number = u" 0002"_s;
    c.kind = u"固定类"_s;
    c.name = u"有线电视费"_s;
    EXPECT_FALSE(items.change(c).refused);
    // The second row is overwritten where it stands; the first is untouched and none is added.
    EXPECT_EQ(data.onDisk(u"sfxm"_s, u"收费名称"), (QStringList{u"物业费"_s, u"有线电视费"_s}));
    c.number = u"0009"_s;
    const Outcome missing = items.change(c);
    EXPECT_FALSE(missing.refused); // ends the mode as a success does
    EXPECT_EQ(missing.message, u"该记录没有找到!"_s);
}

TEST(ChargeItems, ShowsTheCommunityOnlyWhenItExists)
{
    ChargeData data;
    data.putCommunities({{u"01"_s, u"阳光花园"_s, {}, {}, {}, {}, {}, {}}});
    data.putItems(
        {{u"0001"_s, u"01"_s, u"固定类"_s, {}, u"物业费"_s}, {u"0002"_s, u"05"_s, u"固定类"_s, {}, u"物业费"_s}});
    ChargeItems items(data.db());
    // read takes a record number counted from 0, not an item number.
    EXPECT_EQ(items.read(0).community, u"01"_s);
    // Item 0002 names community 05, which is not stored, so its community reads as empty.
    EXPECT_EQ(items.read(1).community, u""_s);
}

TEST(ChargeItems, ListsAndSearchesByCommunityThenKind)
{
    ChargeData data;
    data.putItems({{u"0001"_s, u"02"_s, u"固定类"_s, {}, u"物业管理费"_s},
                   {u"0002"_s, u"01"_s, u"非固定类"_s, u"水表"_s, u"水费"_s},
                   {u"0003"_s, u"01"_s, u"固定类"_s, {}, u"物业费"_s},
                   {u"0004"_s, u"01"_s, u"固定类"_s, {}, u""_s}});
    ChargeItems items(data.db());
    // Turns record numbers into item numbers, so the expected orders can be read against the rows
    // above.
    const auto numbers = [&](const std::vector<std::uint32_t>& rows) {
        QStringList out;
        for (std::uint32_t r : rows)
            out << items.read(r).number;
        return out;
    };
    // Stored bytes: "非" sorts before "固" in GBK.
    EXPECT_EQ(numbers(items.all()), (QStringList{u"0002"_s, u"0003"_s, u"0004"_s, u"0001"_s}));
    EXPECT_EQ(numbers(items.ofCommunity(u"01"_s)), (QStringList{u"0002"_s, u"0003"_s, u"0004"_s}));
    const QString current = u"01"_s;
    // The conditions are number, kind, meter and name, in that order; an empty one does not
    // restrict. Texts match when they agree over the length of the shorter. 物业费用 thus finds 物业费
    // but not 物业管理费, which differs at the third character. An item with an empty name matches any
    // name, and quotes are ordinary characters: '水费' finds only the nameless 0004.
    const struct {
        ChargeItems::Conditions c;
        // Null searches all communities; otherwise only items of the given one are found.
        const QString* community;
        QStringList found;
    } cases[] = {
        // the shorter of the two: a beginning, a longer text, an empty stored name
        {{{}, {}, {}, u"物业"_s}, nullptr, {u"0003"_s, u"0004"_s, u"0001"_s}},
        {{{}, {}, {}, u"物业费用"_s}, nullptr, {u"0003"_s, u"0004"_s}},
        {{{}, {}, {}, u"物业"_s}, &current, {u"0003"_s, u"0004"_s}},
        {{{}, u"非固定"_s, {}, {}}, nullptr, {u"0002"_s}},
        {{u"000"_s, {}, u"水"_s, {}}, nullptr, {u"0002"_s, u"0003"_s, u"0004"_s, u"0001"_s}},
        {{u"0002"_s, {}, {}, {}}, nullptr, {u"0002"_s}},
        {{{}, {}, {}, u"'水费'"_s}, nullptr, {u"0004"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers(items.search(c.c, c.community)), c.found) << c.found.join(u',').toStdString();
}

TEST(ChargeItems, DeleteKeepsTheLastItemAndPurges)
{
    ChargeData data;
    data.putItems(
        {{u"0001"_s, u"01"_s, u"固定类"_s, {}, u"物业费"_s}, {u"0002"_s, u"01"_s, u"固定类"_s, {}, u"电视费"_s}});
    ChargeItems items(data.db());
    EXPECT_EQ(items.remove(u"0009"_s).message, u"删除失败,没有找到该记录!"_s);
    EXPECT_EQ(items.remove(u"0001"_s).message, u"该记录删除成功!"_s);
    // The row is gone from the stored table, not merely marked as deleted.
    EXPECT_EQ(data.onDisk(u"sfxm"_s, u"项目编号"), QStringList{u"0002"_s});
    // Only 0002 is left now, so this removal must be refused.
    const Outcome last = items.remove(u"0002"_s);
    EXPECT_TRUE(last.refused);
    EXPECT_EQ(last.message, u"不能删除,最少必须有一条记录!"_s);
    // The refused item still holds the greatest number, so numbering goes on from it.
    EXPECT_EQ(ChargeItems(data.db()).nextNumber(), u"0003"_s);
}

} // namespace
