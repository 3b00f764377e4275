#pragma once
// Drawing pieces shared by the pictures: sky gradients, rows of residential blocks, trees,
// hills and quiet geometric patterns. All randomness comes from a seeded generator, so every
// build paints the same pixels.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace mkart {

// Top-to-bottom gradient over the whole rect.
void fillSky(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom);
// A soft round glow (sun, lamp light) fading to transparent.
void drawGlow(QPainter& p, QPointF centre, qreal radius, const QColor& colour);

// A soft cloud of overlapping puffs, `width` wide, resting on `base`.
void drawCloud(QPainter& p, QPointF base, qreal width, const QColor& colour);
// Fine grain over the whole image; hides the banding of wide, faint gradients.
void addGrain(QImage& image, int amplitude, quint32 seed);

struct BlockStyle {
    QColor front;     // the lit face
    QColor side;      // the face in shade
    QColor window;    // window panes
    QColor litWindow; // a few panes with the light on
    bool windows = true;
};
// A row of residential blocks standing on `baseline`, filling [left, right]; heights between
// minHeight and maxHeight.
void drawBlockRow(QPainter& p, qreal left, qreal right, qreal baseline, qreal minHeight, qreal maxHeight,
                  const BlockStyle& style, QRandomGenerator& rng);
// Round trees along `baseline`.
void drawTreeRow(QPainter& p, qreal left, qreal right, qreal baseline, qreal size, const QColor& leaves,
                 QRandomGenerator& rng);
// A gentle hill line from left to right; filled down to the bottom of `r`.
void drawHill(QPainter& p, const QRectF& r, qreal level, qreal amplitude, qreal waves, qreal phase,
              const QColor& colour);
// Soft translucent circles scattered over `r`.
void drawBokeh(QPainter& p, const QRectF& r, int count, qreal minRadius, qreal maxRadius, const QColor& colour,
               QRandomGenerator& rng);
// A mesh of triangles whose shades wander around `base` by at most `spread` (HSV value, 0..255).
void drawTriangleMesh(QPainter& p, const QRectF& r, qreal cell, const QColor& base, int spread, QRandomGenerator& rng);
// Broad diagonal bands, alternating between two colours.
void drawDiagonalBands(QPainter& p, const QRectF& r, qreal width, const QColor& a, const QColor& b);
// A faint isometric drawing grid.
void drawIsometricGrid(QPainter& p, const QRectF& r, qreal spacing, const QColor& line);

} // namespace mkart
