#pragma once

#include <QWidget>

class TSearchForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchForm(QWidget* parent = nullptr);
};

extern TSearchForm* SearchForm;
