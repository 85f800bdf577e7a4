#pragma once

#include <QString>

// The system's own "open" (one file per system: ShellLinux.cpp, ShellWindows.cpp), behind Shell::open.
namespace Shell {

bool systemOpen(const QString& target, const QString& parameters, const QString& workingFolder);

} // namespace Shell
