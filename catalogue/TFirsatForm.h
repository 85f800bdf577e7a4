#pragma once

#include <QWidget>

class TFirsatForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFirsatForm(QWidget* parent = nullptr);
};

extern TFirsatForm* FirsatForm;
