#include "catalogue/TFirsatForm.h"

TFirsatForm* FirsatForm = nullptr;

TFirsatForm::TFirsatForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FirsatForm"));
    setWindowFlags(Qt::FramelessWindowHint);
}
