#pragma once
#include "pagedlayout.h"

#include "store/money.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tv::reports {

// One line of a receipt as the print table dy_sfd holds it; a filler line has "." as its item.
struct ReceiptLine {
    QString item;   // 费用项目
    QString detail; // 费用明细
    QString amount; // 金额: ten characters, right-aligned
    bool filler() const { return item == QLatin1String("."); }
};

// The seven capital numerals of an amount, from 万 down to 分.
using CapitalDigits = std::array<QString, 7>;
inline constexpr std::array<const char16_t*, 7> kCapitalPlaces{u"万", u"千", u"佰", u"拾", u"元", u"角", u"分"};

// Everything a receipt prints.
struct Receipt {
    QString title;  // dybt; "." prints no title
    QString number; // dydbh
    QString residentNumber;
    QString residentName; // zhxm
    QString address;      // wydz
    QString community;    // 小区名 of the resident's community
    QDate date;
    std::vector<ReceiptLine> lines;
    Money total;                           // a recorded payment's 实收; else the subtotal printed
    std::optional<CapitalDigits> capitals; // of `total`; none: the amount has no capital form
    QString cashier;                       // who took the payment (else the administrator logged in)

    // What a recorded payment adds: the sum of its bills (应收合计), the reduction with its
    // reason (printed when not zero) and how it was paid.
    struct Settlement {
        Money due;
        Money reduction;
        QString reason;
        QString method;
    };
    std::optional<Settlement> settlement;
    QString mark; // beside the document's name: "补打", "作废"; empty: none
};

enum class ReceiptPaper { A4, B5 };
// "A4" gives the A4 receipt; every other setting, empty included, the B5 one.
ReceiptPaper receiptPaper(const QString& sfdzx);

// The receipt layouts dy_sfd (A4) and dy_sfd_b5 (B5, 176 × 250 mm).
PagedLayout receiptLayout(const Receipt& receipt, ReceiptPaper paper);

} // namespace tv::reports
