#pragma once

#include <QDialog>

class TThemeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TThemeForm(QWidget* parent = nullptr);
};

extern TThemeForm* ThemeForm;
