#include "platform/ComputerName.h"

#include <windows.h>

namespace ComputerName {

// The NetBIOS name itself, which the ERP's other clients record; the rule still applies for the rare name
// the system returns in lower case.
QString get()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size))
        return QString();
    return fromHostName(QString::fromWCharArray(name, int(size)));
}

} // namespace ComputerName
