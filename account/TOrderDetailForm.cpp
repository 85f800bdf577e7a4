#include "account/TOrderDetailForm.h"

TOrderDetailForm* OrderDetailForm = nullptr;

TOrderDetailForm::TOrderDetailForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OrderDetailForm"));
    setWindowTitle(QStringLiteral("Açıklama-Not Ekle"));
}
