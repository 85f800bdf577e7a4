#pragma once

#include <QString>
#include <functional>

// The shell's "open" verb: a program is started (shown normally) with its command-line parameters,
// anything else is opened with the desktop's default application. Tests replace the launcher.
namespace Shell {

// Returns false when nothing could be started.
bool open(const QString& target, const QString& parameters = QString());

using Launcher = std::function<bool(const QString& target, const QString& parameters)>;
// Replaces the launcher; an empty one restores the real shell.
void setLauncher(Launcher launcher);

} // namespace Shell
