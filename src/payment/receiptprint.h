#pragma once
#include "bills.h"
#include "capitals.h"
#include "paymenthistory.h"

#include "reports/receiptlayout.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace tv {
class Database;
struct AppContext;

// What a counter screen hands to the print routine for bills without a payment record (paid
// before records were kept): the bills to print in grid order, the
// resident boxes, and the amount its subtotal shows (the receipt's total and capitals).
struct ReceiptRequest {
    std::vector<BillRow> bills;
    QString residentNumber;
    QString residentName;
    QString address;
    Money total;
};

// 金额 of the print table: the amount with two decimals, right-aligned in ten characters.
QString receiptAmount(Money amount);
// dydbh: the resident number, the date as yyyymmdd, the hour and the minute.
QString receiptNumber(const QString& resident, const QDateTime& at);
// The lines of the print table: one per bill, then filler lines up to `lines`; more bills than
// lines are all kept.
std::vector<reports::ReceiptLine> receiptLines(const std::vector<BillRow>& bills, int lines);
// Makes data/dy_sfd anew holding `lines`: the new file replaces the old one whole.
void writeReceiptTable(Database& db, const std::vector<reports::ReceiptLine>& lines);

// The print routine: writes the print table and shows the receipt for the paper in force in a
// print preview; returns when the preview is closed. Throws StoreError when the table cannot be
// written (nothing is shown then). Numbered with dydbh, from the clock.
void printReceipt(AppContext& ctx, QWidget* parent, const ReceiptRequest& request);

// The receipt `number` of this year's records (jfjl with its lines of jfmx); none when there is
// no such receipt.
std::optional<history::Receipt> recordedReceipt(Database& db, const QString& number);
// For each paid bill, the 收据号 of the "正常" receipt that paid it (a line of that number and
// amount); empty for a bill paid before records were kept.
QStringList receiptsOf(Database& db, const std::vector<BillRow>& paid);

// The print routine for a recorded payment: its number, date, resident, lines, 应收合计, 减免,
// 实收 with its capitals, 收款方式 and the operator who took it, as recorded. A reprint is
// marked "补打"; a voided receipt is always marked "作废" instead. Throws StoreError as above.
void printRecordedReceipt(AppContext& ctx, QWidget* parent, const history::Receipt& receipt, bool reprint);

} // namespace tv
