#pragma once
#include "paymentrecord.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <variant>

namespace tv {
class Database;

// The no-arrears certificate (无欠费证明): issued for a resident who owes nothing, numbered
// like receipts (year1 + six digits, never twice) and kept in the yearly table zmjl.
namespace certificate {

struct Refusal {
    QString message;
    QStringList openBills; // the bills still open, one line each: 单据号 交费名称 摘要 金额
    bool operator==(const Refusal&) const = default;
};

// What the certificate prints.
struct Issued {
    QString number;       // 证明号
    QString organization; // the last row of dw
    QString community;    // 小区名 of the resident's community
    QString address;      // 栋号 + "栋" + 单元 + "单元" + 房号 + "号"
    QString resident;     // 住户编号
    QString name;         // 姓名
    QDate date;
    QString statement; // "截至yyyy年mm月dd日,该住户无任何欠费。"
};

QString statementFor(const QDate& date);

// Refused, with nothing written, for a resident not in zhzl, when dw has no row, or while the
// resident has open bills (listed). Otherwise appends the zmjl row (证明号, 日期, 住户编号, 姓名,
// 管理员) and notes the number as issued, in one unit of work (StoreError: nothing written).
std::variant<Refusal, Issued> issue(Database& db, const payrecord::Operator& op, const QString& resident,
                                    const QDate& today, const QString& year1);

} // namespace certificate
} // namespace tv
