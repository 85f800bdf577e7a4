#include "orders/TBasketForm.h"

TBasketForm* BasketForm = nullptr;

TBasketForm::TBasketForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BasketForm"));
    setWindowFlags(Qt::FramelessWindowHint);
}
