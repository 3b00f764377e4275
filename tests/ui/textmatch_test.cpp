#include "ui/textmatch.h"

#include <gtest/gtest.h>

TEST(ShorterLengthMatch, AgreesOverTheShorterLength)
{
    struct Case {
        const char16_t* stored;
        const char16_t* typed;
        bool match;
    };
    const Case cases[] = {
        {u"阳光花园", u"阳光", true}, // typed beginning
        {u"阳光", u"阳光花园", true}, // stored value is a beginning of the typed text
        {u"", u"任何", true},         // empty stored value matches any condition
        {u"阳光花园", u"花园", false}, {u"  01 ", u"0", true},
        {u"12", u"13", false},         {u"O'Neil \"x\"", u"O'Neil \"x\"", true}, // quotes are plain characters
        {u"O'Neil", u"O\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tv::shorterLengthMatch(QString::fromUtf16(c.stored), QString::fromUtf16(c.typed)), c.match)
            << QString::fromUtf16(c.stored).toStdString() << " / " << QString::fromUtf16(c.typed).toStdString();
}
