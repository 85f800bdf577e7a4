#include "catalogue/TStokIncele.h"

TStokIncele* StokIncele = nullptr;

TStokIncele::TStokIncele(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StokIncele"));
    setWindowTitle(QStringLiteral("Ürün İncele"));
}
