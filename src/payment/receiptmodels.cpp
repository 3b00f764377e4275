/*
 * Describes the columns of two read-only lists, the receipts and the lines of one receipt, each as
 * a header, a width in bytes, a number flag and a text function. RowsModel calls the text function
 * whenever a cell is drawn, so nothing is formatted ahead. The functions capture nothing, because
 * the model keeps them as plain function pointers.
 */
#include "receiptmodels.h"

#include "paymentrecord.h"

#include "store/schema.h"

namespace tv {

namespace {

const QString kDayFormat = QStringLiteral("yyyy.MM.dd");
constexpr int kAmountBytes = 12;
constexpr int kDayBytes = 10; // yyyy.mm.dd
// Names get the width of eight characters (and the list's spare width); a longer one shows whole
// in its tooltip.
constexpr int kNameBytes = 16;

using R = history::Receipt;
using L = history::Line;

} // namespace

// The entries must stay in the order of the receiptcolumn enum, which numbers the columns by
// position: 状态 is the eleventh entry and State is 10.
ReceiptModel* makeReceiptModel(QObject* parent)
{
    namespace w = schema::width;
    return new ReceiptModel(
        {
            {u"收据号", w::serial, false, [](const R& r) { return r.number; }},
            {u"交费日期", kDayBytes, false, [](const R& r) { return r.date.toString(kDayFormat); }},
            {u"交费时间", 8, false, [](const R& r) { return r.time; }},
            {u"住户编号", 9, false, [](const R& r) { return r.resident; }},
            {u"姓名", kNameBytes, false, [](const R& r) { return r.name; }},
            {u"应收金额", kAmountBytes, true, [](const R& r) { return r.due.toString(); }},
            {u"减免金额", kAmountBytes, true, [](const R& r) { return r.reduction.toString(); }},
            {u"实收金额", kAmountBytes, true, [](const R& r) { return r.paid.toString(); }},
            {u"收款方式", w::payMethod, false, [](const R& r) { return r.method; }},
            {u"管理员", kNameBytes / 2, false, [](const R& r) { return r.operatorName; }},
            {u"状态", w::monthCell, false, [](const R& r) { return r.state; }},
        },
        [](const R& r) { return r.state == payrecord::kVoided ? QColor(Qt::red) : QColor(); }, parent);
}

ReceiptLineModel* makeReceiptLineModel(QObject* parent)
{
    // In the order of linecolumn. Without a colour function, data() gives no foreground and the
    // view keeps its own text colour.
    return new ReceiptLineModel(
        {
            {u"单据号", 24, false, [](const L& l) { return l.bill; }},
            {u"交费名称", schema::width::chargeName, false, [](const L& l) { return l.charge; }},
            {u"摘要", schema::width::remark, false, [](const L& l) { return l.remark; }},
            {u"应交金额", kAmountBytes, true, [](const L& l) { return l.due.toString(); }},
        },
        nullptr, parent);
}

} // namespace tv
