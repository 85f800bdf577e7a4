/*
 * Displays an image in a scroll area in Fit, Stretch or Zoom mode, with a zoom slider below and a
 * context menu to copy or save it. The Canvas paints m_image into pictureRect(); layoutCanvas()
 * decides whether the scroll area sizes the canvas to its viewport (Fit, Stretch, or no picture)
 * or the canvas takes the zoomed image size and scrolls. The slider and setZoom keep each other in
 * step. An event filter on the canvas and the viewport turns left double-clicks into doubleClicked
 * and context-menu requests into the menu.
 */
#include "toolkit/PictureView.h"

#include "platform/Failure.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The surface the picture is painted on; in Zoom mode it takes the zoomed picture's size and scrolls.
class Canvas : public QWidget
{
public:
    explicit Canvas(PictureView* view)
        : m_view(view)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The canvas keeps no copy; it reads the picture and its rectangle from the view on each
        // paint.
        if (!m_view->hasPicture())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(m_view->pictureRect(), m_view->image());
    }

private:
    PictureView* m_view;
};

} // namespace

PictureView::PictureView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_area = new QScrollArea;
    m_area->setFrameShape(QFrame::NoFrame);
    // Centres a zoomed canvas smaller than the viewport.
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setWidgetResizable(true);
    // Transparent: what lies under the control shows where the picture does not cover it.
    m_area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_area->viewport()->setAutoFillBackground(false);
    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("pictureCanvas"));
    m_canvas->setAutoFillBackground(false);
    m_canvas->installEventFilter(this);
    m_area->setWidget(m_canvas);
    // Filtered too because a small zoomed canvas leaves viewport area uncovered, and clicks there
    // reach the viewport, not the canvas.
    m_area->viewport()->installEventFilter(this);
    layout->addWidget(m_area, 1);

    auto* bar = new QWidget;
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 4, 0);
    m_zoomBar = new QSlider(Qt::Horizontal);
    m_zoomBar->setObjectName(QStringLiteral("zoomBar"));
    m_zoomBar->setRange(MinZoom, MaxZoom);
    m_zoomBar->setValue(m_zoom);
    m_zoomBar->setPageStep(25);
    m_zoomBar->setMaximumWidth(220);
    m_zoomText = new QLabel;
    m_zoomText->setMinimumWidth(40);
    // arg fills %1 and leaves one percent sign in front, e.g. "%150".
    m_zoomText->setText(QStringLiteral("%%1").arg(m_zoom));
    barLayout->addStretch(1);
    barLayout->addWidget(m_zoomBar);
    barLayout->addWidget(m_zoomText);
    layout->addWidget(bar);
    connect(m_zoomBar, &QSlider::valueChanged, this, [this](int value) {
        // A changed value, or any value while another mode is active, calls setZoom, so moving the
        // slider always switches to Zoom.
        if (value != m_zoom || m_mode != Mode::Zoom)
            setZoom(value);
    });

    m_menu = new QMenu(this);
    QAction* copyAction = m_menu->addAction(QStringLiteral("Kopyala"));
    copyAction->setObjectName(QStringLiteral("copyAction"));
    QAction* saveAction = m_menu->addAction(QStringLiteral("Farklı Kaydet..."));
    saveAction->setObjectName(QStringLiteral("saveAction"));
    ErrorBox::connect(copyAction, &QAction::triggered, this, &PictureView::copy);
    ErrorBox::connect(saveAction, &QAction::triggered, this, &PictureView::save);
    // Both actions are enabled just before the menu opens, following whether a picture is loaded.
    ErrorBox::connect(m_menu, &QMenu::aboutToShow, this, [this, copyAction, saveAction] {
        copyAction->setEnabled(hasPicture());
        saveAction->setEnabled(hasPicture());
    });
}

bool PictureView::setPictureData(const QByteArray& bytes)
{
    // Unreadable bytes give a null image, so the call returns false.
    m_image = QImage::fromData(bytes);
    layoutCanvas();
    return hasPicture();
}

void PictureView::clear()
{
    m_image = QImage();
    layoutCanvas();
}

void PictureView::setMode(Mode mode)
{
    m_mode = mode;
    layoutCanvas();
}

void PictureView::setZoom(int percent)
{
    m_zoom = qBound(int(MinZoom), percent, int(MaxZoom));
    m_mode = Mode::Zoom;
    {
        // Blocked so setting the slider does not re-enter setZoom through valueChanged.
        const QSignalBlocker block(m_zoomBar);
        m_zoomBar->setValue(m_zoom);
    }
    m_zoomText->setText(QStringLiteral("%%1").arg(m_zoom));
    layoutCanvas();
}

void PictureView::layoutCanvas()
{
    const bool zoomed = m_mode == Mode::Zoom && hasPicture();
    // In Zoom the scroll area stops sizing the canvas and it is resized by hand, e.g. 640×480 at
    // 150% becomes 960×720, so scroll bars appear.
    m_area->setWidgetResizable(!zoomed);
    if (zoomed)
        m_canvas->resize(m_image.size() * (m_zoom / 100.0));
    m_canvas->update();
}

QRect PictureView::pictureRect() const
{
    if (!hasPicture())
        return QRect();
    const QRect area = m_canvas->rect();
    switch (m_mode) {
    case Mode::Stretch: return area;
    // At the canvas origin, since in Zoom the canvas has this same size.
    case Mode::Zoom: return QRect(QPoint(0, 0), m_image.size() * (m_zoom / 100.0));
    case Mode::Fit: break;
    }
    const QSize size = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    // Centred in the canvas: 800×600 in 400×400 gives 400×300 at y 50.
    return QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

void PictureView::copy()
{
    if (hasPicture())
        QApplication::clipboard()->setImage(m_image);
}

void PictureView::save()
{
    if (!hasPicture())
        return;
    const QString name = Dialogs::saveFilePath(
        QStringLiteral("Resmi Kaydet"),
        QStringLiteral("PNG Dosyaları|*.png|JPEG Dosyaları|*.jpg|Bitmap Dosyaları|*.bmp"), QStringLiteral("Resim.png"));
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    // The format follows the file's extension; a failed save is thrown as a Failure naming the
    // path in native form.
    if (!m_image.save(name))
        throw Failure(QStringLiteral("Resim \"%1\" dosyasına kaydedilemedi.").arg(QDir::toNativeSeparators(name)));
}

bool PictureView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvas || watched == m_area->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Q_EMIT doubleClicked();
            // Returning true consumes the event so the widget does not handle it again.
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
