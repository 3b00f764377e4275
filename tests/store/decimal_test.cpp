/*
 * Checks the exact arithmetic under amounts and quantities: Decimal, a whole number of units with
 * a count of decimals, and Money, a whole number of fen. Text keeps the scale it was written with.
 * An exact change of scale is refused when digits would be lost, while formatting and multiplying
 * round halves away from zero.
 */
#include "printers.h"
#include "store/decimal.h"
#include "store/money.h"

#include <gtest/gtest.h>

using tv::Decimal;
using tv::Money;

TEST(Decimal, ParsesAndFormats)
{
    struct Case {
        const char* text;
        qint64 units;
        int scale;
        const char* at2;
    };
    // -0.005 is -5 units at scale 3; at two decimals that is half a unit, so it goes to -0.01, not
    // 0.00.
    const Case cases[] = {
        {"12", 12, 0, "12.00"},     {"-3.25", -325, 2, "-3.25"},
        {" 0.5 ", 5, 1, "0.50"},    {".5", 5, 1, "0.50"},
        {"-0.005", -5, 3, "-0.01"}, {"0.005", 5, 3, "0.01"},
        {"0.004", 4, 3, "0.00"},    {"9999999.99", 999999999, 2, "9999999.99"},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::parse(QByteArrayView(c.text));
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->units(), c.units) << c.text;
        EXPECT_EQ(d->scale(), c.scale) << c.text;
        EXPECT_EQ(d->format(2), QByteArray(c.at2)) << c.text;
    }
    for (const char* bad : {"", " ", "1,5", "1.2.3", "abc", "-", "."})
        EXPECT_FALSE(Decimal::parse(QByteArrayView(bad)).has_value()) << bad;
}

TEST(Decimal, ExactRescaleRefusesLoss)
{
    EXPECT_EQ(Decimal(125, 2).exactAt(3)->units(), 1250);
    // 1.25 at one decimal would lose its 5; 1.20 below loses only a zero.
    EXPECT_FALSE(Decimal(125, 2).exactAt(1).has_value());
    EXPECT_EQ(Decimal(120, 2).exactAt(1)->units(), 12);
    EXPECT_EQ(Decimal(1, 0), Decimal(100, 2));
    EXPECT_LT(Decimal(-1, 0), Decimal(1, 2));
}

TEST(Money, RoundsHalfAwayFromZeroOnce)
{
    // price × quantity rounded once to the fen
    EXPECT_EQ(Money::times(Money::fromFen(150), Decimal(3, 0)).fen(), 450);
    // 333 fen times 1.5 is 499.5 fen, rounded up to 500.
    EXPECT_EQ(Money::times(Money::fromFen(333), Decimal(15, 1)).fen(), 500); // 4.995 → 5.00
    EXPECT_EQ(Money::times(Money::fromFen(-333), Decimal(15, 1)).fen(), -500);
    EXPECT_EQ(Money::times(Money::fromFen(1), Decimal(4, 1)).fen(), 0);
    EXPECT_EQ(Money::fromFen(3750).roundedYuan(), 38);
    EXPECT_EQ(Money::fromFen(-3750).roundedYuan(), -38);
    EXPECT_EQ(Money::fromFen(3749).roundedYuan(), 37);
    EXPECT_EQ((Money::fromFen(10) + Money::fromFen(20)).toString(), QStringLiteral("0.30"));
    // A third decimal is refused unless it is zero.
    EXPECT_EQ(Money::parse(QStringLiteral("12.345")), std::nullopt);
    EXPECT_EQ(Money::parse(QStringLiteral("12.340"))->fen(), 1234);
}
