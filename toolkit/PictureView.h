#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QMenu;
class QScrollArea;
class QSlider;

// A read-only picture control: the picture fitted (whole, proportions kept), stretched over the control, or
// zoomed with the track bar under it; its context menu copies the picture or saves it to a file.
class PictureView : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Fit, Stretch, Zoom };
    static constexpr int MinZoom = 10;
    static constexpr int MaxZoom = 400;

    explicit PictureView(QWidget* parent = nullptr);

    // Image bytes in any format Qt reads; empty or unreadable bytes clear the picture (false).
    bool setPictureData(const QByteArray& bytes);
    void clear();
    bool hasPicture() const { return !m_image.isNull(); }
    QImage image() const { return m_image; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    int zoom() const { return m_zoom; } // percent
    void setZoom(int percent);          // switches to Zoom

    // Where the picture is drawn, in the coordinates of the area that shows it.
    QRect pictureRect() const;

    void copy();
    void save(); // asks for a file name through Dialogs; a write failure throws

    QSlider* zoomBar() const { return m_zoomBar; }
    QMenu* menu() const { return m_menu; }
    QWidget* canvas() const { return m_canvas; }

Q_SIGNALS:
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutCanvas();

    QImage m_image;
    Mode m_mode = Mode::Fit;
    int m_zoom = 100;
    QScrollArea* m_area = nullptr;
    QWidget* m_canvas = nullptr;
    QSlider* m_zoomBar = nullptr;
    QLabel* m_zoomText = nullptr;
    QMenu* m_menu = nullptr;
};
