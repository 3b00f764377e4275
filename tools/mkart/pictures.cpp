/*
 * Composes the finished pictures from the drawing helpers in scenery.h. A scene function gets a
 * painter, the full rectangle and a seeded generator, and paints back to front, so the order of
 * its calls decides what covers what. paint() supplies the canvas, runs the scene and adds the
 * grain, while the public functions choose size, seed and scene. The helpers in a scene share one
 * generator, so adding, removing or reordering a random call changes the random shapes that follow
 * it in that picture.
 */
#include "pictures.h"

#include "scenery.h"

namespace mkart {

namespace {

// A w×h picture painted by `draw(painter, rect, rng)`, with a fine grain laid over it.
template <typename Draw> QImage paint(int w, int h, quint32 seed, Draw draw)
{
    // A 32-bit format is required here, because addGrain reads each scan line as an array of QRgb.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before addGrain touches the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRandomGenerator rng(seed);
        draw(p, QRectF(0, 0, w, h), rng);
    }
    // The grain starts its own generator from the seed, so its pattern does not depend on how many
    // numbers the scene used up.
    addGrain(image, 2, seed);
    return image;
}

// The splash and about pictures: a pale morning sky over a quiet residential quarter. The
// middle stays light and open, with the blocks to both sides, for the texts the screens draw.
void quarter(QPainter& p, const QRectF& r, QRandomGenerator& rng)
{
    // Sizes are fractions of the rectangle, so one scene serves both formats: the ground lies at y
    // = 264 in a picture 300 high and at 228.8 in one 260 high.
    const qreal w = r.width(), h = r.height(), ground = h * 0.88;
    const BlockStyle near{QColor(0x6f, 0x96, 0xc1), QColor(0x58, 0x7f, 0xad), QColor(0xa9, 0xc6, 0xe3),
                          QColor(0xf6, 0xe3, 0xa8)};
    const QColor leaves(0x5e, 0x94, 0x6e);
    fillSky(p, r, QColor(0xe9, 0xf2, 0xfa), QColor(0xc8, 0xde, 0xf1));
    drawGlow(p, {w * 0.84, h * 0.18}, h * 0.4, QColor(255, 250, 232, 200));
    drawCloud(p, {w * 0.06, h * 0.28}, w * 0.2, QColor(255, 255, 255, 150));
    drawCloud(p, {w * 0.66, h * 0.36}, w * 0.14, QColor(255, 255, 255, 120));
    // The distant row spans the full width without windows, so its two window colours can stay
    // unset. It comes before the white glow, which fades its middle part.
    drawBlockRow(p, 0, w, ground, h * 0.16, h * 0.34,
                 {QColor(0xb8, 0xce, 0xe4), QColor(0xa9, 0xc1, 0xda), {}, {}, false}, rng);
    drawGlow(p, {w * 0.5, h * 0.7}, w * 0.42, QColor(255, 255, 255, 170)); // light behind the texts
    // The near rows come after the glow and keep their full contrast. Their last block may run
    // past the right limit given here, so the free middle is a little narrower than 0.27 to 0.75
    // of the width.
    drawBlockRow(p, 0, w * 0.27, ground, h * 0.18, h * 0.34, near, rng);
    drawBlockRow(p, w * 0.75, w, ground, h * 0.18, h * 0.34, near, rng);
    p.fillRect(QRectF(0, ground, w, h - ground), QColor(0x86, 0xad, 0x92));
    p.fillRect(QRectF(0, ground, w, 2), QColor(0xa3, 0xc5, 0xab));
    // The trees stand 3 pixels below the ground line and are painted after the lawn, otherwise the
    // lawn would cover the feet of their trunks.
    drawTreeRow(p, 0, w * 0.3, ground + 3, h * 0.09, leaves, rng);
    drawTreeRow(p, w * 0.72, w, ground + 3, h * 0.09, leaves, rng);
    p.fillRect(QRectF(0, h - 4, w, 4), QColor(0x3f, 0x6e, 0xa3));
}

// Backgrounds: whole-screen, low contrast, so that the windows on top stay easy to read.

void morningSkyline(QPainter& p, const QRectF& r, QRandomGenerator& rng) // 01
{
    const qreal w = r.width(), h = r.height();
    fillSky(p, r, QColor(0xdc, 0xe9, 0xf5), QColor(0xf2, 0xf6, 0xfa));
    drawGlow(p, {w * 0.8, h * 0.22}, h * 0.4, QColor(255, 252, 240, 150));
    drawCloud(p, {w * 0.1, h * 0.28}, w * 0.16, QColor(255, 255, 255, 110));
    drawBlockRow(
        p, 0, w, h, h * 0.16, h * 0.30,
        {QColor(0xcf, 0xde, 0xec), QColor(0xc5, 0xd6, 0xe6), QColor(0xdc, 0xe7, 0xf2), QColor(0xdc, 0xe7, 0xf2)}, rng);
    // The nearer row is lower and darker than the one behind it, so the far roofs show above it.
    drawBlockRow(
        p, 0, w, h, h * 0.08, h * 0.18,
        {QColor(0xbd, 0xd1, 0xe5), QColor(0xb1, 0xc7, 0xdd), QColor(0xcd, 0xdd, 0xec), QColor(0xee, 0xe6, 0xc8)}, rng);
}

void greenHills(QPainter& p, const QRectF& r, QRandomGenerator& rng) // 02
{
    const qreal w = r.width(), h = r.height();
    fillSky(p, r, QColor(0xee, 0xf6, 0xee), QColor(0xf7, 0xfa, 0xf2));
    // A small estate behind the first hill.
    drawBlockRow(
        p, w * 0.52, w * 0.9, h * 0.7, h * 0.1, h * 0.19,
        {QColor(0xd5, 0xe5, 0xd5), QColor(0xcb, 0xdd, 0xcb), QColor(0xe2, 0xed, 0xe2), QColor(0xe2, 0xed, 0xe2)}, rng);
    // The hill hides the feet of the estate: at a height of 768 its line dips to at most y = 476.2
    // + 38.4 = 514.6, while the blocks stand at 537.6.
    drawHill(p, r, h * 0.62, h * 0.05, 1.2, 0.4, QColor(0xdc, 0xeb, 0xd8));
    drawHill(p, r, h * 0.74, h * 0.045, 0.9, 2.1, QColor(0xcd, 0xe2, 0xc9));
    drawHill(p, r, h * 0.86, h * 0.035, 1.6, 4.0, QColor(0xbf, 0xd9, 0xbb));
}

void warmSand(QPainter& p, const QRectF& r, QRandomGenerator&) // 03
{
    const qreal w = r.width(), h = r.height();
    drawDiagonalBands(p, r, w / 6.0, QColor(0xf6, 0xf0, 0xe5), QColor(0xf3, 0xeb, 0xde));
    // Used as a translucent veil over the bands, so it has to follow them.
    fillSky(p, r, QColor(255, 255, 255, 80), QColor(0xe6, 0xd5, 0xbb, 50));
    // Three fine rules running corner to corner, parallel to the bands.
    p.setPen(QPen(QColor(0xe3, 0xd4, 0xbc), 1.2));
    for (int i = 0; i < 3; ++i) {
        const qreal x = w * 0.12 + i * 16;
        p.drawLine(QPointF(x, h), QPointF(x + h, 0));
    }
}

void lavenderLights(QPainter& p, const QRectF& r, QRandomGenerator& rng) // 04
{
    const qreal h = r.height();
    fillSky(p, r, QColor(0xee, 0xeb, 0xf5), QColor(0xe3, 0xe2, 0xee));
    drawBokeh(p, r, 26, h * 0.04, h * 0.13, QColor(255, 255, 255, 70), rng);
    drawBokeh(p, r, 10, h * 0.03, h * 0.07, QColor(0xdc, 0xd6, 0xec, 45), rng);
}

void lakeMesh(QPainter& p, const QRectF& r, QRandomGenerator& rng) // 05
{
    // No sky is needed first, since the mesh reaches past all four edges.
    drawTriangleMesh(p, r, 128, QColor(0xd8, 0xec, 0xeb), 14, rng);
}

void eveningSkyline(QPainter& p, const QRectF& r, QRandomGenerator& rng) // 06
{
    const qreal w = r.width(), h = r.height();
    fillSky(p, r, QColor(0xf7, 0xea, 0xe4), QColor(0xfb, 0xf1, 0xe6));
    drawGlow(p, {w * 0.25, h * 0.7}, h * 0.5, QColor(255, 236, 214, 140));
    drawBlockRow(
        p, 0, w, h, h * 0.14, h * 0.28,
        {QColor(0xec, 0xd9, 0xd6), QColor(0xe5, 0xcf, 0xcd), QColor(0xf3, 0xe6, 0xe2), QColor(0xf8, 0xe6, 0xc8)}, rng);
    drawBlockRow(
        p, 0, w, h, h * 0.07, h * 0.16,
        {QColor(0xe2, 0xca, 0xc8), QColor(0xd9, 0xbf, 0xbe), QColor(0xec, 0xdb, 0xd8), QColor(0xf7, 0xdf, 0xb8)}, rng);
}

void slateDrawing(QPainter& p, const QRectF& r, QRandomGenerator& rng) // 07
{
    const qreal w = r.width(), h = r.height();
    fillSky(p, r, QColor(0xe3, 0xe8, 0xee), QColor(0xd8, 0xdf, 0xe7));
    // The grid goes down before the blocks, which then cover it with opaque faces.
    drawIsometricGrid(p, r, 48, QColor(0xd3, 0xda, 0xe3));
    drawBlockRow(
        p, w * 0.05, w * 0.95, h, h * 0.1, h * 0.22,
        {QColor(0xd3, 0xdb, 0xe4), QColor(0xcb, 0xd4, 0xde), QColor(0xdc, 0xe2, 0xe9), QColor(0xdc, 0xe2, 0xe9)}, rng);
}

} // namespace

QImage splashPicture() { return paint(480, 300, 1, quarter); }

QImage aboutPicture() { return paint(400, 260, 2, quarter); }

// The seed 100 + n gives each background its own random sequence. A number outside 1 to
// backgroundCount yields a null QImage.
QImage backgroundPicture(int n)
{
    using Scene = void (*)(QPainter&, const QRectF&, QRandomGenerator&);
    // The position in this table is the picture number minus one. Raising backgroundCount without
    // adding a scene would leave a null function pointer at the end.
    static constexpr Scene scenes[backgroundCount] = {morningSkyline, greenHills,     warmSand,    lavenderLights,
                                                      lakeMesh,       eveningSkyline, slateDrawing};
    return n >= 1 && n <= backgroundCount ? paint(1024, 768, 100 + n, scenes[n - 1]) : QImage();
}

} // namespace mkart
