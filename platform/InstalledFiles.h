#pragma once

#include <QString>
#include <QStringList>

// The files an installation is made of, and how Windows finds a file by its name: what content downloaded
// into the program's folder must never replace.
namespace InstalledFiles {

// The running program's file name and every shared library the process has loaded from the program's folder
// (or a folder below it), as paths relative to that folder.
QStringList programAndLibraries();

// The absolute paths of the shared libraries the process has loaded, from the system loader's own list (one file
// per system: InstalledFilesLinux.cpp, InstalledFilesWindows.cpp).
QStringList loadedLibraries();

// The name under which Windows finds `relativePath`: each part upper-cased the way its file system compares
// names, and without the trailing dots and blanks Windows drops ("setup.ini. " opens SETUP.INI).
QString windowsForm(const QString& relativePath);

// The entry of `installed` that a file written at `relativePath` would replace or be written into (a folder
// such as "Temp"); a part in the short 8.3 form ("TARVIK~1.EXE") may name any file and is returned itself.
// Empty when the path touches none of them.
QString replaces(const QString& relativePath, const QStringList& installed);

} // namespace InstalledFiles
