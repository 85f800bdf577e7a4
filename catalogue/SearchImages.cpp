/*
 * Draws the search window's icons with QPainter onto transparent square pixmaps from canvas; only
 * stockStatus is taken from the shared StockImages set. Every call draws a new icon. The menu
 * icons are 48 pixels square, the icon size that TFirsatForm's menu style sets, the campaign star
 * and arrows 24, and the picture mark 16.
 */
#include "catalogue/SearchImages.h"

#include "toolkit/StockImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace SearchImages {

namespace {

QPixmap canvas(int size)
{
    QPixmap p(size, size);
    // A new QPixmap's contents are undefined, so it is filled transparent before anything is drawn
    // on it.
    p.fill(Qt::transparent);
    return p;
}

} // namespace

QIcon stockStatus(const QString& status)
{
    return StockImages::stockStatus(status);
}

QIcon campaign()
{
    QPixmap p = canvas(24);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    const QPointF c(12, 12);
    // Sixteen points, 22.5 degrees apart starting straight up, alternate between radius 11.5 (even
    // i) and 8 (odd i), giving eight outer tips; for example i=4 has a=π/2 and r=11.5, so the
    // point is (23.5, 12).
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        const double r = i % 2 ? 8.0 : 11.5;
        const QPointF pt(c.x() + r * std::sin(a), c.y() - r * std::cos(a));
        // The first point starts the path, the others are joined to it by lines, and closeSubpath
        // closes the outline.
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    g.setBrush(QColor(0xe5, 0x39, 0x35));
    g.setPen(QPen(QColor(0x9a, 0x1b, 0x1b), 1));
    g.drawPath(star);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(10);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("%"));
    return QIcon(p);
}

QIcon pictureMark(bool hasPicture)
{
    QPixmap p = canvas(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor frame = hasPicture ? QColor(0x1e, 0x6f, 0xc8) : QColor(0xa0, 0xa0, 0xa0);
    g.setPen(QPen(frame, 1.2));
    g.setBrush(hasPicture ? QColor(0xd8, 0xe8, 0xfa) : QColor(0xf0, 0xf0, 0xf0));
    // Both states draw the same rounded frame and differ only in its colours and in what goes
    // inside it.
    g.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 1.5, 1.5);
    if (hasPicture) {
        g.setBrush(QColor(0x3a, 0x9a, 0x4a));
        g.setPen(Qt::NoPen);
        // With a picture, a green mountain shape and a yellow sun fill the frame; without one, a
        // red diagonal strikes through it.
        g.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(7, 7), QPointF(10, 10), QPointF(11.5, 8.5), QPointF(13, 12)}));
        g.setBrush(QColor(0xf2, 0xc0, 0x20));
        g.drawEllipse(QPointF(11, 6.5), 1.3, 1.3);
    } else {
        g.setPen(QPen(QColor(0xc6, 0x28, 0x28), 1.5));
        g.drawLine(QPointF(3, 12), QPointF(13, 5));
    }
    return QIcon(p);
}

QIcon menuPicture()
{
    // The 16-pixel picture mark is scaled threefold to 48 pixels instead of being drawn at that
    // size.
    QPixmap p = pictureMark(true).pixmap(16, 16).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(p);
}

QIcon menuBasket()
{
    QPixmap p = canvas(48);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x30, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(QColor(0xff, 0xb3, 0x00));
    // The basket is a filled trapezoid, its handle a line to the top-left corner, and its wheels
    // two dark circles.
    g.drawPolygon(QPolygonF({QPointF(10, 14), QPointF(42, 14), QPointF(37, 32), QPointF(14, 32)}));
    g.drawLine(QPointF(4, 8), QPointF(10, 14));
    g.setBrush(QColor(0x30, 0x30, 0x30));
    g.drawEllipse(QPointF(17, 39), 3, 3);
    g.drawEllipse(QPointF(34, 39), 3, 3);
    return QIcon(p);
}

QIcon menuHistory()
{
    QPixmap p = canvas(48);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor bars[] = {QColor(0x1e, 0x6f, 0xc8), QColor(0x2e, 0x9e, 0x3e), QColor(0xe6, 0x9a, 0x10)};
    const int heights[] = {18, 30, 24};
    // Bar i starts at x = 8 + 12i and rises from the baseline y=42 by its height, so the middle
    // bar, 30 high, runs from y=12 to y=42.
    for (int i = 0; i < 3; ++i) {
        g.setBrush(bars[i]);
        g.setPen(Qt::NoPen);
        g.drawRect(QRectF(8 + i * 12, 42 - heights[i], 9, heights[i]));
    }
    g.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    g.drawLine(QPointF(5, 42), QPointF(44, 42));
    return QIcon(p);
}

QIcon arrow(bool left)
{
    QPixmap p = canvas(24);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x40, 0x40, 0x40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The two chevrons are mirror images about x=12 (15 ↔ 9, 8 ↔ 16) and share the middle row
    // y=12.
    if (left)
        g.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}));
    else
        g.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
    return QIcon(p);
}

} // namespace SearchImages
