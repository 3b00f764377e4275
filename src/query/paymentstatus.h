#pragma once
#include "openarrears.h"

#include "ui/rangeindex.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tv {

// Who in a range of residents still has open bills of an item: the counts, the arrears total
// and the residents in 住户编号 order, worked out from the range index and the open bills read
// when the screen became active.
struct PaymentStatus {
    static constexpr int kPerPage = 20;

    struct Resident {
        std::uint32_t recno = 0; // row of zhzl
        bool owes = false;       // at least one open bill meeting the item condition
    };
    std::vector<Resident> residents;
    int zqf = 0;   // residents with at least one such bill ("总欠费户数")
    Money arrears; // the sum of 应交金额 of those bills, exact ("欠费总额")

    int countZh() const { return int(residents.size()); } // "总户数"
    int zyjf() const { return countZh() - zqf; }          // "总已交费户数"
    int pages() const { return (countZh() + kPerPage - 1) / kPerPage; }
    // "欠费总额": the total rounded to whole yuan followed by "元".
    QString arrearsText() const;
};

PaymentStatus paymentStatus(const RangeIndex& range, const OpenArrears& open, const RangeSelection& selection,
                            const ItemFilter& item);

// One page of twenty resident buttons.
struct StatusPage {
    struct Button {
        QString caption; // 栋 单元 号 from the resident's number
        QString number;  // the resident's own 住户编号
        bool owes = false;
    };
    int page = 1;
    int pages = 0;
    std::vector<Button> buttons; // at most twenty
    int wjf = 0;                 // "当前页未交费"
    int yjf = 0;                 // "当前页已交费"
    bool previousEnabled() const { return page != 1; }
    bool nextEnabled() const { return page != pages; }
    QString pageText() const { return QStringLiteral("%1/%2").arg(page).arg(pages); }
};

StatusPage statusPage(const PaymentStatus& status, const RangeIndex& range, int page);

// The caption of a resident button: characters 3-4 + "栋" + 5-6 + "单元" + 7-9 + "号".
QString residentCaption(const QString& number);

} // namespace tv
