#pragma once

#include <QWidget>

class TExtreForm : public QWidget
{
    Q_OBJECT
public:
    explicit TExtreForm(QWidget* parent = nullptr);
};

extern TExtreForm* ExtreForm;
