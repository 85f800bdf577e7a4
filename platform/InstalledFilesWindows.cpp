/*
 * Lists the full paths of the modules loaded into the current process on Windows, with forward
 * slashes, by asking the loader for the module handles and then each handle's file name.
 */
#include "platform/InstalledFiles.h"

#include <QDir>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace InstalledFiles {

QStringList loadedLibraries()
{
    // The modules of this process, as the loader lists them (the program itself among them).
    HANDLE process = GetCurrentProcess();
    DWORD needed = 0;
    // This first call only learns how many bytes of handles are needed; the 16 spare slots leave
    // room for modules loaded before the second call.
    EnumProcessModules(process, nullptr, 0, &needed);
    std::vector<HMODULE> modules(needed / sizeof(HMODULE) + 16);
    if (!EnumProcessModules(process, modules.data(), DWORD(modules.size() * sizeof(HMODULE)), &needed))
        return {};
    // needed may exceed the buffer when more modules appeared meanwhile; only the handles actually
    // written are kept.
    modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
    QStringList loaded;
    for (HMODULE module : modules) {
        wchar_t path[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameW(module, path, DWORD(std::size(path)));
        // A length equal to the buffer size means the path was cut short, so that module is
        // skipped, as is a failed lookup (0).
        if (length > 0 && length < std::size(path))
            loaded << QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)));
    }
    return loaded;
}

} // namespace InstalledFiles
