/*
 * Builds one fixed Receipt in memory, from literals alone, so that each call returns the same
 * values.
 */
#pragma once
// The receipt the printing tests print: a title, two bills, two filler lines, 234.50 in capitals.
#include "reports/receiptlayout.h"

namespace tv::test {

inline reports::Receipt sampleReceipt()
{
    using namespace reports;
    Receipt r;
    r.title = QStringLiteral("阳光物业管理有限公司");
    r.number = QStringLiteral("010101101202603091405");
    r.residentNumber = QStringLiteral("010101101");
    r.residentName = QStringLiteral("张三");
    r.address = QStringLiteral("01栋01单元101号");
    r.community = QStringLiteral("阳光小区");
    r.date = QDate(2026, 3, 9);
    r.lines = {{QStringLiteral("水费"), QStringLiteral("2026年2月用水12吨"), QStringLiteral("     34.50")},
               {QStringLiteral("物业管理费"), QStringLiteral("2026年1-2月"), QStringLiteral("    200.00")},
               {QStringLiteral("."), {}, {}},
               {QStringLiteral("."), {}, {}}};
    // 23450 fen are 234.50 yuan, the sum of 34.50 and 200.00 in the lines. Those amounts are text,
    // so nothing recomputes this total when a line changes.
    r.total = Money::fromFen(23450);
    // One capital digit for each place of 00234.50, zeros filling the left.
    r.capitals = CapitalDigits{"零", "零", "贰", "叁", "肆", "伍", "零"};
    r.cashier = QStringLiteral("王管理");
    return r;
}

} // namespace tv::test
