#include "account/TExtreForm.h"

TExtreForm* ExtreForm = nullptr;

TExtreForm::TExtreForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ExtreForm"));
    setWindowFlags(Qt::FramelessWindowHint);
}
