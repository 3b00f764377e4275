#include "support/counterdata.h"

#include "payment/receiptprint.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

BillRow bill(const char* charge, std::int64_t fen)
{
    BillRow b;
    b.charge = QString::fromUtf8(charge);
    b.remark = QStringLiteral("2026年3月");
    b.due = Money::fromFen(fen);
    return b;
}

TEST(ReceiptPrint, AmountsAreTenCharactersRightAligned)
{
    EXPECT_EQ(receiptAmount(Money::fromFen(5680)), QStringLiteral("     56.80"));
    EXPECT_EQ(receiptAmount(Money::fromFen(0)), QStringLiteral("      0.00"));
    EXPECT_EQ(receiptAmount(Money::fromFen(9999999)), QStringLiteral("  99999.99"));
}

TEST(ReceiptPrint, NumberIsResidentDateHourAndMinute)
{
    const QString n = receiptNumber(QStringLiteral(" 010101101 "), QDateTime(QDate(2026, 3, 9), QTime(14, 5, 59)));
    EXPECT_EQ(n, QStringLiteral("010101101202603091405"));
    EXPECT_EQ(n.size(), 21);
}

// Bills, then filler lines up to the receipt's line count; more bills than lines are all kept.
TEST(ReceiptPrint, FillerLinesUpToTheLineCount)
{
    struct Case {
        int bills, lines, expectedRows;
    };
    for (const Case c : {Case{2, 7, 7}, Case{2, 0, 2}, Case{9, 7, 9}, Case{0, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.bills << " bills, " << c.lines << " lines");
        std::vector<BillRow> bills(std::size_t(c.bills), bill("水费", 1200));
        const auto lines = receiptLines(bills, c.lines);
        ASSERT_EQ(int(lines.size()), c.expectedRows);
        for (int i = 0; i < c.expectedRows; ++i)
            EXPECT_EQ(lines[std::size_t(i)].filler(), i >= c.bills) << i;
    }
}

// The print table is made anew each time: the second print holds only its own rows, and the
// file is whole (replaced by a new one, never rewritten in place).
TEST(ReceiptPrint, TheTableIsReplacedWholeByEachPrint)
{
    test::CounterData data;
    writeReceiptTable(data.db(), receiptLines({bill("水费", 5680), bill("物业费", 12000)}, 7));
    auto rows = data.receiptTable();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (QStringList{"水费", "2026年3月", "     56.80"}));
    EXPECT_EQ(rows[2], (QStringList{".", "", "          "}));

    writeReceiptTable(data.db(), receiptLines({bill("电费", 100)}, 0));
    rows = data.receiptTable();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], QStringLiteral("电费"));
}

TEST(ReceiptPrint, MakesTheTableWhenTheInstallationHasNone)
{
    test::CounterData data;
    QFile::remove(data.office.dir().data(QStringLiteral("dy_sfd.dbf")));
    writeReceiptTable(data.db(), receiptLines({bill("水费", 100)}, 2));
    EXPECT_EQ(data.receiptTable().size(), 2u);
}

} // namespace
