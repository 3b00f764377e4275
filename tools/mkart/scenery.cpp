/*
 * Implements the drawing pieces on a caller's QPainter, in the caller's coordinates with y growing
 * downwards. The random helpers take their numbers from the generator passed in, and each number
 * used shifts what later helpers receive. Most shapes set their own pen and brush and leave them
 * changed, so a caller cannot rely on either afterwards; the two pattern helpers that clip save
 * and restore the painter instead. addGrain works on the image itself and belongs after painting
 * has ended.
 */
#include "scenery.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace mkart {

namespace {

// Uses up exactly one number. generateDouble() stays below 1, so the result starts at `low` and
// stops short of `high`, apart from rounding.
qreal between(QRandomGenerator& rng, qreal low, qreal high) { return low + rng.generateDouble() * (high - low); }

// Fits whole panes into the face and spreads the remainder evenly. A face 36 wide and 60 high gets
// panes 4 wide, int(36 / 7.6) = 4 columns with gaps of 4, and int(56 / 6.8) = 8 rows with a pitch
// of 7.
void drawWindows(QPainter& p, const QRectF& face, const BlockStyle& style, QRandomGenerator& rng)
{
    const qreal pane = qMax(3.0, face.width() / 9);
    const int columns = qMax(2, int(face.width() / (pane * 1.9)));
    const int rows = qMax(2, int((face.height() - pane) / (pane * 1.7)));
    const qreal gapX = (face.width() - columns * pane) / (columns + 1);
    const qreal pitchY = (face.height() - pane) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const QRectF w(face.left() + gapX + col * (pane + gapX), face.top() + pane * 0.8 + row * pitchY, pane,
                           pitchY * 0.55);
            // About one pane in nine is lit. The number is drawn even if both colours are equal,
            // so recolouring a style leaves the layout alone.
            p.fillRect(w, rng.bounded(9) == 0 ? style.litWindow : style.window);
        }
    }
}

} // namespace

void fillSky(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void drawGlow(QPainter& p, QPointF centre, qreal radius, const QColor& colour)
{
    QRadialGradient g(centre, radius);
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(0, colour);
    // Half the opacity is already gone at 35% of the radius, which gives a bright core with a long
    // faint skirt.
    g.setColorAt(0.35, QColor(colour.red(), colour.green(), colour.blue(), colour.alpha() / 2));
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

void drawCloud(QPainter& p, QPointF base, qreal width, const QColor& colour)
{
    QPainterPath cloud;
    // With the default odd-even rule the overlaps of the puffs would become holes. Filling one
    // joined path also applies a translucent colour just once where the puffs overlap.
    cloud.setFillRule(Qt::WindingFill);
    const qreal u = width / 10;
    cloud.addRoundedRect(QRectF(base.x(), base.y() - 2.2 * u, width, 2.2 * u), 1.1 * u, 1.1 * u);
    cloud.addEllipse(QPointF(base.x() + 3.2 * u, base.y() - 2.4 * u), 2.0 * u, 2.0 * u);
    cloud.addEllipse(QPointF(base.x() + 6.0 * u, base.y() - 2.6 * u), 2.6 * u, 2.6 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(cloud.simplified());
}

void addGrain(QImage& image, int amplitude, quint32 seed)
{
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // An amplitude of 2 gives 0 to 4 minus 2, thus -2 to 2. The same offset goes to red,
            // green and blue, so the grain changes brightness rather than tint, except where a
            // channel is clamped.
            const int n = int(rng.bounded(2 * amplitude + 1)) - amplitude;
            const QRgb c = line[x];
            // qRgb sets full opacity, so any transparency in the image would be lost.
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
}

void drawBlockRow(QPainter& p, qreal left, qreal right, qreal baseline, qreal minHeight, qreal maxHeight,
                  const BlockStyle& style, QRandomGenerator& rng)
{
    p.setPen(Qt::NoPen);
    // Widths and gaps derive from the tallest height: 102 gives a unit of 31.9, blocks 25.5 to
    // 47.8 wide and gaps of 4.8 to 19.1. maxHeight must be positive, or x would never advance.
    const qreal unit = maxHeight / 3.2;
    // Starting up to one unit early lets the row begin with a cut block at the picture edge. The
    // last block may likewise reach past `right`, as nothing clips it.
    qreal x = left - between(rng, 0, unit);
    while (x < right) {
        const qreal width = between(rng, unit * 0.8, unit * 1.5);
        const qreal height = between(rng, minHeight, maxHeight);
        const qreal sideWidth = width * 0.22;
        const QRectF front(x, baseline - height, width - sideWidth, height);
        // The shaded side starts a little lower than the front but ends on the same baseline,
        // which suggests depth.
        const QRectF side(front.right(), front.top() + sideWidth * 0.35, sideWidth, height - sideWidth * 0.35);
        p.fillRect(front, style.front);
        p.fillRect(side, style.side);
        // A flat roof with a parapet and, now and then, a stair house.
        p.fillRect(QRectF(front.left() - 1, front.top() - 2, front.width() + 2, 3), style.side);
        if (rng.bounded(3) == 0)
            p.fillRect(QRectF(front.left() + front.width() * 0.3, front.top() - height * 0.06, front.width() * 0.25,
                              height * 0.06),
                       style.side);
        // A style without windows also skips their random numbers, so switching this flag changes
        // the blocks that follow.
        if (style.windows)
            drawWindows(p, front, style, rng);
        x += width + between(rng, unit * 0.15, unit * 0.6);
    }
}

void drawTreeRow(QPainter& p, qreal left, qreal right, qreal baseline, qreal size, const QColor& leaves,
                 QRandomGenerator& rng)
{
    p.setPen(Qt::NoPen);
    const QColor trunk = leaves.darker(150);
    // The smallest step, 1.3 sizes, exceeds the widest crown, 0.84 × 1.15 = 0.97 sizes, so crowns
    // never overlap. `size` must be positive for the loop to end.
    for (qreal x = left + between(rng, 0, size); x < right; x += between(rng, size * 1.3, size * 3.2)) {
        const qreal s = size * between(rng, 0.7, 1.15);
        p.fillRect(QRectF(x - s * 0.06, baseline - s * 0.5, s * 0.12, s * 0.5), trunk);
        p.setBrush(leaves);
        // The crown reaches down to 0.35 s and the trunk up to 0.5 s, so the crown, painted
        // second, hides the trunk's top.
        p.drawEllipse(QPointF(x, baseline - s * 0.85), s * 0.42, s * 0.5);
        p.setBrush(leaves.lighter(112));
        p.drawEllipse(QPointF(x - s * 0.12, baseline - s * 0.98), s * 0.2, s * 0.24);
    }
}

void drawHill(QPainter& p, const QRectF& r, qreal level, qreal amplitude, qreal waves, qreal phase,
              const QColor& colour)
{
    QPainterPath path(QPointF(r.left(), r.bottom()));
    const int steps = 96;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        // The weights 0.7 and 0.3 add up to 1, which keeps the line within `level` ± `amplitude`.
        // The second wave runs 2.65 times as fast, so the hills look uneven.
        const qreal y = level + amplitude * (qSin(t * waves * 2 * M_PI + phase) * 0.7 +
                                             qSin(t * waves * 5.3 * M_PI + phase * 1.7) * 0.3);
        path.lineTo(r.left() + t * r.width(), y);
    }
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

void drawBokeh(QPainter& p, const QRectF& r, int count, qreal minRadius, qreal maxRadius, const QColor& colour,
               QRandomGenerator& rng)
{
    for (int i = 0; i < count; ++i) {
        const QPointF c(between(rng, r.left(), r.right()), between(rng, r.top(), r.bottom()));
        const qreal radius = between(rng, minRadius, maxRadius);
        QColor fill = colour;
        // Only the opacity varies, between 35% and 100% of the given one; overlapping circles add
        // up to denser spots.
        fill.setAlphaF(colour.alphaF() * between(rng, 0.35, 1.0));
        p.setPen(QPen(fill.lighter(115), 1.2));
        p.setBrush(fill);
        p.drawEllipse(c, radius, radius);
    }
}

void drawTriangleMesh(QPainter& p, const QRectF& r, qreal cell, const QColor& base, int spread, QRandomGenerator& rng)
{
    // Two extra cells cover the edges despite the half-cell offset and the nudge. For 1024 × 768
    // with cell 128 this gives 10 columns and 8 rows, and the last points lie at least 9.2 and 7.2
    // cells out, where 8 and 6 are needed.
    const int columns = int(r.width() / cell) + 2;
    const int rows = int(r.height() / cell) + 2;
    // Grid points, each nudged a little so the mesh does not look ruled.
    std::vector<QPointF> points;
    for (int row = 0; row <= rows; ++row)
        for (int col = 0; col <= columns; ++col)
            points.emplace_back(r.left() + (col - 0.5) * cell + between(rng, -cell * 0.3, cell * 0.3),
                                r.top() + (row - 0.5) * cell + between(rng, -cell * 0.3, cell * 0.3));
    // A row holds columns + 1 points, one more than its cells. Neighbouring cells read the same
    // nudged points, so the mesh has no gaps.
    const auto at = [&](int row, int col) { return points[row * (columns + 1) + col]; };
    int h, s, v;
    base.getHsv(&h, &s, &v);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            // Lighter towards the top left, as if lit from there.
            const qreal light = 1 - (qreal(row) / rows + qreal(col) / columns) / 2;
            for (int half = 0; half < 2; ++half) {
                // With a spread of 14 the light contributes at most 7 and the random part at most
                // 4 either way, so the result stays within the spread.
                const int shade = int(spread * (light - 0.5)) + int(between(rng, -spread / 3.0, spread / 3.0));
                const QColor colour = QColor::fromHsv(h, s, qBound(0, v + shade, 255));
                p.setPen(QPen(colour, 1)); // no hairline seams between neighbours
                p.setBrush(colour);
                // Both halves share the diagonal from the cell's top left to its bottom right
                // point.
                const QPointF tri[3] = {at(row, col), half ? at(row + 1, col + 1) : at(row, col + 1),
                                        half ? at(row + 1, col) : at(row + 1, col + 1)};
                p.drawPolygon(tri, 3);
            }
        }
    }
}

void drawDiagonalBands(QPainter& p, const QRectF& r, qreal width, const QColor& a, const QColor& b)
{
    p.save();
    p.setClipRect(r);
    p.setPen(Qt::NoPen);
    const qreal span = r.width() + r.height();
    int i = 0;
    // Each band leans right by the full height, so the first must start that far left of the
    // rectangle to cover the top left corner. `width` must be positive.
    for (qreal x = r.left() - r.height(); x < r.left() + span; x += width, ++i) {
        const QPointF band[4] = {
            {x, r.bottom()}, {x + width, r.bottom()}, {x + width + r.height(), r.top()}, {x + r.height(), r.top()}};
        p.setBrush(i % 2 ? a : b);
        p.drawPolygon(band, 4);
    }
    p.restore();
}

void drawIsometricGrid(QPainter& p, const QRectF& r, qreal spacing, const QColor& line)
{
    p.save();
    p.setClipRect(r);
    p.setPen(QPen(line, 1));
    const qreal slope = qTan(qDegreesToRadians(30.0));
    const qreal rise = r.width() * slope;
    // Starting one rise above the top lets the slanted lines reach the upper corners; the clip
    // cuts off the excess.
    for (qreal y = r.top() - rise; y < r.bottom() + rise; y += spacing) {
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y + rise));
        p.drawLine(QPointF(r.left(), y + rise), QPointF(r.right(), y));
    }
    // Neighbouring crossings of the slanted lines lie this far apart horizontally: 48 / (2 ×
    // 0.577) = 41.6.
    const qreal dx = spacing / (2 * slope);
    for (qreal x = r.left(); x < r.right(); x += dx)
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    p.restore();
}

} // namespace mkart
