#include "support/counterdata.h"

#include "payment/bills.h"

#include <gtest/gtest.h>

using namespace tv;
using test::Bill;
using test::billNo;

namespace {

std::vector<QString> numbers(const std::vector<BillRow>& rows)
{
    std::vector<QString> out;
    for (const BillRow& r : rows)
        out.push_back(r.number);
    return out;
}

TEST(Bills, OpenAndPaidBillsOfOneResidentByChargeNameWithTheirDays)
{
    test::CounterData data;
    data.putBills({{billNo("010101101", "0002", 100), "010101101", "水费", "12.00"},
                   {billNo("010101101", "0001", 100), "010101101", "物业费", "80.00", true, {2026, 2, 1}},
                   {billNo("010101101", "0003", 100), "010101101", "电费", "30.00"},
                   {billNo("020201102", "0002", 100), "020201102", "水费", "9.00"},
                   {billNo("010101101", "0004", 100), "010101101", "有线电视", "20.00", true, {2026, 1, 15}},
                   {billNo("010101101", "0005", 100), "010101101", "垃圾费", "5.00", true, {2026, 2, 1}}});
    const auto open = openBills(data.db(), QStringLiteral("010101101"));
    EXPECT_EQ(numbers(open),
              (std::vector<QString>{billNo("010101101", "0003", 100), billNo("010101101", "0002", 100)}));
    EXPECT_TRUE(open[0].ticked);
    EXPECT_EQ(open[0].due, Money::fromFen(3000));
    EXPECT_EQ(paidBills(data.db(), QStringLiteral("010101101")).size(), 3u);
    EXPECT_EQ(numbers(paidBills(data.db(), QStringLiteral("010101101"), QDate(2026, 2, 1))),
              (std::vector<QString>{billNo("010101101", "0005", 100), billNo("010101101", "0001", 100)}));
    EXPECT_EQ(paidBillDays(data.db(), QStringLiteral("010101101")), (std::vector<QDate>{{2026, 1, 15}, {2026, 2, 1}}));
}

TEST(Bills, TickedTotalIsExactToTheFen)
{
    std::vector<BillRow> rows(3);
    rows[0].due = Money::fromFen(10);
    rows[1].due = Money::fromFen(20);
    rows[2].due = Money::fromFen(999);
    rows[2].ticked = false;
    EXPECT_EQ(tickedTotal(rows), Money::fromFen(30));
    EXPECT_EQ(tickedOnly(rows).size(), 2u);
}

} // namespace
