/*
 * Creates and names the application, keeps it running with no window open, installs the fonts and
 * returns start-up's result as the exit code.
 */
#include "app/Application.h"
#include "app/Program.h"
#include "app/Startup.h"
#include "toolkit/Fonts.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    Application::setApplicationName(Program::ExecutableName);
    Application::setApplicationDisplayName(QStringLiteral("Tarvik Oto B2B"));
    Application::setQuitOnLastWindowClosed(false);
    Fonts::install();
    return Startup::run();
}
