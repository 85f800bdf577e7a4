#pragma once

#include <QDialog>

class TSO_Yaz : public QDialog
{
    Q_OBJECT
public:
    explicit TSO_Yaz(QWidget* parent = nullptr);
};

extern TSO_Yaz* SO_Yaz;
