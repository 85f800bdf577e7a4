#include "account/TMyOrdersForm.h"

TMyOrdersForm* MyOrdersForm = nullptr;

TMyOrdersForm::TMyOrdersForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MyOrdersForm"));
    setWindowFlags(Qt::FramelessWindowHint);
}
