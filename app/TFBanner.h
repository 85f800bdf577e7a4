#pragma once

#include "toolkit/GlobalWindow.h"

#include <QPixmap>

class DataSet;
class QToolButton;

class TFBanner;
extern TFBanner* FBanner;

// The distributor's banner: a borderless window that shows only its picture (the first PVN_BANNER row),
// centred on the screen, with a close button in its top-right corner.
class TFBanner : public GlobalWindow<TFBanner, FBanner, QDialog>
{
    Q_OBJECT
public:
    explicit TFBanner(QWidget* parent = nullptr);

    static constexpr int CloseWidth = 75;
    static constexpr int CloseHeight = 57;

    // Takes the picture (from the banner's dataset when the login read it with its own reads, else reopened)
    // and sizes and centres the window.
    void FormShow() override;
    // The banner's dataset, for the login to open with its other reads; FormShow() takes what it holds once.
    DataSet* bannerData();
    QPixmap picture() const { return m_picture; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeCloseButton();

    DataSet* m_banner = nullptr;
    QPixmap m_picture;
    QToolButton* m_close = nullptr;
};
