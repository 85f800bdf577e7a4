/*
 * Pins the time zone before the application exists, sets names and fonts, keeps the program alive
 * when windows close, and runs Startup.
 */
#include "app/Application.h"
#include "app/Program.h"
#include "platform/Clock.h"
#include "startup/Startup.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Fonts.h"

int main(int argc, char** argv)
{
    Clock::pinTimeZone();
    Application app(argc, argv);
    Application::setApplicationName(Program::ExecutableName);
    Dialogs::setApplicationTitle(QStringLiteral("Tarvik Oto B2B"));
    Application::setQuitOnLastWindowClosed(false);
    Fonts::install();
    Startup::registerEmbeddedDemo();
    return Startup::run();
}
