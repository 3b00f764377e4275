/*
 * Prints a one-page certificate by treating the whole page as a header: the layout has no rows,
 * and its header callback draws the text from top to bottom, moving a running y position down
 * after each piece.
 */
#include "certificatelayout.h"

#include <QPainter>
#include <QPen>

namespace tv::reports {

namespace {

// Lengths in tenths of a millimetre.
constexpr double kTitleTop = 250, kTitle = 140, kNumber = 70, kLine = 110, kIndent = 120;

void paintCertificate(QPainter& p, const QRectF& area, const Certificate& c)
{
    p.setPen(QPen(Qt::black, 3));
    double y = kTitleTop;
    p.setFont(printFont(90, true));
    p.drawText(QRectF(area.left(), y, area.width(), kTitle), Qt::AlignCenter, QStringLiteral("无　欠　费　证　明"));
    y += kTitle;
    p.setFont(printFont(34));
    p.drawText(QRectF(area.left(), y, area.width(), kNumber), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("证明号：%1").arg(c.number));
    // The body starts one blank line below the number: 250 + 140 + 70 + 110 = 570.
    y += kNumber + kLine;

    const QFont body = printFont(44);
    p.setFont(body);
    // Draws at y and then advances it, so the order of the calls is the order on paper. Five calls
    // take y from 570 to 1120, and the half line after them puts the statement at 1175.
    const auto line = [&](const QString& text, double indent = kIndent) {
        p.drawText(QRectF(area.left() + indent, y, area.width() - indent, kLine),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        y += kLine;
    };
    line(QStringLiteral("兹证明："), 0);
    line(QStringLiteral("小　　区：%1").arg(c.community));
    line(QStringLiteral("物业地址：%1").arg(c.address));
    line(QStringLiteral("住户姓名：%1").arg(c.name));
    line(QStringLiteral("住户编号：%1").arg(c.resident));
    y += kLine / 2;
    line(c.statement);
    line(QStringLiteral("特此证明。"));

    y += 2 * kLine;
    // The width is shortened by kIndent, so these lines end 12 mm before the right edge.
    const auto right = [&](const QString& text) {
        p.drawText(QRectF(area.left(), y, area.width() - kIndent, kLine),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
        y += kLine;
    };
    right(QStringLiteral("%1（盖章）").arg(c.organization));
    right(c.date.toString(QStringLiteral("yyyy年MM月dd日")));
    p.setFont(printFont(34));
    right(QStringLiteral("经办人：%1").arg(c.issuedBy));
}

} // namespace

PagedLayout certificateLayout(const Certificate& certificate)
{
    PagedLayout l;
    l.pageSize = QPageSize(QPageSize::A4);
    l.marginsMm = {20, 20, 20, 20};
    l.rowCount = 0;
    l.numberSinglePage = false;
    // Read after the page size and margins have been set, as the area depends on them.
    l.headerHeight = l.area().height(); // the whole page
    // The certificate is captured by value, because painting happens after the caller's reference
    // may have ended.
    l.header = [certificate](QPainter& p, const QRectF& area, PageInfo) { paintCertificate(p, area, certificate); };
    return l;
}

} // namespace tv::reports
