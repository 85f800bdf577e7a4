#include "platform/MachineId.h"

#include <QSettings>

// The 64-bit view of the registry: a 32-bit view would not see the key on 64-bit Windows.
QString MachineId::systemId()
{
    const QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography"),
                        QSettings::Registry64Format);
    return key.value(QStringLiteral("MachineGuid")).toString().toUpper();
}
