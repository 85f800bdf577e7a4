/*
 * Reads and sets Caps Lock through XKB on the core keyboard. Each call opens a fresh Xlib display,
 * only when the Qt platform is xcb, and closes it when the call returns. Every call first checks
 * the test override, which replaces the keyboard entirely while set. Without a display, isOn()
 * gives false and setOn() does nothing.
 */
#include "platform/CapsLock.h"

#include <QGuiApplication>
#include <QString>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace CapsLock {

namespace {

// A short-lived connection of our own: the toolkit's connection is not Xlib's, and these calls are rare.
class DisplayConnection
{
public:
    DisplayConnection()
        : m_display(QGuiApplication::platformName() == QStringLiteral("xcb") ? XOpenDisplay(nullptr) : nullptr)
    {
    }
    ~DisplayConnection()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display* get() const { return m_display; }

private:
    Display* m_display;
};

} // namespace

namespace {
bool* g_override = nullptr;
} // namespace

void setOverride(bool* state)
{
    g_override = state;
}

bool available()
{
    return DisplayConnection().get() != nullptr;
}

bool isOn()
{
    if (g_override)
        return *g_override;
    DisplayConnection display;
    if (!display.get())
        return false;
    XkbStateRec state{};
    if (XkbGetState(display.get(), XkbUseCoreKbd, &state) != Success)
        return false;
    return (state.locked_mods & LockMask) != 0;
}

void setOn(bool on)
{
    if (g_override) {
        *g_override = on;
        return;
    }
    DisplayConnection display;
    if (!display.get())
        return;
    XkbLockModifiers(display.get(), XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    // Flushes the lock request and waits for the server before the connection is closed at scope
    // exit.
    XSync(display.get(), False);
}

} // namespace CapsLock
