/*
 * Checks the conversion between QString and GBK bytes in both directions. Encoding is strict: one
 * character without a GBK code refuses the whole text. Decoding accepts any of the bytes tried
 * here, GB18030 sequences included, and marks what it cannot read with U+FFFD.
 */
#include "printers.h"
#include "store/textcodec.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(Gbk, EncodesWhatGbkHoldsByteForByte)
{
    struct Case {
        const char* text;
        const char* hex;
    };
    const Case cases[] = {
        {"abc 123", "61626320313233"}, // ASCII goes through unchanged
        {"", ""},
        {"住户", "d7a1bba7"},
        {"张三·ü", "d5c5c8fda1a4a8b9"},
        {"囍", "87d6"}, // GBK's extension area
    };
    // Each text must encode to the given bytes, have its length predicted correctly and decode to
    // itself again.
    for (const auto& c : cases) {
        const auto b = gbk::encode(u(c.text));
        ASSERT_TRUE(b.has_value()) << c.text;
        EXPECT_EQ(b->toHex(), QByteArray(c.hex)) << c.text;
        EXPECT_EQ(gbk::byteLength(u(c.text)), b->size()) << c.text;
        EXPECT_EQ(gbk::decode(*b), u(c.text)) << c.text;
    }
}

TEST(Gbk, RefusesWhatGbkCannotHoldAndNamesIt)
{
    // The second column is the first character that cannot be stored.
    const std::pair<const char*, const char*> cases[] = {
        {"住户😀", "😀"}, {"𠀀", "𠀀"}, {"a€b", "€"}, {"Mädchen", "ä"}, {"x\u00a0y", "\u00a0"},
    };
    for (const auto& [text, bad] : cases) {
        EXPECT_FALSE(gbk::encode(u(text)).has_value()) << text;
        // A character outside the basic plane is two QChars, so the whole surrogate pair must be
        // returned, not its first half.
        EXPECT_EQ(gbk::firstUnstorable(u(text)), u(bad)) << text;
        // -1 tells an unstorable text from an empty one, whose length is 0.
        EXPECT_EQ(gbk::byteLength(u(text)), -1) << text;
    }
    EXPECT_EQ(gbk::firstUnstorable(u("住户 abc")), QString());
}

TEST(Gbk, DecodesGb18030AndKeepsACutCharacterVisible)
{
    struct Case {
        QByteArray bytes;
        const char* text;
    };
    const Case cases[] = {
        {QByteArray("\xd7\xa1\xbb\xa7"), "住户"},
        {QByteArray("\x95\x32\x82\x36"), "𠀀"},           // four-byte GB18030
        {QByteArray("\xd7\xa1\xd7"), "住\uFFFD"},         // lone lead byte at the end
        {QByteArray("\xd7\xa1\x95\x32"), "住\uFFFD"},     // four-byte sequence cut after two
        {QByteArray("\xd7\xa1\x95\x32\x82"), "住\uFFFD"}, // … and after three
        {QByteArray("\xd7"), "\uFFFD"},
        {QByteArray("a\x80"), "a\uFFFD"},
        {QByteArray("plain"), "plain"},
    };
    // A cut sequence yields a single U+FFFD however many of its bytes are present: 95 32 82 gives
    // one, not three.
    for (const auto& c : cases)
        EXPECT_EQ(gbk::decode(c.bytes), u(c.text)) << c.bytes.toHex().constData();
}
