/*
 * Draws the main window's pictures with QPainter shapes on a 48-unit grid instead of loading image
 * files. pixmap() makes a transparent square of the requested logical size and pixel ratio, then
 * scales the painter so the 48 grid units fill it. It then lets draw() paint the chosen Picture.
 * icon() packs a 1× and a 2× pixmap of the same picture into one QIcon. backdrop() is separate: it
 * fills any size with a vertical gradient, a faint curved band along the bottom and large, faint
 * bold text.
 */
#include "app/ToolbarIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ToolbarIcons {

namespace {

// Drawn on a 48 × 48 grid.
void draw(QPainter& p, Picture picture)
{
    const QColor blue(0x1f, 0x6f, 0xc5);
    const QColor navy(0x1b, 0x3a, 0x5c);
    const QColor orange(0xf0, 0x8c, 0x1a);
    const QColor green(0x2e, 0x9d, 0x57);
    const QColor red(0xd0, 0x3b, 0x32);
    const QColor paper(0xff, 0xff, 0xff);
    // Round caps and joins, so thick strokes end softly at any scale.
    auto pen = [](const QColor& c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); };

    switch (picture) {
    case Picture::Search: {
        p.setPen(pen(navy, 5));
        p.setBrush(QColor(0xd8, 0xea, 0xfb));
        p.drawEllipse(QPointF(20, 20), 13, 13);
        p.setPen(pen(navy, 7));
        // The handle starts at (30, 30), about 14.1 units from the lens centre. That is just past
        // the 13-unit radius, so it leaves the rim.
        p.drawLine(QPointF(30, 30), QPointF(42, 42));
        p.setPen(pen(paper, 3));
        // Qt arc angles are in sixteenths of a degree: the arc starts at 100° and runs 70°
        // counter-clockwise, a highlight on the lens's upper left.
        p.drawArc(QRectF(12, 12, 16, 16), 100 * 16, 70 * 16);
        break;
    }
    case Picture::Campaign: {
        QPainterPath tag;
        tag.moveTo(6, 22);
        tag.lineTo(22, 6);
        tag.lineTo(40, 6);
        tag.lineTo(42, 8);
        tag.lineTo(42, 26);
        tag.lineTo(26, 42);
        // A price-tag outline, its pointed end at the lower left, cut at the corner (40, 6)–(42,
        // 8).
        tag.closeSubpath();
        p.setPen(pen(red.darker(130), 2.5));
        p.setBrush(red);
        p.drawPath(tag);
        p.setBrush(paper);
        // No pen, so the tag's hole is a plain white dot.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(34, 14), 3.5, 3.5);
        p.setPen(pen(paper, 3));
        p.drawLine(QPointF(17, 31), QPointF(29, 19));
        // No brush, so the two small rings stay outlines; with the slash they form a percent sign.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(18.5, 21.5), 2.5, 2.5);
        p.drawEllipse(QPointF(27.5, 29.5), 2.5, 2.5);
        break;
    }
    case Picture::Basket: {
        p.setPen(pen(navy, 4));
        p.setBrush(Qt::NoBrush);
        // One polyline draws the handle and the base rail under the body.
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(10, 8), QPointF(16, 32), QPointF(38, 32)}));
        QPainterPath body;
        body.moveTo(11.5, 14);
        body.lineTo(44, 14);
        body.lineTo(40, 27);
        body.lineTo(15, 27);
        body.closeSubpath();
        p.setBrush(orange);
        p.setPen(pen(orange.darker(130), 2.5));
        p.drawPath(body);
        p.setBrush(navy);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(19, 39), 4, 4);
        p.drawEllipse(QPointF(35, 39), 4, 4);
        break;
    }
    case Picture::Statement: {
        p.setPen(pen(navy, 2.5));
        p.setBrush(paper);
        QPainterPath page;
        page.moveTo(9, 4);
        page.lineTo(31, 4);
        page.lineTo(40, 13);
        page.lineTo(40, 44);
        page.lineTo(9, 44);
        page.closeSubpath();
        p.drawPath(page);
        p.setBrush(QColor(0xd8, 0xea, 0xfb));
        // The folded corner fills the triangle cut from the page's top right, from (31, 4) to (40,
        // 13).
        p.drawPolygon(QPolygonF({QPointF(31, 4), QPointF(31, 13), QPointF(40, 13)}));
        p.setPen(pen(blue, 3));
        // Three text lines at y 19, 25 and 31.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(14, 19 + i * 6), QPointF(35, 19 + i * 6));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        // The three bars all end at y 40 (34 + 6, 31 + 9, 28 + 12), so they rise from a common
        // base.
        p.drawRect(QRectF(14, 34, 5, 6));
        p.drawRect(QRectF(21, 31, 5, 9));
        p.drawRect(QRectF(28, 28, 5, 12));
        break;
    }
    case Picture::Orders: {
        p.setPen(pen(navy, 2.5));
        p.setBrush(QColor(0xc8, 0x8a, 0x4a));
        p.drawRoundedRect(QRectF(8, 7, 32, 38), 3, 3);
        p.setBrush(paper);
        p.drawRect(QRectF(12, 11, 24, 30));
        p.setBrush(QColor(0x9a, 0xa7, 0xb4));
        p.drawRoundedRect(QRectF(17, 3, 14, 8), 2, 2);
        for (int i = 0; i < 3; ++i) {
            p.setPen(pen(green, 2.5));
            // Each row has a tick and a line, 7 units below the one before: tick tops at y 17, 24
            // and 31.
            p.drawPolyline(QPolygonF({QPointF(15, 19 + i * 7), QPointF(17, 21 + i * 7), QPointF(20, 17 + i * 7)}));
            p.setPen(pen(navy, 2.5));
            p.drawLine(QPointF(23, 19 + i * 7), QPointF(33, 19 + i * 7));
        }
        break;
    }
    case Picture::Suggestions: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(4, 6, 40, 28), 8, 8);
        QPainterPath tail;
        tail.moveTo(12, 32);
        tail.lineTo(9, 44);
        tail.lineTo(22, 33);
        tail.closeSubpath();
        p.setPen(pen(blue.darker(130), 2.5));
        p.setBrush(blue);
        // The bubble and tail are joined into one path, so the outline runs around both without a
        // seam where they meet.
        p.drawPath(bubble.united(tail));
        p.setPen(Qt::NoPen);
        p.setBrush(paper);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(14 + i * 10, 20), 3.2, 3.2);
        break;
    }
    case Picture::Settings: {
        QPainterPath gear;
        const QPointF c(24, 24);
        const int teeth = 8;
        // Sixteen sectors of π/8 each: even ones at radius 20 are teeth, odd ones at 15 are gaps.
        // Sector 0 spans −11.25° to 11.25° around the positive x axis. The two points of a sector
        // share a radius, which gives flat tops. The lineTo between sectors draws the radial
        // flanks.
        for (int i = 0; i < teeth * 2; ++i) {
            const qreal a0 = (i - 0.5) * M_PI / teeth;
            const qreal a1 = (i + 0.5) * M_PI / teeth;
            const qreal r = (i % 2 == 0) ? 20 : 15;
            const QPointF p0 = c + QPointF(qCos(a0) * r, qSin(a0) * r);
            const QPointF p1 = c + QPointF(qCos(a1) * r, qSin(a1) * r);
            if (i == 0)
                gear.moveTo(p0);
            else
                gear.lineTo(p0);
            gear.lineTo(p1);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(c, 6.5, 6.5);
        p.setPen(pen(QColor(0x45, 0x52, 0x60), 2));
        p.setBrush(QColor(0x7d, 0x8b, 0x99));
        // Subtracting the hole leaves it truly transparent rather than painted over.
        p.drawPath(gear.subtracted(hole));
        break;
    }
    case Picture::Exit: {
        p.setPen(pen(red, 5));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 120° and runs 300°, leaving a 60° gap from 60° to 120° where the
        // vertical stroke stands.
        p.drawArc(QRectF(8, 9, 32, 32), 120 * 16, 300 * 16); // open at the top
        p.drawLine(QPointF(24, 4), QPointF(24, 22));
        break;
    }
    case Picture::Close: {
        p.setPen(Qt::NoPen);
        // A black disc at alpha 150, so the white cross shows over any picture beneath it.
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawEllipse(QPointF(24, 24), 20, 20);
        p.setPen(pen(paper, 5));
        p.drawLine(QPointF(16, 16), QPointF(32, 32));
        p.drawLine(QPointF(32, 16), QPointF(16, 32));
        break;
    }
    }
}

} // namespace

QPixmap pixmap(Picture picture, int size, qreal devicePixelRatio)
{
    // Physical pixels are size × ratio; for example, 32 at ratio 2 gives 64 × 64 pixels, still
    // counting as 32 × 32 logical.
    QPixmap pix(QSize(size, size) * devicePixelRatio);
    pix.setDevicePixelRatio(devicePixelRatio);
    // Filled transparent first, because a new pixmap's content is undefined.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale works in logical units, since the painter already maps them to device pixels; at
    // size 32 it is 32 / 48 ≈ 0.667.
    p.scale(size / 48.0, size / 48.0);
    draw(p, picture);
    return pix;
}

QIcon icon(Picture picture, int size)
{
    QIcon result;
    result.addPixmap(pixmap(picture, size, 1.0));
    // With both ratios present, QIcon picks the sharper pixmap on high-density screens.
    result.addPixmap(pixmap(picture, size, 2.0));
    return result;
}

QPixmap backdrop(QSize size)
{
    // An empty size still yields a 1 × 1 pixmap to paint on.
    QPixmap pix(size.expandedTo(QSize(1, 1)));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    g.setColorAt(1, QColor(0xd9, 0xe3, 0xef));
    p.fillRect(pix.rect(), g);
    // A soft road of stripes across the lower part, and the distributor's name.
    p.setPen(Qt::NoPen);
    // Alpha 22 keeps the band faint over the gradient.
    p.setBrush(QColor(0x1f, 0x6f, 0xc5, 22));
    QPainterPath road;
    // The band's top edge runs from 0.78 of the height on the left to 0.74 on the right; at height
    // 600 that is y 468 to y 444, bending through the control points.
    road.moveTo(0, size.height() * 0.78);
    road.cubicTo(size.width() * 0.35, size.height() * 0.62, size.width() * 0.65, size.height() * 0.95, size.width(),
                 size.height() * 0.74);
    road.lineTo(size.width(), size.height());
    road.lineTo(0, size.height());
    road.closeSubpath();
    p.drawPath(road);
    QFont f(QStringLiteral("Arial"));
    // The text height is a ninth of the height but at least 24 pixels: 66 at height 600, 24 at
    // height 150.
    f.setPixelSize(qMax(24, size.height() / 9));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1b, 0x3a, 0x5c, 40));
    // Centred in the area minus its bottom sixth, so the text sits above the band.
    p.drawText(pix.rect().adjusted(0, 0, 0, -size.height() / 6), Qt::AlignCenter, QStringLiteral("Tarvik Oto B2B"));
    return pix;
}

} // namespace ToolbarIcons
