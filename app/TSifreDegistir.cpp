#include "app/TSifreDegistir.h"

TSifreDegistir* SifreDegistir = nullptr;

TSifreDegistir::TSifreDegistir(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SifreDegistir"));
    setWindowTitle(QStringLiteral("Şifre Değiştir"));
}
