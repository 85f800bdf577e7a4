#pragma once

#include <QDialog>

class TSifreDegistir : public QDialog
{
    Q_OBJECT
public:
    explicit TSifreDegistir(QWidget* parent = nullptr);
};

extern TSifreDegistir* SifreDegistir;
