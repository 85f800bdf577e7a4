#include "platform/ShellSystem.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <shellapi.h>

// Windows: the shell's own "open" verb does what the dealer's double click would (programs start with their
// parameters, documents and addresses open in their application). Tests replace the launcher as on Linux.
namespace Shell {

bool systemOpen(const QString& target, const QString& parameters, const QString& workingFolder)
{
    const QFileInfo file(target);
    // A program starts in the folder asked for, by default its own, as the updater and the runtime installer
    // expect.
    const QString folder = !workingFolder.isEmpty() ? QDir::toNativeSeparators(workingFolder)
                           : file.isAbsolute()      ? QDir::toNativeSeparators(file.absolutePath())
                                                    : QString();
    const QString what = file.isAbsolute() ? QDir::toNativeSeparators(file.absoluteFilePath()) : target;
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(what.utf16()),
                      parameters.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(parameters.utf16()),
                      folder.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(folder.utf16()), SW_SHOWNORMAL));
    // Values above 32 mean success; the rest are the old error codes.
    return result > 32;
}

} // namespace Shell
