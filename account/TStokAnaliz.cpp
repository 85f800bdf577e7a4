#include "account/TStokAnaliz.h"

TStokAnaliz* StokAnaliz = nullptr;

TStokAnaliz::TStokAnaliz(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StokAnaliz"));
    setWindowTitle(QStringLiteral("Ürünle İlgili Geçmiş Hareketlerim"));
}
