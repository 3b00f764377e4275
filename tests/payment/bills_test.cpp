#include "counterdata.h"

#include "payment/bills.h"
#include "store/io.h"
#include "store/storeerror.h"

#include "support/everywrite.h"

#include <gtest/gtest.h>
#include <limits>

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
    EXPECT_EQ(numbers(open), (std::vector<QString>{billNo("010101101", "0003", 100), billNo("010101101", "0002", 100)}));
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

// Two bills share a number: paying the second pays exactly that row, never the first.
TEST(PayBills, MarksExactlyTheListedRowsEvenWhenNumbersRepeat)
{
    test::CounterData data;
    const QString same = billNo("010101101", "0001", 100);
    data.putBills({{same, "010101101", "物业费", "80.00"}, {same, "010101101", "物业费", "90.00"},
                   {billNo("010101101", "0002", 100), "010101101", "水费", "10.00"}});
    std::vector<BillRow> rows = openBills(data.db(), QStringLiteral("010101101"));
    ASSERT_EQ(rows.size(), 3u);
    const auto second = std::find_if(rows.begin(), rows.end(), [](const BillRow& r) { return r.due == Money::fromFen(9000); });
    const PayResult r = payBills(data.db(), {*second});
    EXPECT_EQ(r.paid.size(), 1u);
    EXPECT_TRUE(r.refused.isEmpty());
    EXPECT_EQ(data.paidOnDisk(), (std::vector<bool>{false, true, false}));
}

// A row paid meanwhile (the same list paid twice), changed or removed is refused and named;
// when none is left, nothing is written.
TEST(PayBills, RefusesRowsNoLongerAsListed)
{
    test::CounterData data;
    data.putBills({{billNo("010101101", "0001", 100), "010101101", "物业费", "80.00"},
                   {billNo("010101101", "0002", 100), "010101101", "水费", "10.00"}});
    std::vector<BillRow> rows = openBills(data.db(), QStringLiteral("010101101"));
    ASSERT_EQ(rows.size(), 2u);
    if (rows[0].charge != QStringLiteral("物业费"))
        std::swap(rows[0], rows[1]);
    ASSERT_EQ(payBills(data.db(), {rows[0]}).paid.size(), 1u);

    const QByteArray before = data.sfdBytes();
    const PayResult again = payBills(data.db(), {rows[0]});
    EXPECT_TRUE(again.paid.empty());
    EXPECT_EQ(again.refused, QStringList{rows[0].number});
    EXPECT_EQ(data.sfdBytes(), before);

    // The water bill's amount changes after it was listed.
    {
        Table& sfd = data.db().table(QStringLiteral("sfd"));
        UnitOfWork u(data.db());
        u.set(sfd, rows[1].recno, sfd.field(u"应交金额"), Decimal(1100, 2));
        u.commit();
    }
    BillRow gone = rows[1];
    gone.recno = 99;
    const PayResult mixed = payBills(data.db(), {rows[0], rows[1], gone});
    EXPECT_TRUE(mixed.paid.empty());
    EXPECT_EQ(mixed.refused.size(), 3);
    EXPECT_EQ(data.paidOnDisk(), (std::vector<bool>{true, false}));
}

// For every k, the k-th write of a payment of ten bills fails and the process dies: after a
// restart either all ten are paid or none is.
TEST(PayBills, TenBillsArePaidTogetherOrNotAtAll)
{
    struct Ten {
        test::CounterData data;
        std::vector<BillRow> rows;
        Ten()
        {
            std::vector<Bill> bills;
            for (int i = 0; i < 10; ++i)
                bills.push_back({billNo("010101101", "0001", 100 + i), "010101101", "物业费", "10.50"});
            data.putBills(bills);
            rows = openBills(data.db(), QStringLiteral("010101101"));
        }
    };
    test::failEachWriteInTurn<Ten>(
        [](Ten& t) { payBills(t.data.db(), t.rows); },
        [](Ten& t, bool) {
            Database again(t.data.office.dir().path());
            again.recover();
            again.setSearchPath({QStringLiteral("data"), QStringLiteral("data/2026")});
            const std::size_t open = openBills(again, QStringLiteral("010101101")).size();
            EXPECT_TRUE(open == 0 || open == 10) << open;
        });
}

} // namespace
