#pragma once

#include <QDialog>

class TStokAnaliz : public QDialog
{
    Q_OBJECT
public:
    explicit TStokAnaliz(QWidget* parent = nullptr);
};

extern TStokAnaliz* StokAnaliz;
