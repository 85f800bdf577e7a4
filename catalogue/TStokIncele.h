#pragma once

#include <QDialog>

class TStokIncele : public QDialog
{
    Q_OBJECT
public:
    explicit TStokIncele(QWidget* parent = nullptr);
};

extern TStokIncele* StokIncele;
