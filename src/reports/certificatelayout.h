#pragma once
#include "pagedlayout.h"

#include <QDate>
#include <QString>

namespace tv::reports {

// Everything the no-arrears certificate prints.
struct Certificate {
    QString number;       // 证明号
    QString organization; // the issuing unit (dw)
    QString community;    // 小区名
    QString address;
    QString name;
    QString resident; // 住户编号
    QDate date;
    QString statement; // "截至yyyy年mm月dd日,该住户无任何欠费。"
    QString issuedBy;  // the administrator who issued it
};

// The certificate "无欠费证明" on one A4 page.
PagedLayout certificateLayout(const Certificate& certificate);

} // namespace tv::reports
