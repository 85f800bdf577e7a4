// Test entry point: a real application object on the platform the environment names (offscreen in CTest).
#include "app/Application.h"
#include "data/Connection.h"
#include "erp/EmbeddedEngine.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QSysInfo>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    Dialogs::setApplicationTitle(QStringLiteral("Tarvik Oto B2B"));
    Application::setQuitOnLastWindowClosed(false);
    Fonts::install();
    // Qt's offscreen platform has a desktop theme only on Linux (the generic one, whose 9-point sans-serif the
    // tests' window sizes are measured in); elsewhere its default is a 12-point font, so the same is set there.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")
        && QSysInfo::kernelType() != QStringLiteral("linux"))
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    return RUN_ALL_TESTS();
}
