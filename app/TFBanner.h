#pragma once

#include <QDialog>

class TFBanner : public QDialog
{
    Q_OBJECT
public:
    explicit TFBanner(QWidget* parent = nullptr);
};

extern TFBanner* FBanner;
