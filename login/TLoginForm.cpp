#include "login/TLoginForm.h"

TLoginForm* LoginForm = nullptr;

TLoginForm::TLoginForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Tarvik Oto B2B"));
}
