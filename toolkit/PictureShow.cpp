/*
 * Shows one picture fitted into the control and cross-fades to the next. setPicture keeps the
 * outgoing picture in m_previous and runs m_fade from 0 to 1; each step stores the value in
 * m_progress and repaints, and paintEvent draws the old picture at opacity 1 − progress beneath
 * the new one at progress. When the fade finishes the old picture is dropped and progress is
 * pinned at 1, the same state set when no fade is needed.
 */
#include "toolkit/PictureShow.h"

#include <QMouseEvent>
#include <QPainter>

PictureShow::PictureShow(QWidget* parent)
    : QWidget(parent)
{
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(600);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toReal();
        update();
    });
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        m_previous = QPixmap();
        m_progress = 1.0;
        update();
    });
    setCursor(Qt::PointingHandCursor);
}

void PictureShow::setPictureData(const QByteArray& bytes)
{
    QPixmap p;
    if (!bytes.isEmpty())
        p.loadFromData(bytes);
    setPicture(p);
}

void PictureShow::setPicture(const QPixmap& picture)
{
    // A fade under way is cut short: the new previous is the picture that was fading in.
    m_fade.stop();
    m_previous = m_current;
    m_current = picture;
    // Fades only with a duration, a picture to fade from and the control shown; otherwise the
    // change is immediate.
    if (m_fade.duration() > 0 && !m_previous.isNull() && isVisible()) {
        m_progress = 0.0;
        m_fade.start();
    } else {
        m_previous = QPixmap();
        m_progress = 1.0;
    }
    update();
}

void PictureShow::setTransitionMs(int ms)
{
    m_fade.setDuration(qMax(0, ms));
}

QRect PictureShow::pictureRect(const QSize& pictureSize) const
{
    if (pictureSize.isEmpty())
        return QRect();
    const QSize fitted = pictureSize.scaled(size(), Qt::KeepAspectRatio);
    // E.g. 800×600 in a 400×400 control fits to 400×300, placed 50 pixels down.
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void PictureShow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_previous.isNull() && m_progress < 1.0) {
        p.setOpacity(1.0 - m_progress);
        p.drawPixmap(pictureRect(m_previous.size()), m_previous);
    }
    if (!m_current.isNull()) {
        p.setOpacity(m_progress);
        p.drawPixmap(pictureRect(m_current.size()), m_current);
    }
}

void PictureShow::mouseReleaseEvent(QMouseEvent* event)
{
    // Reported only when released inside the control, so dragging off cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}
