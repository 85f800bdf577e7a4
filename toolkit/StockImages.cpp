/*
 * Draws stock status icons at run time as round badges: a circle filled with a radial gradient and
 * outlined a shade darker, with a white bold glyph centred on it. stockStatus picks the colour and
 * glyph from an exact status code.
 */
#include "toolkit/StockImages.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

namespace StockImages {

namespace {

QIcon badge(const QColor& colour, const QString& glyph, int size = 32)
{
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // An inset of 1.5 px keeps the 1.2 px outline inside the pixmap; at size 32 the circle spans
    // 1.5 to 30.5.
    const QRectF r(1.5, 1.5, size - 3, size - 3);
    // The gradient centre sits size/6 (about 5.3 px at 32) up and left of the middle, so the light
    // spot is off-centre.
    QRadialGradient fill(r.center() - QPointF(size / 6.0, size / 6.0), size * 0.7);
    fill.setColorAt(0, colour.lighter(150));
    fill.setColorAt(1, colour);
    g.setBrush(fill);
    g.setPen(QPen(colour.darker(140), 1.2));
    g.drawEllipse(r);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The glyph is 55% of the icon: 17 px at size 32.
    f.setPixelSize(int(size * 0.55));
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(r, Qt::AlignCenter, glyph);
    return QIcon(p);
}

} // namespace

QIcon stockStatus(const QString& status)
{
    if (status == QStringLiteral("VAR"))
        return badge(QColor(0x2e, 0x9e, 0x3e), QStringLiteral("✓"));
    if (status == QStringLiteral("YOK"))
        return badge(QColor(0xc6, 0x28, 0x28), QStringLiteral("✕"));
    if (status == QStringLiteral("SINIRLI"))
        return badge(QColor(0xe6, 0x9a, 0x10), QStringLiteral("!"));
    // Any other string, including an empty one, gets this badge.
    return badge(QColor(0x1e, 0x6f, 0xc8), QStringLiteral("⟳")); // TEDARİK: on order
}

} // namespace StockImages
