#pragma once

#include <QDialog>

class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);
};

extern TLoginForm* LoginForm;
