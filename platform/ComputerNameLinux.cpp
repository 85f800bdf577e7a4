/*
 * On Linux, the computer name is the machine's host name after fromHostName.
 */
#include "platform/ComputerName.h"

#include <QSysInfo>

namespace ComputerName {

QString get()
{
    return fromHostName(QSysInfo::machineHostName());
}

} // namespace ComputerName
