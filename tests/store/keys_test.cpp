/*
 * Pins down the text keys of the store: the number that follows a list of existing ones, the
 * composed bill number with its resident part, and left padding with zeros. The tests pass literal
 * strings and compare the returned text, so they need no table or program directory and share no
 * state.
 */
#include "printers.h"
#include "store/keys.h"

#include <gtest/gtest.h>

using namespace tv;

TEST(Keys, NextNumberIsGreatestPlusOneAndNeverCut)
{
    struct Case {
        QStringList existing;
        int width;
        // Empty when the greatest number plus one needs more digits than width: 99 at width 2
        // would become 100.
        std::optional<QString> next;
    };
    const Case cases[] = {
        {{}, 2, "01"},
        {{}, 4, "0001"},
        {{}, 3, "001"},
        {{"01", "09"}, 2, "10"},
        {{"01", "02", "05"}, 2, "06"}, // a gap is not filled
        {{"05", "01"}, 2, "06"},       // order of the rows does not matter
        {{"0099", "0100"}, 4, "0101"},
        {{" 07 "}, 2, "08"},
        {{"98", "99"}, 2, std::nullopt},
        {{"9999"}, 4, std::nullopt},
        {{"999"}, 3, std::nullopt},
        {{"9", "10"}, 2, "11"},  // a number typed without its zero
        {{"03", "AB"}, 2, "04"}, // text that is no number is not counted
        {{"03", ""}, 2, "04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys::nextNumber(c.existing, c.width), c.next)
            << c.existing.join(',').toStdString() << " w" << c.width;
}

TEST(Keys, BillNumberHasFixedPartsAndThreeDigitCounter)
{
    const QString resident = "010203101", day = "20260105", item = "0001";
    EXPECT_EQ(keys::billNumber(resident, day, item, 100), "010203101202601050001100");
    EXPECT_EQ(keys::billNumber(resident, day, item, 999).size(), 24);
    // The parts are 9 + 8 + 4 + 3 = 24 characters, so a counter outside 100 to 999 would change
    // the length. It is refused with an empty string.
    for (int counter : {0, 1, 99, 1000})
        EXPECT_EQ(keys::billNumber(resident, day, item, counter), QString()) << counter;
    EXPECT_EQ(keys::billNumber("01020310", day, item, 100), QString());
    EXPECT_EQ(keys::billNumber(resident, "2026015", item, 100), QString());
    EXPECT_EQ(keys::billNumber(resident, day, "001", 100), QString());
    EXPECT_EQ(keys::residentNumber("01", "02", "03", "101"), "010203101");
}

TEST(Keys, PaddedFillsZerosOnTheLeftOnly)
{
    EXPECT_EQ(keys::padded("1", 2), "01");
    EXPECT_EQ(keys::padded(" 7 ", 3), "007");
    EXPECT_EQ(keys::padded("123", 2), "123");
    EXPECT_EQ(keys::padded("", 2), "");
}
