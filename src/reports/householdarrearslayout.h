#pragma once
#include "pagedlayout.h"

#include "store/money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace tv {

// One line of the arrears list by household: a resident in range with open bills.
struct HouseholdArrearsRow {
    QString resident; // 住户编号
    QString building; // the building it belongs to, as its subtotal names it ("阳光花园01栋")
    QString address;  // 住址; empty when the community is gone
    QString name;     // 姓名
    QString mobile;   // 手机
    QString phone;    // 联系电话
    int bills = 0;    // open bills
    Money due;        // their sum
};

// The arrears list by household "欠费住户清单(按户汇总)": A4 across, one line per resident in
// `rows` order (by 住户编号, so a building's residents stand together) and a subtotal line after
// each building; every page closes with its own total and the running total, the last one with
// the grand total. Every line has the same height, so the totals of a page are known without
// painting the pages before it.
reports::PagedLayout householdArrearsLayout(std::vector<HouseholdArrearsRow> rows, const QString& fw,
                                            const QDate& date);

} // namespace tv
