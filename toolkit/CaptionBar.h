#pragma once

#include <QWidget>

// The title strip of a window that has no window-manager frame: the window's title, no buttons; dragging
// it moves the window. Window managers draw their own buttons on any frame they give (some ignore the
// request for none), so a window that must show none draws its title itself.
class CaptionBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 22;

    // Follows `window`'s title.
    explicit CaptionBar(QWidget* window);

    // Turns `window` into a frameless one with a single-line border and this strip on top of `content`.
    static CaptionBar* install(QWidget* window, QLayout* content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
