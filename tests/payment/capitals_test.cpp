#include "payment/capitals.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

struct Case {
    std::int64_t fen;
    const char16_t* digits; // 万 千 佰 拾 元 角 分; null: no capital form
};

class Capitals : public testing::TestWithParam<Case> {};

TEST_P(Capitals, OneNumeralPerPlaceZerosKept)
{
    const auto got = capitalDigits(Money::fromFen(GetParam().fen));
    if (!GetParam().digits) {
        EXPECT_FALSE(got.has_value());
        return;
    }
    ASSERT_TRUE(got.has_value());
    QString joined;
    for (const QString& d : *got)
        joined += d;
    EXPECT_EQ(joined, QString::fromUtf16(GetParam().digits));
}

INSTANTIATE_TEST_SUITE_P(Amounts, Capitals,
                         testing::Values(Case{23450, u"零零贰叁肆伍零"}, Case{0, u"零零零零零零零"},
                                         Case{5, u"零零零零零零伍"}, Case{30, u"零零零零零叁零"},
                                         Case{9999999, u"玖玖玖玖玖玖玖"}, Case{1000607, u"壹零零零陆零柒"},
                                         Case{10000000, nullptr}, Case{-100, nullptr}, Case{-1, nullptr}));

} // namespace
