#include "catalogue/TSearchForm.h"

TSearchForm* SearchForm = nullptr;

TSearchForm::TSearchForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowFlags(Qt::FramelessWindowHint);
}
