#pragma once

#include <QDialog>

class TGorsel : public QDialog
{
    Q_OBJECT
public:
    explicit TGorsel(QWidget* parent = nullptr);
};

extern TGorsel* Gorsel;
