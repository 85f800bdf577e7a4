#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// A bar that scrolls its items from right to left, each rendered from simple HTML (Qt's rich-text subset).
// The items are rendered once into a picture, so a frame only blits; the frame timer runs only while the
// bar is visible and has something to show.
class Marquee : public QWidget
{
    Q_OBJECT
public:
    explicit Marquee(QWidget* parent = nullptr);

    int itemCount() const { return int(m_items.size()); }
    QString itemText(int index) const { return m_items.value(index); }
    void addItem(const QString& html);
    void setItemText(int index, const QString& html);
    void clear();

    void setItemSpacing(int pixels);
    int itemSpacing() const { return m_spacing; }
    void setSpeed(int pixelsPerSecond);
    int speed() const { return m_speed; }

    bool isScrolling() const { return m_frames.isActive(); }
    // Moves the text as if `ms` milliseconds had passed.
    void advance(qint64 ms);
    double offset() const { return m_offset; }
    QSize renderedSize() const; // size of the rendered items in logical pixels

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void frame();
    void render();
    void updateRunning();

    QStringList m_items;
    int m_spacing = 5;
    int m_speed = 90;
    double m_offset = 0; // how far the text has moved left from the right edge
    QPixmap m_rendered;
    QTimer m_frames;
    QElapsedTimer m_clock;
};
