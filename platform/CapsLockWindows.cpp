#include "platform/CapsLock.h"

#include <QGuiApplication>
#include <QString>

#include <windows.h>

// Windows: the toggle state of VK_CAPITAL; switching it means pressing the key, as the user would, since the
// system has no call that sets the lock directly.
namespace CapsLock {

namespace {
bool* g_override = nullptr;

// Under the offscreen platform (tests) the real keyboard is left alone, as on Linux without X11.
bool onDesktop()
{
    return QGuiApplication::platformName() == QStringLiteral("windows");
}
} // namespace

void setOverride(bool* state)
{
    g_override = state;
}

bool available()
{
    return onDesktop();
}

bool isOn()
{
    if (g_override)
        return *g_override;
    return onDesktop() && (GetKeyState(VK_CAPITAL) & 0x0001) != 0;
}

void setOn(bool on)
{
    if (g_override) {
        *g_override = on;
        return;
    }
    if (!onDesktop() || isOn() == on)
        return;
    INPUT press[2] = {};
    press[0].type = INPUT_KEYBOARD;
    press[0].ki.wVk = VK_CAPITAL;
    press[1].type = INPUT_KEYBOARD;
    press[1].ki.wVk = VK_CAPITAL;
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, press, sizeof(INPUT));
}

} // namespace CapsLock
