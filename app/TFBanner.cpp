#include "app/TFBanner.h"

TFBanner* FBanner = nullptr;

TFBanner::TFBanner(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FBanner"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}
