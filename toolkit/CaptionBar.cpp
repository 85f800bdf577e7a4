/*
 * Draws the title strip of a frameless window and moves the window when the strip is dragged.
 * install sets the frameless flag and lays the strip over the content with a one-pixel margin. It
 * also appends a border rule keyed to the window's object name. The strip repaints through an
 * event filter on the window whenever the title or the activation changes.
 */
#include "toolkit/CaptionBar.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

CaptionBar::CaptionBar(QWidget* window)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("CaptionBar"));
    setFixedHeight(Height);
    setCursor(Qt::ArrowCursor);
    // Without this filter the strip would not repaint when its window's title or activation
    // changes.
    window->installEventFilter(this);
}

CaptionBar* CaptionBar::install(QWidget* window, QLayout* content)
{
    // Changing window flags re-creates the native window and hides it if it was shown.
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    auto* frame = new QVBoxLayout(window);
    frame->setContentsMargins(1, 1, 1, 1); // the single-line border, painted by the window's background
    frame->setSpacing(0);
    auto* bar = new CaptionBar(window);
    frame->addWidget(bar);
    frame->addLayout(content);
    window->setStyleSheet(window->styleSheet()
                          + QStringLiteral("\n#%1 { border: 1px solid #44546a; }").arg(window->objectName()));
    return bar;
}

void CaptionBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool active = m_window->isActiveWindow();
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, active ? QColor(0x7d, 0x9f, 0xd3) : QColor(0xd6, 0xd9, 0xde));
    fill.setColorAt(1, active ? QColor(0x4a, 0x6e, 0xa9) : QColor(0xb9, 0xbe, 0xc6));
    p.fillRect(rect(), fill);
    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(active ? Qt::white : QColor(0x44, 0x4a, 0x52));
    // The title is elided to the width minus the 8-pixel insets on each side, matching the
    // adjusted rectangle.
    p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(m_window->windowTitle(), Qt::ElideRight, width() - 16));
}

void CaptionBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The window manager moves the window where it can; otherwise it follows the mouse.
    if (QWindow* handle = m_window->windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragging = true;
    // Offset from the window's frame corner to the cursor, kept so the window follows the mouse
    // without jumping.
    m_dragOffset = event->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event)
{
    // A move without the left button held ends a manual drag.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        m_window->move(event->globalPosition().toPoint() - m_dragOffset);
    else
        m_dragging = false;
}

bool CaptionBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window
        && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ActivationChange))
        update();
    return QWidget::eventFilter(watched, event);
}
