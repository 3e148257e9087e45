/*
 * Draws every picture of the program in code with QPainter. paintDevice is the shared mark, scaled
 * into any rectangle, and is reused by the application icon, the warning icon and the background.
 * glyph renders each tool-bar picture at 24 × 24 from a painting lambda. The tree's state and node
 * images are 16 × 16, and an index without a picture gets a transparent one. blank provides the
 * transparent starting pixmaps, so unpainted pixels show what lies behind.
 */
#include "ui/kit/images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// A new QPixmap's pixels are undefined, so the fill makes every pixel left unpainted see-through.
QPixmap blank(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small device with a cassette-like message window: the program's mark.
void paintDevice(QPainter& p, const QRectF& r)
{
    // Every size is a fraction of `r`, so one drawing serves every size. For a 64 × 64 area the
    // pen is 2 wide and the body is inset 3.2 at the sides, 9.6 at the top and 6.4 at the bottom,
    // with corners of radius 7.68.
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, QColor(70, 120, 190));
    body.setColorAt(1, QColor(30, 60, 120));
    p.setPen(QPen(QColor(20, 40, 80), r.width() / 32.0));
    p.setBrush(body);
    p.drawRoundedRect(r.adjusted(r.width() * 0.05, r.height() * 0.15, -r.width() * 0.05, -r.height() * 0.1),
        r.width() * 0.12, r.width() * 0.12);
    // Reels and bar are filled without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 240, 255));
    const qreal d = r.width() * 0.22;
    // For 64 wide, d is 14.08 and the reels are centred at x 20.48 and 43.52, half-way down.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.32, r.top() + r.height() * 0.5), d / 2, d / 2);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.68, r.top() + r.height() * 0.5), d / 2, d / 2);
    // The bar runs from one reel centre to the other (x 20.48 to 43.52 at 64 wide), and its bottom
    // edge lies on the reels' bottoms.
    p.drawRect(QRectF(r.left() + r.width() * 0.32, r.top() + r.height() * 0.5 + d / 2 - r.height() * 0.05,
        r.width() * 0.36, r.height() * 0.05));
}

QIcon glyph(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap = blank(24, 24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Glyph coordinates are in the 24 × 24 space of the pixmap.
    paint(p);
    // Painting is ended before the pixmap is turned into an icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace

void Images::paintApplicationIcon(QPainter& painter, const QRectF& area)
{
    paintDevice(painter, area);
}

QIcon Images::applicationIcon()
{
    QIcon icon;
    // Four drawn sizes let the toolkit pick the nearest one instead of scaling a single picture.
    for (int size : { 16, 32, 48, 64 }) {
        QPixmap pixmap = blank(size, size);
        QPainter p(&pixmap);
        paintDevice(p, QRectF(0, 0, size, size));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon Images::applicationWarningIcon()
{
    // The application's picture with a warning sign in its lower right corner: the checks fail.
    QIcon icon;
    for (int size : { 16, 32, 48, 64 }) {
        QPixmap pixmap = blank(size, size);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        paintDevice(p, QRectF(0, 0, size, size));
        // The sign takes 60% of the side in the lower right corner. At 16: side 9.6, corner from
        // 6.4, pen 1, font 6 px. At 64: side 38.4, pen 2, font 26 px.
        const qreal side = size * 0.6;
        const QRectF corner(size - side, size - side, side, side);
        QPainterPath sign;
        sign.moveTo(corner.center().x(), corner.top());
        sign.lineTo(corner.right(), corner.bottom());
        sign.lineTo(corner.left(), corner.bottom());
        sign.closeSubpath();
        p.setPen(QPen(QColor(90, 40, 0), qMax(1.0, size / 32.0)));
        p.setBrush(QColor(250, 190, 20));
        p.drawPath(sign);
        QFont font = p.font();
        font.setPixelSize(qMax(6, int(side * 0.7)));
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(60, 20, 0));
        // The text box starts a fifth of the side lower, so the mark sits in the wide lower part
        // of the triangle.
        p.drawText(corner.adjusted(0, side * 0.2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap Images::background(int width, int height)
{
    // At least 1 × 1, so a zero or negative size still gives a pixmap.
    QPixmap pixmap(qMax(1, width), qMax(1, height));
    QPainter p(&pixmap);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(214, 226, 242));
    sky.setColorAt(1, QColor(150, 175, 210));
    // The gradient covers the whole pixmap, so no transparent fill is needed here.
    p.fillRect(pixmap.rect(), sky);
    // The mark is a third of the shorter side, centred and lifted by a quarter of its side. For
    // 900 × 600: side 200, mark at (350, 150), caption band from y 400 with height 100 and font 50
    // px.
    const int side = qMin(width, height) / 3;
    paintDevice(p, QRectF((width - side) / 2.0, (height - side) / 2.0 - side / 4.0, side, side));
    QFont font = p.font();
    font.setPixelSize(qMax(10, side / 4));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRectF(0, (height + side) / 2.0, width, side / 2.0), Qt::AlignCenter, QStringLiteral("Lirex"));
    p.end();
    return pixmap;
}

QIcon Images::openGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QPen(QColor(120, 90, 20), 1.2));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(3, 7, 18, 13));
        p.setBrush(QColor(250, 225, 140));
        // A parallelogram leaning right over the lower part of the box, drawn in a lighter colour.
        QPainterPath lid;
        lid.moveTo(3, 20);
        lid.lineTo(7, 11);
        lid.lineTo(23, 11);
        lid.lineTo(19, 20);
        lid.closeSubpath();
        p.drawPath(lid);
    });
}

QIcon Images::saveGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QPen(QColor(20, 40, 90), 1.2));
        p.setBrush(QColor(60, 100, 180));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(200, 210, 230));
        p.drawRect(QRectF(6, 14, 12, 7));
    });
}

QIcon Images::connectGlyph()
{
    return glyph([](QPainter& p) {
        // Two lead lines with a gap between x 9 and 15, which the two blocks below fill.
        p.setPen(QPen(QColor(30, 110, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 12), QPointF(9, 12));
        p.drawLine(QPointF(15, 12), QPointF(21, 12));
        p.setBrush(QColor(90, 180, 90));
        p.setPen(QPen(QColor(30, 110, 40), 1.2));
        p.drawRoundedRect(QRectF(8, 7, 5, 10), 1, 1);
        // Overlaps the first block by one pixel (8–13 and 12–16), so the two read as joined.
        p.drawRoundedRect(QRectF(12, 8, 4, 8), 1, 1);
    });
}

QIcon Images::readGlyph()
{
    return glyph([](QPainter& p) {
        // The arrow points down, ending at y 19; writeGlyph is the same arrow pointing up.
        p.setPen(QPen(QColor(30, 60, 140), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 3), QPointF(12, 19));
        p.drawLine(QPointF(6, 13), QPointF(12, 19));
        p.drawLine(QPointF(18, 13), QPointF(12, 19));
    });
}

QIcon Images::writeGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QPen(QColor(140, 60, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 21), QPointF(12, 5));
        p.drawLine(QPointF(6, 11), QPointF(12, 5));
        p.drawLine(QPointF(18, 11), QPointF(12, 5));
    });
}

QPixmap Images::stateImage(int state)
{
    QPixmap pixmap = blank(16, 16);
    // Checked before a painter is made: an index out of range returns the bare transparent pixmap.
    if (state < 1 || state > 4)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    // Half-pixel offsets put the 1-wide pen on pixel centres, so the box edges stay sharp. State 1
    // has no case below, so it is this empty box.
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    switch (state) {
    case 2: // marked: a tick
        p.setPen(QPen(QColor(20, 120, 20), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({ QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5) }));
        break;
    case 3: // partly marked: a grey square
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(5, 5, 6, 6));
        break;
    case 4: // changed: a red dot
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 30));
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        break;
    default:
        break;
    }
    return pixmap;
}

QPixmap Images::nodeImage(int index)
{
    QPixmap pixmap = blank(16, 16);
    // Only index 0 has a picture; -1, the image of a left node, is empty.
    if (index != 0)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 200));
    p.drawPolygon(QPolygonF({ QPointF(4, 3), QPointF(13, 8), QPointF(4, 13) }));
    return pixmap;
}
