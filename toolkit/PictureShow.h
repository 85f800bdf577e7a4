#pragma once

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

// A picture control: the image centred and scaled to fit with its proportions kept, changing pictures with
// a cross-fade. A click is reported, so the picture can act as a link.
class PictureShow : public QWidget
{
    Q_OBJECT
public:
    explicit PictureShow(QWidget* parent = nullptr);

    // Image bytes in any format Qt reads; empty or unreadable bytes clear the picture.
    void setPictureData(const QByteArray& bytes);
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_current; }

    // Transition length; 0 changes at once.
    void setTransitionMs(int ms);
    bool isTransitionRunning() const { return m_fade.state() == QAbstractAnimation::Running; }
    // Where the picture is drawn inside the control.
    QRect pictureRect(const QSize& pictureSize) const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_current;
    QPixmap m_previous;
    QVariantAnimation m_fade;
    qreal m_progress = 1.0;
};
