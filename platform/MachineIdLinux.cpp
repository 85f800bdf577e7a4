/*
 * Reads /etc/machine-id, trimmed and upper-cased; an empty string when the file cannot be opened.
 */
#include "platform/MachineId.h"

#include <QFile>

QString MachineId::systemId()
{
    QFile file(QStringLiteral("/etc/machine-id"));
    if (file.open(QIODevice::ReadOnly))
        return QString::fromLatin1(file.readAll().trimmed()).toUpper();
    return QString();
}
