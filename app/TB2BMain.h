#pragma once

#include <QMainWindow>

class TB2BMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TB2BMain(QWidget* parent = nullptr);

    // The advertising picture the dealer last clicked in the search window (REKLAM_MEDIA.ID).
    int resmid = 0;
    // The highest count of newly answered suggestions and complaints seen so far.
    int cevapsayi = 0;
};

extern TB2BMain* B2BMain;
