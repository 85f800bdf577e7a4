#include "messages/TSO_Yaz.h"

TSO_Yaz* SO_Yaz = nullptr;

TSO_Yaz::TSO_Yaz(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SO_Yaz"));
    setWindowTitle(QStringLiteral("Şikayet - Öneri"));
}
