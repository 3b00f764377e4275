#pragma once
#include "openarrears.h"

#include "masterdata/rangeindex.h"

#include <QString>
#include <vector>

namespace tv {

class Database;

// One line of the arrears list: an open bill of a resident in range.
struct ArrearsRow {
    QString resident;   // 住户编号
    QString name;       // 姓名
    QString charge;     // 欠费名称: the bill's 交费名称
    Money due;          // 欠费金额: the bill's 应交金额
    QString remark;     // 摘要
    QString address;    // 住址: 小区名 + 栋号 栋 + 单元 单元 + 房号 号; empty when the community is gone
    QString phone;      // 联系电话
};

// The open bills meeting the item condition of the residents in range, by 住户编号 and then
// in the order of sfd. A resident whose community no longer exists keeps its bills, with an
// empty address, so that the list holds every bill the counts on screen hold.
std::vector<ArrearsRow> arrearsList(Database& db, const RangeIndex& range, const OpenArrears& open,
                                    const RangeSelection& selection, const ItemFilter& item);

} // namespace tv
