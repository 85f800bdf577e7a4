#include "data/Connection.h"

// unixODBC's name for the FreeTDS driver, as Debian's package registers it.
QString Connection::defaultDriver()
{
    return QStringLiteral("FreeTDS");
}
