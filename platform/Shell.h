#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The shell's "open" verb: a program is started (shown normally) with its command-line parameters,
// anything else is opened with the desktop's default application. Tests replace the launcher.
namespace Shell {

// Returns false when nothing could be started. A program runs in `workingFolder`, by default its own folder.
bool open(const QString& target, const QString& parameters = QString(), const QString& workingFolder = QString());

using Launcher = std::function<bool(const QString& target, const QString& parameters, const QString& workingFolder)>;
// Replaces the launcher; an empty one restores the real shell.
void setLauncher(Launcher launcher);

// Writes a program's bytes as `fileName` into a new folder of the temporary folder that only this user may
// enter (created fresh, owner-only) as a file created there for the first time, and returns its path: started
// from there, it is the very bytes that were checked, whatever happens meanwhile to the file they were read from.
// Throws Failure when the folder or the file cannot be written.
QString privateCopy(const QByteArray& program, const QString& fileName);

} // namespace Shell
