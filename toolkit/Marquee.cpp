/*
 * Scrolls a row of HTML items from right to left across the bar. Each change to the items,
 * spacing, font or palette calls render(), which lays every item out as a QTextDocument and paints
 * them side by side into one transparent pixmap; paintEvent then only draws that pixmap, shifted
 * by m_offset. A precise 16 ms timer drives frame(), which turns elapsed time into movement
 * through advance(). updateRunning() starts the timer only while the widget is visible and the
 * pixmap is non-null, and stops it otherwise.
 */
#include "toolkit/Marquee.h"

#include <QEvent>
#include <QPainter>
#include <QTextDocument>
#include <QWindow>
#include <cmath>

Marquee::Marquee(QWidget* parent)
    : QWidget(parent)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    setFont(f);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    m_frames.setTimerType(Qt::PreciseTimer);
    // 16 ms gives about 60 frames per second.
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, &Marquee::frame);
}

void Marquee::addItem(const QString& html)
{
    m_items << html;
    render();
}

void Marquee::setItemText(int index, const QString& html)
{
    // An index out of range or unchanged text returns without rendering again.
    if (index < 0 || index >= m_items.size() || m_items[index] == html)
        return;
    m_items[index] = html;
    render();
}

void Marquee::clear()
{
    m_items.clear();
    render();
}

void Marquee::setItemSpacing(int pixels)
{
    m_spacing = qMax(0, pixels);
    render();
}

void Marquee::setSpeed(int pixelsPerSecond)
{
    m_speed = qMax(1, pixelsPerSecond);
}

QSize Marquee::renderedSize() const
{
    if (m_rendered.isNull())
        return QSize();
    // The pixmap is in device pixels; dividing by its ratio gives logical pixels, e.g. 600×60 at
    // ratio 2 is 300×30.
    return (QSizeF(m_rendered.size()) / m_rendered.devicePixelRatio()).toSize();
}

QSize Marquee::sizeHint() const
{
    return QSize(400, 52);
}

void Marquee::advance(qint64 ms)
{
    if (m_rendered.isNull())
        return;
    // E.g. 90 pixels per second over 16 ms moves the text 1.44 pixels.
    m_offset += double(m_speed) * double(ms) / 1000.0;
    // One lap: from entering at the right edge to leaving at the left.
    const double lap = double(width()) + double(renderedSize().width());
    // Wrapping restarts the text at the right edge: width 400 and rendered width 600 give a lap of
    // 1000, so an offset of 1003 becomes 3.
    if (lap > 0 && m_offset > lap)
        m_offset = std::fmod(m_offset, lap);
    update();
}

void Marquee::frame()
{
    // Movement follows elapsed time, not timer ticks, so the speed is the same whatever the frame rate.
    const qint64 elapsed = m_clock.restart();
    // Capped at 250 ms, so a long pause between ticks moves the text by at most a quarter second's
    // worth instead of jumping.
    advance(qMin<qint64>(elapsed, 250));
}

void Marquee::render()
{
    // A null pixmap stops the timer and leaves paintEvent drawing only the background and its
    // line.
    if (m_items.isEmpty()) {
        m_rendered = QPixmap();
        m_offset = 0;
        updateRunning();
        update();
        return;
    }
    QList<QTextDocument*> docs;
    int total = 0;
    int height = 0;
    for (const QString& html : std::as_const(m_items)) {
        auto* doc = new QTextDocument;
        doc->setDefaultFont(font());
        doc->setDocumentMargin(0);
        // The text colour comes from the palette, and changeEvent renders again when the palette
        // changes.
        doc->setDefaultStyleSheet(
            QStringLiteral("body { color: %1; }").arg(palette().color(QPalette::WindowText).name()));
        doc->setHtml(html);
        // One pixel past the ideal width keeps each item on a single line; the same +1 is counted
        // in total and in x, so both agree.
        doc->setTextWidth(doc->idealWidth() + 1);
        docs << doc;
        total += int(std::ceil(doc->idealWidth())) + 1;
        height = qMax(height, int(std::ceil(doc->size().height())));
    }
    // Items are separated by their spacing plus a gap of a few spaces, so that consecutive items read apart.
    const int gap = m_spacing + fontMetrics().horizontalAdvance(QStringLiteral("     "));
    // Gaps lie only between items: n items have n − 1 gaps.
    total += gap * (int(docs.size()) - 1);
    const qreal dpr =
        window() && window()->windowHandle() ? window()->windowHandle()->devicePixelRatio() : devicePixelRatioF();
    // qMax(1, …) keeps the pixmap non-null even when the items render with no size.
    QPixmap pix(QSize(qMax(1, total), qMax(1, height)) * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::TextAntialiasing);
    int x = 0;
    for (QTextDocument* doc : std::as_const(docs)) {
        p.save();
        // Each item is centred vertically within the tallest one.
        p.translate(x, (height - doc->size().height()) / 2);
        doc->drawContents(&p);
        p.restore();
        x += int(std::ceil(doc->idealWidth())) + 1 + gap;
        delete doc;
    }
    p.end();
    m_rendered = pix;
    updateRunning();
    update();
}

void Marquee::updateRunning()
{
    const bool run = isVisible() && !m_rendered.isNull();
    if (run && !m_frames.isActive()) {
        // The clock restarts before the timer, so the first frame measures from now rather than
        // from an earlier run.
        m_clock.start();
        m_frames.start();
    } else if (!run && m_frames.isActive()) {
        m_frames.stop();
    }
}

void Marquee::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::AlternateBase));
    p.setPen(palette().color(QPalette::Midlight));
    p.drawLine(0, height() - 1, width(), height() - 1);
    if (m_rendered.isNull())
        return;
    const QSize size = renderedSize();
    // Offset 0 puts the picture's left edge on the right border; it has left the bar once the
    // offset passes width plus rendered width.
    const double x = double(width()) - m_offset;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QPointF(x, (height() - size.height()) / 2.0), m_rendered);
}

void Marquee::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRunning();
}

void Marquee::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRunning();
}

void Marquee::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        render();
}
