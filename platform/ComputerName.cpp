#include "platform/ComputerName.h"

#include <QSysInfo>

namespace ComputerName {

QString fromHostName(const QString& hostName)
{
    return hostName.section(u'.', 0, 0).toUpper().left(15);
}

QString get()
{
    return fromHostName(QSysInfo::machineHostName());
}

} // namespace ComputerName
