#pragma once
#include "scale.h"
#include "store/money.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tv::gendata {

// The master data of a generated office: communities, their charge items and residents.

enum class Formula { Flat, PerMonth, PerYear, AreaMonths, Metered }; // A, B, C, D, E
QString formulaText(Formula f);

struct ChargeItem {
    QString number; // 项目编号, numbered across all communities
    QString kind;   // 收费类别
    QString meter;  // 仪表名称 of a metered item
    QString name;   // 收费名称
    QString cycle;  // 收费周期
    Money price;    // 金额单价
    QString scope;  // 收费范围
    Money share;    // 分摊系数 (two decimals, like an amount)
    Formula formula;
    QString notes;         // 其它说明
    std::int64_t capacity; // 容量, whole units
};

struct Resident {
    QString number; // 住户编号
    QString name;
    std::int64_t areaHundredths; // 建筑面积 in hundredths of a square metre
    QString phone;               // 联系电话: "0571-8xxxxxxx" or the eleven digits without the hyphen
    QString mobile;              // 手机
    QString building, unit, room;
    QString employer;
    int community = 0; // index into Office::communities
};

struct Community {
    QString number; // 小区号
    QString name;
    QString address;
    QString remark; // 备注
    int buildings = 0;
    int dwellings = 0;
    int firstResident = 0; // residents of this community: [firstResident, firstResident + residents)
    int residents = 0;
    // Indexes into Office::items: the two meters, then the four fixed items, in this order.
    std::vector<int> metered;
    std::vector<int> fixed;
    std::vector<int> items; // every item of the community, in table order
};

struct Office {
    QString organization;
    std::vector<Community> communities;
    std::vector<ChargeItem> items;
    std::vector<Resident> residents; // ordered by 住户编号
};

Office makeOffice(const Scale& scale, std::uint64_t seed);

} // namespace tv::gendata
