#pragma once

// The Caps Lock state of the keyboard. On X11 it is the XKB lock of the core keyboard; on Windows the toggle
// state of the Caps Lock key, switched by a synthesised key press. Without a desktop (offscreen, Wayland)
// there is nothing to switch: isOn() is false and setOn() does nothing.
namespace CapsLock {

bool available();
bool isOn();
void setOn(bool on);

// Tests: a state of their own instead of the keyboard's (nullptr: the keyboard again).
void setOverride(bool* state);

} // namespace CapsLock
