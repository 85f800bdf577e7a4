/*
 * Shows small frameless notifications stacked upward from the bottom-right corner of the primary
 * screen. raise creates an alert, adds it to a shared list of guarded pointers, lays out the whole
 * list again and fades the alert in. A single-shot timer then starts a fade-out that closes the
 * alert, and WA_DeleteOnClose deletes it. The destructor drops the alert from the list and
 * restacks, so the others move down into the gap. Hovering cancels a fade, leaving restarts a
 * shorter countdown, and a left click emits clicked and closes.
 */
#include "toolkit/DesktopAlert.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {
// A function-local static, so the list exists on first use; its QPointer entries turn null once an
// alert is gone.
QList<QPointer<DesktopAlert>>& alerts()
{
    static QList<QPointer<DesktopAlert>> list;
    return list;
}
// Alert size, distance from the screen edge and space between stacked alerts, all in pixels.
constexpr int Width = 340;
constexpr int Height = 92;
constexpr int Margin = 14;
constexpr int Gap = 8;
} // namespace

DesktopAlert* DesktopAlert::raise(const QString& header, const QString& text, int showMs)
{
    auto* alert = new DesktopAlert(header, text, showMs);
    alerts() << alert;
    // Restacking before show puts the new alert in its slot before it first appears.
    restack();
    alert->setWindowOpacity(0.0);
    alert->show();
    auto* fadeIn = new QPropertyAnimation(alert, "windowOpacity", alert);
    fadeIn->setDuration(250);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(0.96);
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    // Starts the showMs countdown, after which fadeOut runs.
    alert->m_stay->start();
    return alert;
}

QList<DesktopAlert*> DesktopAlert::stack()
{
    QList<DesktopAlert*> result;
    for (const QPointer<DesktopAlert>& a : std::as_const(alerts()))
        if (a)
            result << a.data();
    return result;
}

void DesktopAlert::closeAll()
{
    // Copies the live alerts and clears the list first, so the destructors it triggers find an
    // empty list.
    const QList<DesktopAlert*> all = stack();
    alerts().clear();
    for (DesktopAlert* a : all)
        delete a;
}

DesktopAlert::DesktopAlert(const QString& header, const QString& text, int showMs)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_header(header)
    , m_text(text)
{
    setObjectName(QStringLiteral("DesktopAlert"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(Width, Height);
    m_stay = new QTimer(this);
    m_stay->setSingleShot(true);
    m_stay->setInterval(showMs);
    connect(m_stay, &QTimer::timeout, this, &DesktopAlert::fadeOut);
}

DesktopAlert::~DesktopAlert()
{
    // Removes this alert's entry and any null entries left by deleted alerts.
    alerts().removeAll(QPointer<DesktopAlert>(this));
    alerts().removeAll(QPointer<DesktopAlert>());
    restack();
}

void DesktopAlert::restack()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024×768 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int bottom = area.bottom() - Margin;
    for (const QPointer<DesktopAlert>& a : std::as_const(alerts())) {
        if (!a)
            continue;
        // Each alert is right-aligned Margin from the edge and sits Height + Gap above the one
        // before. In the 1024×768 case the first alert's top is at 661 and the second's at 561.
        a->move(area.right() - Margin - Width, bottom - Height);
        bottom -= Height + Gap;
    }
}

void DesktopAlert::fadeOut()
{
    // m_closing keeps a second fade from starting while one is running.
    if (m_closing)
        return;
    m_closing = true;
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(700);
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    // Closing when the fade ends leads to deletion through WA_DeleteOnClose.
    connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::close);
    m_fade->start();
}

void DesktopAlert::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    p.fillPath(path, QColor(0x2d, 0x3e, 0x50));
    p.setPen(QPen(QColor(0x1b, 0x27, 0x33), 1));
    p.drawPath(path);
    // An accent stripe and a speech-bubble mark on the left.
    p.fillRect(QRectF(box.left(), box.top() + 6, 4, box.height() - 12), QColor(0xf3, 0x9c, 0x12));
    const QRectF mark(box.left() + 16, box.top() + 20, 40, 32);
    QPainterPath bubble;
    bubble.addRoundedRect(mark, 8, 8);
    bubble.moveTo(mark.left() + 10, mark.bottom() - 1);
    bubble.lineTo(mark.left() + 6, mark.bottom() + 10);
    bubble.lineTo(mark.left() + 20, mark.bottom() - 1);
    p.fillPath(bubble.simplified(), QColor(0xf3, 0x9c, 0x12));
    p.setBrush(QColor(0x2d, 0x3e, 0x50));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(mark.left() + 11 + i * 9, mark.center().y()), 2.6, 2.6);

    // The text area starts 68 px in, right of the mark; the header is drawn top-aligned and the
    // body bottom-aligned in the same box.
    const QRectF textBox(box.left() + 68, box.top() + 12, box.width() - 80, box.height() - 24);
    QFont headerFont = font();
    headerFont.setBold(true);
    headerFont.setPixelSize(14);
    p.setFont(headerFont);
    p.setPen(Qt::white);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_header);
    QFont textFont = font();
    textFont.setPixelSize(13);
    p.setFont(textFont);
    p.setPen(QColor(0xd6, 0xe0, 0xea));
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, m_text);
}

void DesktopAlert::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Stopping the timer keeps a pending fade-out from starting during the close.
    m_stay->stop();
    Q_EMIT clicked();
    close();
}

void DesktopAlert::enterEvent(QEnterEvent*)
{
    // Reading it keeps it on screen.
    if (m_closing) {
        // m_fade is set whenever m_closing is, because fadeOut sets both together.
        m_fade->stop();
        m_closing = false;
        // Back to the opacity that the fade-in ends at.
        setWindowOpacity(0.96);
    }
    m_stay->stop();
}

void DesktopAlert::leaveEvent(QEvent*)
{
    // After the pointer leaves, 2.5 seconds pass before the fade starts, whatever showMs was.
    if (!m_closing)
        m_stay->start(2500);
}
