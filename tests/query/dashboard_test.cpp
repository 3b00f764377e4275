// The dashboard's figures against sums taken straight from the table files, for all
// communities and for each; the age of a bill at the edges of its months; the rate's rounding.
#include "support/dashboarddata.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::test;
using namespace tv::dashboard;

namespace {

// One age with the answers expected for it. The cases put the bucket edges at 1, 3, 6 and 12
// months: 0 is bucket 0, 1 and 2 are bucket 1, 3 to 5 are bucket 2, 6 to 11 are bucket 3, and 12
// or more are bucket 4.
struct AgeCase {
    QDate raised, today;
    int months, bucket;
};

TEST(Dashboard, AgeInWholeCalendarMonths)
{
    // Most cases come in pairs one day apart, on both sides of an edge. From 15 May to 15 June is
    // one month because the day is reached; from 16 May it is still none.
    const AgeCase cases[] = {
        {{2026, 6, 15}, {2026, 6, 15}, 0, 0},  {{2026, 5, 16}, {2026, 6, 15}, 0, 0},
        {{2026, 5, 15}, {2026, 6, 15}, 1, 1},  {{2026, 4, 16}, {2026, 6, 15}, 1, 1},
        {{2026, 4, 15}, {2026, 6, 15}, 2, 1},  {{2026, 3, 16}, {2026, 6, 15}, 2, 1},
        {{2026, 3, 15}, {2026, 6, 15}, 3, 2},  {{2025, 12, 16}, {2026, 6, 15}, 5, 2},
        {{2025, 12, 15}, {2026, 6, 15}, 6, 3}, {{2025, 6, 16}, {2026, 6, 15}, 11, 3},
        {{2025, 6, 15}, {2026, 6, 15}, 12, 4}, {{2020, 1, 1}, {2026, 6, 15}, 77, 4},
        {{2026, 1, 31}, {2026, 2, 28}, 1, 1}, // a shorter month ends on its last day
        {{2026, 1, 31}, {2026, 2, 27}, 0, 0},  {{2024, 2, 29}, {2025, 2, 28}, 12, 4},
        {{2026, 7, 1}, {2026, 6, 15}, 0, 0}, // dated after today
    };
    for (const AgeCase& c : cases) {
        SCOPED_TRACE(c.raised.toString(Qt::ISODate).toStdString() + " to " +
                     c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(monthsOld(c.raised, c.today), c.months);
        // A second calculation must give the same age, so the written number, monthsOld and
        // countedMonths have to agree in each case.
        EXPECT_EQ(monthsOld(c.raised, c.today), countedMonths(c.raised, c.today));
        // The bucket is asked for the written months, not for monthsOld's result, so an error in
        // one function does not show up as an error in the other.
        EXPECT_EQ(ageBucket(c.months), c.bucket);
    }
}

TEST(Dashboard, RateRoundsHalfAwayFromZeroToOneDecimal)
{
    // 100 of 1600 is exactly 6.25% and must give 6.3%; rounding half to even would give 6.2%. 99
    // of 1600 is 6.1875% and gives 6.2%. With nothing billed there is no rate, so the text is a
    // dash and not a division by zero.
    const struct {
        std::int64_t billed, collected;
        const char* text;
    } cases[] = {{300, 200, "66.7%"}, {1600, 100, "6.3%"}, {1600, 99, "6.2%"}, {100, 100, "100.0%"},
                 {100, 0, "0.0%"},    {0, 0, "-"},         {1, 1, "100.0%"}};
    for (const auto& c : cases) {
        Collection line;
        line.billed = Money::fromFen(c.billed);
        line.collected = Money::fromFen(c.collected);
        EXPECT_EQ(line.rateText(), QString::fromLatin1(c.text)) << c.billed << " " << c.collected;
    }
}

class DashboardFigures : public testing::TestWithParam<const char*> {};

TEST_P(DashboardFigures, AgreeWithTheTables)
{
    DashboardData data;
    const QString community = QString::fromLatin1(GetParam());
    // Both sides get the same kToday; with different days the bills could fall into different age
    // buckets.
    const ExpectedFigures e = expectedFigures(data.data, community, kToday);
    const Dashboard board(data.data.db(), 2026, kToday);
    // An empty parameter becomes nullopt, which asks for all communities; otherwise the figures
    // are limited to the one code.
    const Figures f = board.figures(community.isEmpty() ? std::nullopt : std::optional<QString>(community));

    // Collection: every community of xq, and 99 with its bill, when all are asked.
    std::map<QString, std::pair<ExpectedFigures::Sum, ExpectedFigures::Sum>> shown;
    // Summed from the lines shown, so that the total line is checked against its own lines; the
    // lines themselves are checked against the tables through the two maps.
    ExpectedFigures::Sum billed, collected;
    for (const Collection& c : f.collection) {
        shown[c.community] = {{c.billed, c.bills}, {c.collected, c.paid}};
        billed.add(c.billed, c.bills);
        collected.add(c.collected, c.paid);
        if (c.community == QStringLiteral("01")) {
            EXPECT_EQ(c.label(), QStringLiteral("01阳光小区"));
        }
    }
    // try_emplace adds 02 with zero sums only when the tables gave it no entry, so a community
    // without bills still needs its line. An entry that exists is left alone.
    std::map<QString, std::pair<ExpectedFigures::Sum, ExpectedFigures::Sum>> expected = e.collection;
    if (community.isEmpty() || community == QStringLiteral("02"))
        expected.try_emplace(QStringLiteral("02"));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(f.collectionTotal.billed, billed.amount);
    EXPECT_EQ(f.collectionTotal.collected, collected.amount);
    EXPECT_EQ(f.collectionTotal.bills, billed.count);

    std::map<QString, ExpectedFigures::Sum> items;
    for (const Arrears& a : f.items)
        items[a.key] = {a.owed, a.bills};
    EXPECT_EQ(items, e.items);
    for (int b = 0; b < kAges; ++b) {
        EXPECT_EQ(f.ages[std::size_t(b)].owed, e.ages[std::size_t(b)].amount) << b;
        EXPECT_EQ(f.ages[std::size_t(b)].bills, e.ages[std::size_t(b)].count) << b;
    }

    // The households by what they owe, most first.
    std::vector<std::pair<Money, QString>> owing;
    for (const auto& [resident, sum] : e.debtors)
        owing.push_back({sum.amount, resident});
    // Households owing the same amount are ordered by number. Without this second key their order
    // would be open and the comparison by position below could fail by chance.
    std::sort(owing.begin(), owing.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(f.debtors.size(), owing.size());
    for (std::size_t i = 0; i < owing.size(); ++i) {
        EXPECT_EQ(f.debtors[i].resident, owing[i].second);
        EXPECT_EQ(f.debtors[i].owed, owing[i].first);
        EXPECT_EQ(f.debtors[i].bills, e.debtors.at(owing[i].second).count);
    }

    // Takings: every day of 2026, the void on the day it was made; the months add the days up.
    ASSERT_EQ(f.days.size(), std::size_t(365));
    std::array<Money, 12> months{};
    for (const dashboard::Takings& t : f.days) {
        // The expected days hold only those with an entry, while the board shows each day of the
        // year; a day not found must show no money, no receipts and no voids.
        const auto it = e.days.find(t.day);
        const Money paid = it == e.days.end() ? Money() : it->second.first;
        EXPECT_EQ(t.paid, paid) << t.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(t.receipts, it == e.days.end() ? 0 : it->second.second.first);
        EXPECT_EQ(t.voids, it == e.days.end() ? 0 : it->second.second.second);
        // Months run from 1 to 12 and the array from 0, so March is added at index 2.
        months[std::size_t(t.day.month() - 1)] += paid;
    }
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(f.months[std::size_t(m)].paid, months[std::size_t(m)]) << m + 1;
}

INSTANTIATE_TEST_SUITE_P(Communities, DashboardFigures, testing::Values("", "01", "02"));

// The fixture's figures as they are: the takings of the void's day are negative for 01, the
// receipt of 2025 stays out, item 0001 is named as sfxm names it, 99 has its line.
TEST(Dashboard, FixtureFiguresAsExpected)
{
    DashboardData data;
    const Dashboard board(data.data.db(), 2026, kToday);
    const Figures one = board.figures(QStringLiteral("01"));
    // dayOfYear starts at 1, so 1 January is at index 0 of days.
    EXPECT_EQ(one.days[std::size_t(kDay1.dayOfYear() - 1)].paid.toString(), QStringLiteral("92.00"));
    EXPECT_EQ(one.days[std::size_t(kDay2.dayOfYear() - 1)].paid.toString(), QStringLiteral("-14.80"));
    EXPECT_EQ(one.days[std::size_t(kDay2.dayOfYear() - 1)].voids, 1);
    // 92.00 less 14.80 is 77.20: the void lowers the year's takings through its own day.
    EXPECT_EQ(one.takingsTotal.paid.toString(), QStringLiteral("77.20"));
    const Figures all = board.figures(std::nullopt);
    // The other community's 9.00 comes on top: 77.20 + 9.00 = 86.20.
    EXPECT_EQ(all.takingsTotal.paid.toString(), QStringLiteral("86.20"));
    EXPECT_EQ(all.takingsTotal.receipts, 3);
    ASSERT_FALSE(all.items.empty());
    EXPECT_EQ(all.items.front().label, QStringLiteral("0001物业管理费"));
    // A community without a name is labelled with its code alone, unlike 01阳光小区.
    EXPECT_EQ(all.collection.back().label(), QStringLiteral("99"));
    // 010101101 owes again what the voided receipt had paid.
    ASSERT_GE(all.debtors.size(), std::size_t(2));
    EXPECT_EQ(all.debtors[0].resident + all.debtors[0].name + all.debtors[0].owed.toString(),
              QStringLiteral("010101101张三111.23"));
    EXPECT_EQ(all.debtors[1].resident + all.debtors[1].owed.toString(), QStringLiteral("990101101100.00"));
    // An unknown community gives an empty list, not an error.
    EXPECT_TRUE(board.figures(QStringLiteral("07")).debtors.empty());
}

} // namespace
