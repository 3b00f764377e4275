#pragma once
#include "store/decimal.h"
#include "store/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {
class Database;

// One row of the pay grid: the eight fields the grid shows, and the identity of the sfd row it
// came from with that row's bytes as they were read, so that a payment can tell whether the
// bill is still the one the operator saw.
struct BillRow {
    std::uint32_t recno = 0;
    QByteArray asRead;
    bool ticked = true; // 是否交费
    QString charge;     // 交费名称
    Decimal quantity;   // 数量
    Decimal price;      // 单价
    Decimal share;      // 分摊系数
    Money due;          // 应交金额
    QString remark;     // 摘要
    QString number;     // 单据号
};

// The open bills of a resident (处理情况 false), by 交费名称.
std::vector<BillRow> openBills(Database& db, const QString& resident);
// The paid bills of a resident by 交费名称; with `day`, only those raised on that day (交费日期).
std::vector<BillRow> paidBills(Database& db, const QString& resident, std::optional<QDate> day = {});
// The distinct days on which the resident's paid bills were raised, earliest first.
std::vector<QDate> paidBillDays(Database& db, const QString& resident);

Money tickedTotal(const std::vector<BillRow>& rows);
std::vector<BillRow> tickedOnly(const std::vector<BillRow>& rows);

// Which rows a payment can mark paid: each only while its sfd row is unchanged and still open,
// and once. The others are named by number in `refused`. Nothing is written.
struct PayResult {
    std::vector<BillRow> paid;
    QStringList refused;
};
PayResult payable(Database& db, const std::vector<BillRow>& rows);

} // namespace tv
