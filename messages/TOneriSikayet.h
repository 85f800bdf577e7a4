#pragma once

#include <QDialog>

class TOneriSikayet : public QDialog
{
    Q_OBJECT
public:
    explicit TOneriSikayet(QWidget* parent = nullptr);
};

extern TOneriSikayet* OneriSikayet;
