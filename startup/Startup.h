#pragma once

#include <QStringList>

// Brings the client up: every window is created once, in a fixed order — the main window first, so that
// it is the application's main window, the data module second, before every window that binds to it.
namespace Startup {

// Creates the windows; a failure in one creation is shown and the next window is still created.
// Returns the object names in the order they were created.
QStringList createWindows();

// Registers the feature windows and hooks of the main window (done by createWindows).
void wireMainWindow();

// A demo installation (setup.ini: [Database] EmbeddedDemo=1) opens "sqlite:" data sources with the embedded
// ERP; any other installation refuses them, whatever the settings page says. main() calls it before run();
// returns whether the embedded engine was registered.
bool registerEmbeddedDemo();

// Hides the main window, shows the login window modally, then runs the message loop; ends with shutDown().
int run();

// What every way of ending does (Çıkış, İptal at login, a failed start-up check, a closed window): gives
// back the Caps Lock the program switched on.
void shutDown();

// Destroys what createWindows made (tests).
void destroyWindows();

} // namespace Startup
