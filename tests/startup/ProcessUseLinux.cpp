/*
 * Reads the process's use on Linux from /proc/self: resident pages in statm times the page size,
 * and open descriptors counted as entries of the fd folder.
 */
#include "tests/startup/ProcessUse.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <malloc.h>
#include <unistd.h>

qint64 residentBytes()
{
    // Memory freed but kept by malloc goes back to the system first, so resident size does not
    // count it.
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}
