#pragma once

#include <QWidget>

class TBasketForm : public QWidget
{
    Q_OBJECT
public:
    explicit TBasketForm(QWidget* parent = nullptr);
};

extern TBasketForm* BasketForm;
