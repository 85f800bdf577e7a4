#include "app/TThemeForm.h"

TThemeForm* ThemeForm = nullptr;

TThemeForm::TThemeForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ThemeForm"));
    setWindowTitle(QStringLiteral("Tema Seçimi"));
}
