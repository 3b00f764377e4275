// Month rows of gdl: the key, a new row, the two lookups, and the summary after months are set.
#include "support/chargedata.h"

#include "masterdata/monthrows.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace Qt::StringLiterals;

namespace {

// Checks the rows that hold twelve month cells for a resident, a year and an item: how their key
// is formed, what a new row contains, which row the two lookups return and how the summary follows
// the cells. The tests ask MonthRows for field numbers instead of fixing them, and read the text
// through one helper, which throws if a field holds another type than QString.
QString cell(const Row& r, int field) { return std::get<QString>(r[std::size_t(field)]); }

TEST(MonthRows, NewRowIsKeyedByResidentYearAndItemAndStartsUnpaidAndCharged)
{
    test::ChargeData data;
    MonthRows m(data.db());
    // Blanks around each part are dropped before the parts are joined: 010101101, 2026 and 0003.
    EXPECT_EQ(MonthRows::key(u" 010101101 "_s, u"2026"_s, u"0003 "_s), u"01010110120260003"_s);
    const Row r = m.newRow(u"010101101 "_s, u"2026"_s, u" 0003"_s);
    EXPECT_EQ(cell(r, m.numberField()), u"01010110120260003"_s);
    EXPECT_EQ(cell(r, m.residentField()), u"010101101"_s);
    EXPECT_EQ(cell(r, m.itemField()), u"0003"_s);
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(cell(r, m.monthField(month)), u"未交"_s) << month;
    EXPECT_EQ(cell(r, m.stateField()), u"未交"_s);
    EXPECT_EQ(cell(r, m.statusField()), u"正常"_s);
}

TEST(MonthRows, FindsByKeyAndByResidentAndItem)
{
    test::ChargeData data;
    data.putMonthRows({{u"010101101"_s, u"0001"_s}, {u"010101101"_s, u"0002"_s}, {u"010101102"_s, u"0001"_s}});
    MonthRows m(data.db());
    // A lookup returns a zero-based position, so the second stored row is 1.
    EXPECT_EQ(m.findByKey(u"01010110120260002"_s), 1u);
    // This resident and this item both occur in the table, but in different rows, which must not
    // count as a match.
    EXPECT_EQ(m.findByKey(u"01010110220260002"_s), std::nullopt);
    EXPECT_EQ(m.find(u"010101102"_s, u"0001"_s), 2u);
    EXPECT_EQ(m.find(u"010101102"_s, u"0002"_s), std::nullopt);
}

struct SummaryCase {
    const char* name;
    std::vector<int> paid;
    const char16_t* summary;
};

// GoogleTest picks this up to print a failing case by its name.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class Summary : public testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, FollowsTheTwelveCells)
{
    test::ChargeData data;
    MonthRows m(data.db());
    Row r = m.newRow(u"010101101"_s, u"2026"_s, u"0001"_s);
    m.setMonths(r, GetParam().paid, MonthRows::kPaid);
    EXPECT_EQ(cell(r, m.stateField()), QString::fromUtf16(GetParam().summary));
    for (int month : GetParam().paid)
        EXPECT_EQ(cell(r, m.monthField(month)), u"已交"_s);
}

// One paid month at either end of the year is enough for 部分; 已交 needs all twelve.
INSTANTIATE_TEST_SUITE_P(MonthRows, Summary,
                         testing::Values(SummaryCase{"none", {}, u"未交"}, SummaryCase{"january", {1}, u"部分"},
                                         SummaryCase{"december", {12}, u"部分"},
                                         SummaryCase{"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, u"已交"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MonthRows, SettingCellsBackToUnpaidRecomputesTheSummary)
{
    test::ChargeData data;
    MonthRows m(data.db());
    Row r = m.newRow(u"010101101"_s, u"2026"_s, u"0001"_s);
    m.setMonths(r, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, MonthRows::kPaid);
    // Eleven paid months remain, so the summary has to drop from 已交 to 部分.
    m.setMonths(r, std::vector<int>{7}, MonthRows::kUnpaid);
    EXPECT_EQ(cell(r, m.stateField()), u"部分"_s);
    EXPECT_EQ(cell(r, m.monthField(7)), u"未交"_s);
}

} // namespace
