#pragma once

#include <QDialog>

class TOrderDetailForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOrderDetailForm(QWidget* parent = nullptr);
};

extern TOrderDetailForm* OrderDetailForm;
