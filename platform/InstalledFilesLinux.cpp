/*
 * Collects loaded object names through dl_iterate_phdr, which calls collectLibrary once per
 * object, skipping unnamed entries and continuing while it returns 0.
 */
#include "platform/InstalledFiles.h"

#include <QFile>

#include <link.h>

namespace InstalledFiles {

namespace {

int collectLibrary(dl_phdr_info* info, size_t, void* data)
{
    if (info->dlpi_name && *info->dlpi_name)
        static_cast<QStringList*>(data)->append(QFile::decodeName(info->dlpi_name));
    return 0;
}

} // namespace

QStringList loadedLibraries()
{
    QStringList loaded;
    dl_iterate_phdr(&collectLibrary, &loaded);
    return loaded;
}

} // namespace InstalledFiles
