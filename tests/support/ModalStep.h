#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// A step run inside the next modal window's own event loop (a window shown with exec()), once that window
// is on screen. Watches for at most `timeoutMs`, and no longer than the object lives.
class ModalStep
{
public:
    explicit ModalStep(std::function<void(QWidget*)> step, int timeoutMs = 5000)
        : m_step(std::move(step))
    {
        m_clock.start();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, timeoutMs] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                m_timer.stop();
                m_ran = true;
                m_step(modal);
            } else if (m_clock.elapsed() > timeoutMs) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(QWidget*)> m_step;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_ran = false;
};
