#include "messages/TOneriSikayet.h"

TOneriSikayet* OneriSikayet = nullptr;

TOneriSikayet::TOneriSikayet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OneriSikayet"));
    setWindowTitle(QStringLiteral("Öneri ve Şikayet"));
}
