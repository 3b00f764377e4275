#pragma once
#include "pagedlayout.h"

#include "store/money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace tv {

// One line of the arrears list: an open bill of a resident in range.
struct ArrearsRow {
    QString resident; // 住户编号
    QString name;     // 姓名
    QString charge;   // 欠费名称: the bill's 交费名称
    Money due;        // 欠费金额: the bill's 应交金额
    QString remark;   // 摘要
    QString address;  // 住址: 小区名 + 栋号 栋 + 单元 单元 + 房号 号; empty when the community is gone
    QString phone;    // 联系电话
};

// The arrears list "欠费住户清单" (layout dy_qf): A4 across, the title with the range `fw` and
// the date, the column headings on every page, amounts to two decimals, the totals at the end.
reports::PagedLayout arrearsLayout(std::vector<ArrearsRow> rows, const QString& fw, const QDate& date);

} // namespace tv
