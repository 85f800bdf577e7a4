#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPropertyAnimation;
class QTimer;

// A notification in the bottom-right corner of the screen: a bold header and a line of text. It fades in,
// stays for a while (longer while the mouse is over it) and fades out. Notifications of the program stack
// upwards; a click emits clicked() and closes it.
class DesktopAlert : public QWidget
{
    Q_OBJECT
public:
    // Shows a new notification on top of the stack. It deletes itself when it closes.
    static DesktopAlert* raise(const QString& header, const QString& text, int showMs = 7000);
    // The notifications on screen, oldest first.
    static QList<DesktopAlert*> stack();
    static void closeAll();

    QString header() const { return m_header; }
    QString text() const { return m_text; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    DesktopAlert(const QString& header, const QString& text, int showMs);
    ~DesktopAlert() override;
    void fadeOut();
    static void restack();

    QString m_header;
    QString m_text;
    QTimer* m_stay = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    bool m_closing = false;
};
