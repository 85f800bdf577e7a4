/*
 * Keeps the first host-name label, upper-cased and cut to fifteen characters.
 */
#include "platform/ComputerName.h"

namespace ComputerName {

QString fromHostName(const QString& hostName)
{
    return hostName.section(u'.', 0, 0).toUpper().left(15);
}

} // namespace ComputerName
