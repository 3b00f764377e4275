#pragma once
#include "office.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace tv::gendata {

// Called now and then while a large table is written: table name, rows written, rows in all.
using Progress = std::function<void(const QString& table, std::uint64_t done, std::uint64_t total)>;

// What the year's tables hold, as the generator wrote them.
struct YearCounts {
    std::uint64_t readings = 0;
    std::uint64_t baseReadings = 0;
    std::uint64_t bills = 0;
    std::uint64_t openBills = 0;
    Money openDue;
    std::uint64_t monthRows = 0;
    std::uint64_t monthRowsUnpaid = 0; // 情况 "未交"
    std::uint64_t monthRowsPartly = 0; // "部分"
    std::uint64_t monthRowsPaid = 0;   // "已交"
    std::uint64_t receipts = 0;        // jfjl rows, all "正常"
    std::uint64_t receiptLines = 0;    // jfmx rows: one per paid bill
    Money taken;                       // 实收金额 of every receipt
    Money reduced;                     // 减免金额 (rounding-off) of every receipt
};

// An operator who takes payments: 管理员编号 and 管理员.
struct Cashier {
    QString number, name;
};

// The year of `today`, from 1 January up to `today`, written into `yearDir` (new, old, gdl,
// sfd, jfjl, jfmx, zmjl). The meters' base readings of last December come first in new, as the
// roll-over left them; two readings follow, each raising a metered bill. Fixed items are billed
// by range for a whole community on one day, period by period; residents pay some bills, most
// of this year's stay open. A resident comes to the counter every few days and pays what he
// pays then in one receipt, taken by one of `cashiers`: every paid bill is in exactly one jfmx
// line of a "正常" receipt, whose 应收金额 is the sum of its lines. Rows lie in the order in
// which the office would have written them.
YearCounts writeYear(const Office& office, std::uint64_t seed, const QDate& today, const QString& yearDir,
                     const std::vector<Cashier>& cashiers, const Progress& progress);

} // namespace tv::gendata
