/*
 * Shows a frameless, always-on-top dialog whose only content is one picture read by a database
 * query, with a close button pinned to its top-right corner. bannerData() builds the query dataset
 * once. Each FormShow() opens it, copies the first row's picture bytes into m_picture, closes it,
 * then sizes the window and centres it on its screen. resizeEvent keeps the button in the corner,
 * and paintEvent stretches the stored picture over the whole window.
 */
#include "app/TFBanner.h"

#include "app/BannerSizing.h"
#include "app/ToolbarIcons.h"
#include "data/TDM.h"
#include "toolkit/ErrorBox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

TFBanner* FBanner = nullptr;

TFBanner::TFBanner(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("FBanner"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The window's own colour is see-through: only the picture shows.
    setAttribute(Qt::WA_TranslucentBackground);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(CloseWidth, CloseHeight);
    m_close->setIcon(ToolbarIcons::icon(ToolbarIcons::Picture::Close, 40));
    m_close->setIconSize(QSize(40, 40));
    m_close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    ErrorBox::connect(m_close, &QToolButton::clicked, this, &QDialog::close);
    // Placed now as well, so the button sits in the corner before the first resize event arrives.
    placeCloseButton();
}

DataSet* TFBanner::bannerData()
{
    if (!m_banner) {
        // Built on the first call only, with the dialog as parent; every later call and every
        // showing reuse this one dataset.
        m_banner = new DataSet(QStringLiteral("Banner"), DM->VelmData, DataSet::Kind::Query, this);
        // The first row's picture is the one shown.
        m_banner->setSql(QStringLiteral("SELECT TOP 1 BANNER FROM PVN_BANNER"));
    }
    return m_banner;
}

void TFBanner::FormShow()
{
    DataSet* banner = bannerData();
    // Read by the login a moment ago; a later showing reads it anew.
    banner->open();
    // Reset first, so an empty table or bytes that fail to load leave a null picture instead of
    // the previous showing's one.
    m_picture = QPixmap();
    if (banner->recordCount() > 0) {
        banner->first();
        m_picture.loadFromData(banner->fieldByName(QStringLiteral("BANNER")).value().toByteArray());
    }
    // Closed straight after reading; painting uses only the copied pixmap, never the dataset.
    banner->close();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Falls back to the primary screen, and without any screen to a fixed 1024 × 768 area.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QSize size =
        m_picture.isNull() ? QSize(CloseWidth * 4, CloseHeight * 3) : BannerSizing::size(m_picture.size(), area.size());
    resize(size);
    // For example, a 1920 × 1080 screen at the origin has centre (959, 539), so an 800 × 600
    // window moves to (559, 239).
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    update();
}

void TFBanner::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCloseButton();
}

void TFBanner::placeCloseButton()
{
    // For example, a 300-wide window puts the 75-wide button at x 225, y 0.
    m_close->move(width() - m_close->width(), 0);
    m_close->raise();
}

void TFBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With no picture nothing is painted, and the translucent window shows only its close button.
    if (m_picture.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_picture);
}
