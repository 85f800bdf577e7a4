#include "app/TB2BMain.h"

TB2BMain* B2BMain = nullptr;

TB2BMain::TB2BMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("B2BMain"));
    setWindowTitle(QStringLiteral("Tarvik Oto B2B v1.0"));
}
