/*
 * Builds a payment receipt as a PagedLayout for A4 or B5, with one set of lengths scaled by the
 * paper's factor. The header draws the title, the document name, the resident's particulars and
 * the table headings; each row is a bill line; the footer closes the last page with amounts,
 * capitals and signatures. The heights reserved in receiptLayout have to match what paintHeader
 * and paintFooter draw. The callbacks hold copies of the receipt's data, so the receipt itself may
 * go once the layout is made.
 */
#include "receiptlayout.h"

#include <QPainter>
#include <QPen>
#include <QStringList>

namespace tv::reports {

namespace {

// The sizes of one paper's receipt; the B5 receipt is the A4 one drawn smaller.
struct Geometry {
    QPageSize page;
    QMarginsF margins;
    double k; // every length below is multiplied by it
};

// The factor follows the printable width, 1520 on B5 against 1800 on A4. A receipt without a
// settlement fits 26 lines on either: 1903 / 72 on A4, 1600 / 61.2 on B5.
Geometry geometryOf(ReceiptPaper paper)
{
    if (paper == ReceiptPaper::A4)
        return {QPageSize(QPageSize::A4), {15, 15, 15, 15}, 1.0};
    // ISO B5, 176 × 250 mm: Qt's own B5, so that the print dialog finds it in its paper list.
    return {QPageSize(QPageSize::B5), {12, 12, 12, 12}, 0.85};
}

// Lengths at k = 1, in tenths of a millimetre.
constexpr double kTitle = 100, kDocName = 90, kInfoLine = 60, kHeading = 70, kRow = 72;
constexpr double kTotalRow = 72, kPlaceLabel = 45, kPlaceDigit = 70, kSignLine = 90;
// Used unscaled, so texts keep 2 mm from the cell's edge on both papers.
constexpr double kPad = 20;
// Column shares of the bill table: 费用项目, 费用明细, 金额.
constexpr double kItemShare = 0.28, kDetailShare = 0.52;

void cell(QPainter& p, const QRectF& r, const QString& text, int align, const QFont& font, bool frame = true)
{
    if (frame)
        p.drawRect(r);
    p.setFont(font);
    const double pad = kPad;
    // As a single line, a text with line breaks cannot run down into the next row.
    p.drawText(r.adjusted(pad, 0, -pad, 0), align | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

struct Columns {
    QRectF item, detail, amount;
};

// The amount takes what the other two leave, so the table ends exactly at the row's right edge: a
// width of 1800 splits into 504, 936 and 360. Headings, bill lines and footer amounts all come
// through here and so line up.
Columns columnsOf(const QRectF& row)
{
    const double w = row.width();
    const QRectF item(row.left(), row.top(), w * kItemShare, row.height());
    const QRectF detail(item.right(), row.top(), w * kDetailShare, row.height());
    const QRectF amount(detail.right(), row.top(), row.right() - detail.right(), row.height());
    return {item, detail, amount};
}

QString yuan(Money m) { return QStringLiteral("¥%1").arg(m.toString()); }

void paintHeader(QPainter& p, const QRectF& area, const Receipt& r, double k)
{
    p.setPen(QPen(Qt::black, 3 * k));
    double y = area.top();
    const QString title = r.title.trimmed();
    // A title of "." or only spaces prints nothing, but its height is still passed over below, so
    // the rest of the header keeps its place.
    if (title != QLatin1String(".") && !title.isEmpty()) {
        p.setFont(printFont(60 * k, true));
        p.drawText(QRectF(area.left(), y, area.width(), kTitle * k), Qt::AlignCenter, title);
    }
    y += kTitle * k;

    const QRectF docName(area.left(), y, area.width(), kDocName * k);
    p.setFont(printFont(55 * k, true));
    const QString name = QStringLiteral("收　款　收　据");
    p.drawText(docName, Qt::AlignCenter, name);
    // Half the name's width as measured in the font just set, plus an overhang of 40; the double
    // underline and the mark's position both come from it.
    const double half = p.fontMetrics().horizontalAdvance(name) / 2.0 + 40 * k;
    const double lineY = docName.bottom() - 12 * k;
    p.drawLine(QPointF(docName.center().x() - half, lineY), QPointF(docName.center().x() + half, lineY));
    p.drawLine(QPointF(docName.center().x() - half, lineY + 10 * k),
               QPointF(docName.center().x() + half, lineY + 10 * k));
    if (!r.mark.isEmpty()) {
        // A reprint or a voided receipt says so in a framed mark right of the name.
        p.setFont(printFont(50 * k, true));
        // The frame grows with the text and leaves 20 on either side of it.
        const double markWidth = p.fontMetrics().horizontalAdvance(r.mark) + 40 * k;
        const QRectF mark(docName.center().x() + half + 40 * k, docName.top() + 8 * k, markWidth,
                          kDocName * k - 16 * k);
        p.drawRect(mark);
        p.drawText(mark, Qt::AlignCenter, r.mark);
    }
    y += kDocName * k;

    const QFont info = printFont(32 * k);
    const double w = area.width();
    const auto line = [&](double top, const QString& left, const QString& right) {
        cell(p, QRectF(area.left(), top, w * 0.62, kInfoLine * k), left, Qt::AlignLeft, info, false);
        cell(p, QRectF(area.left() + w * 0.62, top, w * 0.38, kInfoLine * k), right, Qt::AlignRight, info, false);
    };
    line(y, QStringLiteral("小区：%1").arg(r.community), QStringLiteral("NO. %1").arg(r.number));
    y += kInfoLine * k;
    line(y, QStringLiteral("住户姓名：%1　　住户编号：%2").arg(r.residentName, r.residentNumber),
         QStringLiteral("日期：%1").arg(r.date.toString(QStringLiteral("yyyy年MM月dd日"))));
    y += kInfoLine * k;
    line(y, QStringLiteral("物业地址：%1").arg(r.address), QString());
    y += kInfoLine * k;

    const Columns c = columnsOf(QRectF(area.left(), y, w, kHeading * k));
    const QFont heading = printFont(34 * k, true);
    p.setPen(QPen(Qt::black, 5 * k));
    cell(p, c.item, QStringLiteral("费用项目"), Qt::AlignHCenter, heading);
    cell(p, c.detail, QStringLiteral("费用明细"), Qt::AlignHCenter, heading);
    cell(p, c.amount, QStringLiteral("金额（元）"), Qt::AlignHCenter, heading);
}

// A filler line keeps its three frames and loses only its texts, so the table's grid runs on. The
// amount is trimmed because its padding spaces would push it off the right edge.
void paintLine(QPainter& p, const QRectF& row, const ReceiptLine& line, double k)
{
    // Set for each line, since the headings leave a pen of 5 behind.
    p.setPen(QPen(Qt::black, 3 * k));
    const Columns c = columnsOf(row);
    const QFont font = printFont(32 * k);
    const bool blank = line.filler();
    cell(p, c.item, blank ? QString() : line.item, Qt::AlignLeft, font);
    cell(p, c.detail, blank ? QString() : line.detail, Qt::AlignLeft, font);
    cell(p, c.amount, blank ? QString() : line.amount.trimmed(), Qt::AlignRight, font);
}

// The footer's rows above the capitals: the total of a print without a record; of a recorded
// payment 应收合计, 减免 when there is one, and 实收.
int amountRows(const Receipt& r)
{
    if (!r.settlement)
        return 1;
    // Has to agree with the rows paintFooter draws: 应收合计 and 实收 for a settlement, and 减免 between
    // them only when the reduction is not zero.
    return r.settlement->reduction == Money() ? 2 : 3;
}

// At k = 1 this is 277 without a settlement, 349 with one and 421 with a reduction as well. Every
// page gives up this height, also those that print only the continuation note.
double footerHeightOf(const Receipt& r, double k)
{
    return (kTotalRow * amountRows(r) + kPlaceLabel + kPlaceDigit + kSignLine) * k;
}

void paintFooter(QPainter& p, const QRectF& area, const Receipt& r, PageInfo page, double k)
{
    p.setPen(QPen(Qt::black, 5 * k));
    const QFont label = printFont(34 * k, true);
    const QFont value = printFont(34 * k);
    // Amounts and signatures belong under the last bill line; earlier pages just say that the
    // receipt continues.
    if (!page.last()) {
        cell(p, QRectF(area.left(), area.top(), area.width(), kTotalRow * k), QStringLiteral("（续下页）"),
             Qt::AlignRight, value, false);
        return;
    }
    double top = area.top();
    // Draws one amount row and moves `top` below it, so the calls must come in printing order.
    // Returns the caption column's width, which the capitals' caption takes over to keep the same
    // edge.
    const auto amountRow = [&](const QString& caption, const QString& detail, const QString& amount) {
        const Columns c = columnsOf(QRectF(area.left(), top, area.width(), kTotalRow * k));
        cell(p, c.item, caption, Qt::AlignHCenter, label);
        cell(p, c.detail, detail, Qt::AlignLeft, value);
        cell(p, c.amount, amount, Qt::AlignRight, value);
        top += kTotalRow * k;
        return c.item.width();
    };
    // Null for a print without a recorded payment; it decides the captions, the extra rows and the
    // payment method below.
    const Receipt::Settlement* s = r.settlement ? &*r.settlement : nullptr;
    if (s) {
        amountRow(QStringLiteral("应收合计"), QString(), yuan(s->due));
        if (s->reduction != Money())
            amountRow(QStringLiteral("减免"), s->reason, QStringLiteral("-") + yuan(s->reduction));
    }
    const double captionWidth =
        amountRow(s ? QStringLiteral("实收（小写）") : QStringLiteral("合计（小写）"), QString(), yuan(r.total));

    // The capitals' row is as high as a place name and its digit together, 115 at k = 1.
    const double h = (kPlaceLabel + kPlaceDigit) * k;
    const QRectF caption(area.left(), top, captionWidth, h);
    cell(p, caption, s ? QStringLiteral("实收（大写）") : QStringLiteral("合计（大写）"), Qt::AlignHCenter, label);
    const QRectF places(caption.right(), top, area.right() - caption.right(), h);
    p.drawRect(places);
    if (r.capitals) {
        // Seven equal places, each with its name on top and the numeral of the same index below;
        // on A4 1296 / 7 gives about 185 each.
        const double w = places.width() / 7;
        for (int i = 0; i < 7; ++i) {
            const QRectF place(places.left() + i * w, top, w, h);
            p.setPen(QPen(Qt::black, 2 * k));
            p.drawLine(place.topRight(), place.bottomRight());
            p.setFont(printFont(26 * k));
            p.drawText(QRectF(place.left(), top, w, kPlaceLabel * k), Qt::AlignCenter,
                       QString::fromUtf16(kCapitalPlaces[i]));
            p.setFont(printFont(44 * k, true));
            p.drawText(QRectF(place.left(), top + kPlaceLabel * k, w, kPlaceDigit * k), Qt::AlignCenter,
                       (*r.capitals)[i]);
        }
    } else {
        // Without capitals the undivided frame carries a message instead, while the amount in
        // figures above is printed all the same.
        cell(p, places, QStringLiteral("数据超出范围!"), Qt::AlignLeft, value, false);
    }

    // The signatures, after how a recorded payment was paid.
    QStringList signs{QStringLiteral("收款人：%1").arg(r.cashier), QStringLiteral("交款人："),
                      QStringLiteral("收款单位（盖章）")};
    if (s)
        signs.prepend(QStringLiteral("收款方式：%1").arg(s->method));
    const double signTop = top + h;
    const QFont sign = printFont(32 * k);
    // Three signatures get 600 each on A4, four with the payment method 450; the last one is
    // right-aligned, the others left-aligned.
    const double part = area.width() / double(signs.size());
    for (int i = 0; i < signs.size(); ++i)
        cell(p, QRectF(area.left() + i * part, signTop, part, kSignLine * k), signs[i],
             i + 1 == signs.size() ? Qt::AlignRight : Qt::AlignLeft, sign, false);
}

} // namespace

ReceiptPaper receiptPaper(const QString& sfdzx)
{
    // Spaces around the setting do not matter but case does: "a4" gives B5.
    return sfdzx.trimmed() == QLatin1String("A4") ? ReceiptPaper::A4 : ReceiptPaper::B5;
}

PagedLayout receiptLayout(const Receipt& receipt, ReceiptPaper paper)
{
    const Geometry g = geometryOf(paper);
    const double k = g.k;
    PagedLayout l;
    l.pageSize = g.page;
    l.marginsMm = g.margins;
    l.rowCount = int(receipt.lines.size());
    l.rowHeight = kRow * k;
    // The same heights paintHeader steps through: 100 + 90 + 3 × 60 + 70 = 440 at k = 1. A part
    // added there needs its height here, or it would run into the rows.
    l.headerHeight = (kTitle + kDocName + 3 * kInfoLine + kHeading) * k;
    l.footerHeight = footerHeightOf(receipt, k);
    l.numberSinglePage = false;
    l.header = [receipt, k](QPainter& p, const QRectF& area, PageInfo) { paintHeader(p, area, receipt, k); };
    l.row = [lines = receipt.lines, k](QPainter& p, const QRectF& row, int i) {
        paintLine(p, row, lines[std::size_t(i)], k);
    };
    l.footer = [receipt, k](QPainter& p, const QRectF& area, PageInfo page) { paintFooter(p, area, receipt, page, k); };
    return l;
}

} // namespace tv::reports
