#include "tests/startup/ProcessUse.h"

#include <malloc.h>
#include <windows.h>

#include <psapi.h>

qint64 residentBytes()
{
    _heapmin();
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.WorkingSetSize);
}

// Windows counts every kernel handle (threads and events too): what matters is that the count does not grow.
int openFiles()
{
    DWORD handles = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &handles) ? int(handles) : -1;
}
