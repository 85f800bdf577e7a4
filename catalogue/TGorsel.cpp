#include "catalogue/TGorsel.h"

TGorsel* Gorsel = nullptr;

TGorsel::TGorsel(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Gorsel"));
    setWindowTitle(QStringLiteral("Ürüne Ait Görsel"));
}
