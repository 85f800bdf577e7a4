// Test entry point: a real application object on the platform the environment names (offscreen in CTest).
#include "app/Application.h"
#include "data/Connection.h"
#include "erp/EmbeddedEngine.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Fonts.h"

#include <QLocale>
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
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    return RUN_ALL_TESTS();
}
