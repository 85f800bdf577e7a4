#pragma once

#include <QWidget>

class TMyOrdersForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMyOrdersForm(QWidget* parent = nullptr);
};

extern TMyOrdersForm* MyOrdersForm;
