/*
 * Paints the toolbar pictures with plain vector shapes on a small transparent canvas, without any
 * randomness. toolbarIcons() pairs each name with a painter function, and draw() runs that
 * function on a fresh image. A painter function lays down the tile first, then white symbols, then
 * details in the tile colour that look like cut-outs. Because the shapes are opaque for the most
 * part and simply cover each other, the order of calls matters. Pen and brush carry over between
 * the helpers within a picture, so each step sets what it needs.
 */
#include "toolbaricons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace mkart {

namespace {

// The symbols use fixed coordinates on a 32 × 32 grid, so a new value here would resize the canvas
// and the tile but not the symbols.
constexpr int kSize = 32;
const QColor kInk(Qt::white);

// The tile every picture stands on: a rounded square with a darker rim and a lighter top half.
void tile(QPainter& p, const QColor& colour)
{
    const QRectF r(1, 1, kSize - 2, kSize - 2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(118));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(135), 1));
    p.setBrush(g);
    // The half-pixel inset puts the 1-pixel rim on pixel centres: its stroke covers 1 to 2 and 30
    // to 31 exactly, so it stays sharp and leaves a transparent pixel all round.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// Round caps add half the width beyond each end point, which the line coordinates have to allow
// for.
QPen ink(qreal width) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A bust: head and shoulders, centred on x, standing on `bottom`.
void person(QPainter& p, qreal x, qreal bottom, qreal scale)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // At scale 1 the head ends 8.9 above `bottom` and the shoulders begin at 8, so a narrow strip
    // of tile separates the two.
    p.drawEllipse(QPointF(x, bottom - 13.5 * scale), 4.6 * scale, 4.6 * scale);
    QPainterPath body;
    body.moveTo(x - 8.5 * scale, bottom);
    body.cubicTo(x - 8.5 * scale, bottom - 7 * scale, x - 5 * scale, bottom - 8 * scale, x, bottom - 8 * scale);
    body.cubicTo(x + 5 * scale, bottom - 8 * scale, x + 8.5 * scale, bottom - 7 * scale, x + 8.5 * scale, bottom);
    body.closeSubpath();
    p.drawPath(body);
}

// A round badge in the lower right corner, cut out of the symbol with a rim of the tile colour.
void badge(QPainter& p, const QColor& tileColour, const QColor& fill)
{
    // The rim is half outside the circle and half inside, covering radii 5.4 to 7. It hides the
    // part of the symbol next to the badge, so the symbol must be painted before; marks on the
    // badge have to fit within 5.4.
    p.setPen(QPen(tileColour, 1.6));
    p.setBrush(fill);
    p.drawEllipse(QPointF(23.5, 23.5), 6.2, 6.2);
}

void residentEntry(QPainter& p) // 住户资料录入: a resident and a plus
{
    const QColor c(0x2f, 0x6f, 0xb5);
    tile(p, c);
    person(p, 13, 26, 1.0);
    badge(p, c, QColor(0x3c, 0xb0, 0x5a));
    p.setPen(ink(1.8));
    p.drawLine(QPointF(23.5, 20.3), QPointF(23.5, 26.7));
    p.drawLine(QPointF(20.3, 23.5), QPointF(26.7, 23.5));
}

void residentManagement(QPainter& p) // 住户管理: a resident and a pencil
{
    const QColor c(0x3d, 0x55, 0xa8);
    tile(p, c);
    person(p, 13, 26, 1.0);
    badge(p, c, QColor(0xf0, 0xa3, 0x2a));
    // The pencil, lying from lower left to upper right: its body and its point.
    p.save();
    // The origin moves to the badge centre, and the turn by -45 degrees makes the x axis point to
    // the upper right. The pencil can then be described lying flat, with its point at negative x.
    p.translate(23.5, 23.5);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(-1.5, -1.6, 5.5, 3.2));
    QPainterPath point;
    point.moveTo(-1.5, -1.6);
    point.lineTo(-4.6, 0);
    point.lineTo(-1.5, 1.6);
    point.closeSubpath();
    p.drawPath(point);
    p.restore();
}

void meterReading(QPainter& p) // 抄表: a dial with its needle
{
    tile(p, QColor(0x13, 0x8a, 0x72));
    const QPointF centre(16, 19);
    const qreal radius = 10.5;
    p.setPen(ink(2.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. This
    // arc runs from -20 to 200 degrees and leaves the bottom open for the counter window.
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -20 * 16, 220 * 16);
    p.setPen(ink(1.6));
    for (int i = 0; i <= 4; ++i) {
        // The five ticks fall at 200, 145, 90, 35 and -20 degrees, so the first and last match the
        // ends of the arc.
        const qreal a = (200 - i * 55) * M_PI / 180.0;
        // The sine is negated because y grows downwards on the canvas.
        const QPointF dir(std::cos(a), -std::sin(a));
        p.drawLine(centre + dir * (radius - 3.2), centre + dir * (radius - 1.2));
    }
    const qreal needle = 55 * M_PI / 180.0;
    p.setPen(ink(2.2));
    p.drawLine(centre, centre + QPointF(std::cos(needle), -std::sin(needle)) * (radius - 2.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The hub comes after the needle to cover its rounded foot.
    p.drawEllipse(centre, 2.4, 2.4);
    p.drawRoundedRect(QRectF(11, 24.5, 10, 3.2), 1, 1); // the counter window
}

// A sheet of paper with a folded corner.
void sheet(QPainter& p, const QRectF& r)
{
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 5, r.top());
    page.lineTo(r.right(), r.top() + 5);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(page);
    // Translucent black over the white page gives a grey flap. The triangle lies on the page side
    // of the cut corner, so it darkens paper and not tile.
    p.setBrush(QColor(0, 0, 0, 50));
    QPainterPath fold;
    fold.moveTo(r.right() - 5, r.top());
    fold.lineTo(r.right() - 5, r.top() + 5);
    fold.lineTo(r.right(), r.top() + 5);
    fold.closeSubpath();
    p.drawPath(fold);
}

// Lines are 4 apart and the last has 60% of the width, like the end of a paragraph: three lines
// from y = 12 and 8.5 wide lie at 12, 16 and 20, the last 5.1 long.
void textLines(QPainter& p, const QColor& colour, qreal left, qreal top, qreal width, int count)
{
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 4), QPointF(left + (i == count - 1 ? width * 0.6 : width), top + i * 4));
}

// A small month calendar: a header band and a 3×3 grid of days.
void calendar(QPainter& p, const QRectF& r, const QColor& header, const QColor& days)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(r, 1.6, 1.6);
    p.setBrush(header);
    p.drawRect(QRectF(r.left(), r.top() + 1.5, r.width(), 3.5));
    p.setBrush(days);
    // The cell size comes from the width alone, after a margin of 1.5 on both sides: a calendar 16
    // wide has cells of 13 / 3 = 4.33. Each square is 1.4 smaller than its cell, which leaves the
    // white grid lines.
    const qreal cell = (r.width() - 3) / 3.0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(r.left() + 1.5 + col * cell + 0.5, r.top() + 6.5 + row * cell * 0.95, cell - 1.4,
                              cell * 0.95 - 1.4));
}

void fixedBills(QPainter& p) // 固定类收费: bills raised month by month
{
    const QColor c(0xd9, 0x82, 0x2b);
    tile(p, c);
    sheet(p, QRectF(6, 5, 15, 19));
    textLines(p, c, 8.5, 12, 8.5, 3);
    // Painted last so that it lies over the sheet's lower right part and the end of the second
    // text line.
    calendar(p, QRectF(15, 14, 12.5, 13), QColor(0xc0, 0x39, 0x2b), c.lighter(130));
}

// The yuan sign, centred on `c`.
void yuan(QPainter& p, QPointF c, qreal s, const QColor& colour)
{
    // The factor `s` scales the pen widths along with the offsets, so the sign keeps its
    // proportions at any size.
    p.setPen(QPen(colour, 2.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(c + QPointF(-4.5 * s, -6 * s), c + QPointF(0, -0.5 * s));
    p.drawLine(c + QPointF(4.5 * s, -6 * s), c + QPointF(0, -0.5 * s));
    p.drawLine(c + QPointF(0, -0.5 * s), c + QPointF(0, 6.5 * s));
    p.setPen(QPen(colour, 1.7 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-4 * s, 1.2 * s), c + QPointF(4 * s, 1.2 * s));
    p.drawLine(c + QPointF(-4 * s, 4.2 * s), c + QPointF(4 * s, 4.2 * s));
}

void payment(QPainter& p) // 收费: a coin
{
    const QColor c(0x2e, 0x9a, 0x4f);
    tile(p, c);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.setPen(QPen(c, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 8.8, 8.8);
    // At 0.95 the tips of the arms reach 7.1 + 1.05 = 8.2 from the centre, just touching the inner
    // edge of the ring; a larger factor would run into it.
    yuan(p, QPointF(16, 16), 0.95, c);
}

void communities(QPainter& p) // 小区设置: blocks of flats
{
    const QColor c(0x7b, 0x5c, 0xb8);
    tile(p, c);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(5, 11, 10, 16));
    p.drawRect(QRectF(17, 6, 10, 21));
    // Windows and door are painted in the tile colour, so they look like holes in the white
    // buildings.
    p.setBrush(c);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(6.8 + col * 4.4, 13.5 + row * 4.2, 2.4, 2.4));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(18.8 + col * 4.4, 8.5 + row * 4.2, 2.4, 2.4));
    p.drawRect(QRectF(20.6, 24, 2.8, 3)); // the door
    // The ground strip comes last and covers the foot of the door and of both buildings.
    p.setBrush(kInk);
    p.drawRect(QRectF(4, 26.2, 24, 1.6)); // the ground
}

// Walks round the wheel in 2 × `teeth` steps, alternating between tooth tips and gaps, with two
// points per step.
void gear(QPainter& p, QPointF c, qreal outer, qreal inner, int teeth, const QColor& hole)
{
    QPainterPath path;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        // Each step is shortened by 0.12 radians at both ends, which makes the flanks slope. With
        // 8 teeth a step of 22.5 degrees keeps a flat part of about 8.7. Beyond 13 teeth a step
        // would be shorter than the 0.24 taken away, and its two points would swap places.
        const qreal a0 = (i - 0.5) * M_PI / teeth + 0.12, a1 = (i + 0.5) * M_PI / teeth - 0.12;
        const QPointF p0 = c + QPointF(std::cos(a0), std::sin(a0)) * r;
        const QPointF p1 = c + QPointF(std::cos(a1), std::sin(a1)) * r;
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    // The round-joined outline softens the corners of the teeth and adds half a pixel to the outer
    // radius.
    p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kInk);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(hole);
    p.drawEllipse(c, inner * 0.42, inner * 0.42);
}

void chargeItems(QPainter& p) // 系统设置 (the charge items button): a gear
{
    const QColor c(0x5b, 0x6b, 0x7d);
    tile(p, c);
    gear(p, QPointF(16, 16), 11.5, 8.6, 8, c);
}

// A magnifying glass with its lens centred on `c`.
void magnifier(QPainter& p, QPointF c, qreal r, const QColor& lens)
{
    p.setPen(QPen(kInk, 3.6, Qt::SolidLine, Qt::RoundCap));
    // An angle of 45 degrees points to the lower right here, since y grows downwards.
    const QPointF dir(std::cos(M_PI / 4), std::sin(M_PI / 4));
    p.drawLine(c + dir * (r + 1), c + dir * (r + 6.5));
    p.setPen(QPen(kInk, 2.6));
    // The lens is filled, so anything meant to be seen inside it has to be painted afterwards.
    p.setBrush(lens);
    p.drawEllipse(c, r, r);
}

void paymentQuery(QPainter& p) // 查找: looking up who has paid
{
    const QColor c(0x1c, 0x8f, 0xc0);
    tile(p, c);
    magnifier(p, QPointF(13.5, 13.5), 7.5, c.lighter(125));
    // At 0.62 the sign reaches about 5.3 from the centre and fits the lens, whose clear part has a
    // radius of 7.5 - 1.3 = 6.2.
    yuan(p, QPointF(13.5, 13.5), 0.62, kInk);
}

void fixedQuery(QPainter& p) // 查找固定: looking over the fixed charges' months
{
    const QColor c(0xc2, 0x69, 0x2a);
    tile(p, c);
    calendar(p, QRectF(4.5, 4.5, 16, 16.5), QColor(0x8e, 0x3b, 0x1a), c.lighter(135));
    // This stroke covers radii 2.7 to 8.3. The glass painted over it reaches 6.8, so a rim of 1.5
    // in the tile colour remains.
    p.setPen(QPen(c, 5.6, Qt::SolidLine, Qt::RoundCap)); // a rim that parts the glass from the calendar
    p.setBrush(Qt::NoBrush);
    const QPointF lens(19, 19);
    p.drawEllipse(lens, 5.5, 5.5);
    magnifier(p, lens, 5.5, c.lighter(115));
}

void administrators(QPainter& p) // 管理员设置: an administrator and a key
{
    const QColor c(0xa8, 0x45, 0x3a);
    tile(p, c);
    person(p, 12.5, 26, 1.0);
    badge(p, c, QColor(0xe8, 0xb9, 0x3a));
    p.setPen(QPen(c.darker(130), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The key lies on the badge's diagonal: the ring, then the shaft starting at its edge, then
    // one short bit at a right angle to the shaft. It must follow badge(), whose fill would cover
    // it.
    p.drawEllipse(QPointF(21.6, 21.6), 1.6, 1.6);
    p.drawLine(QPointF(22.8, 22.8), QPointF(26.2, 26.2));
    p.drawLine(QPointF(25.0, 25.0), QPointF(23.8, 26.2));
}

void exitSystem(QPainter& p) // 关闭: the power symbol
{
    tile(p, QColor(0xd1, 0x3b, 0x2e));
    p.setPen(ink(2.8));
    p.setBrush(Qt::NoBrush);
    // Starting at 125 degrees and turning 290 ends at 55, so a gap of 70 degrees stays centred at
    // the top, where the bar passes through.
    p.drawArc(QRectF(7.5, 8, 17, 17), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 5.5), QPointF(16, 15));
}

void expand(QPainter& p) // 展开: the picker buttons' "open the list" chevron
{
    tile(p, QColor(0x4a, 0x7f, 0xb8));
    p.setPen(ink(3.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(9, 12.5), QPointF(16, 19.5), QPointF(23, 12.5)}));
}

QImage draw(void (*painter)(QPainter&))
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared; the area outside the tile's
    // rounded corners stays transparent.
    image.fill(Qt::transparent);
    // A new painter for each picture keeps pens, brushes and transforms from leaking into the next
    // one.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter(p);
    return image;
}

} // namespace

// Every call paints the whole set anew. The names also serve as file names in main.cpp, so
// renaming an entry renames the picture written for it.
std::vector<ToolbarIcon> toolbarIcons()
{
    return {
        {QStringLiteral("住户资料录入"), draw(residentEntry)},
        {QStringLiteral("抄表"), draw(meterReading)},
        {QStringLiteral("固定类收费"), draw(fixedBills)},
        {QStringLiteral("收费"), draw(payment)},
        {QStringLiteral("住户管理"), draw(residentManagement)},
        {QStringLiteral("小区设置"), draw(communities)},
        {QStringLiteral("系统设置"), draw(chargeItems)},
        {QStringLiteral("查找"), draw(paymentQuery)},
        {QStringLiteral("查找固定"), draw(fixedQuery)},
        {QStringLiteral("管理员设置"), draw(administrators)},
        {QStringLiteral("关闭"), draw(exitSystem)},
        {QStringLiteral("展开"), draw(expand)},
    };
}

} // namespace mkart
