/*
 * Picks the default ODBC driver on Windows by listing the drivers the driver manager knows and
 * handing their names to newestSqlServerDriver.
 */
#include "data/Connection.h"

#include <windows.h>

#include <cstdint>
#include <iterator>

#include <sql.h>
#include <sqlext.h>

namespace {

// The drivers the system's driver manager lists (odbc32's SQLDrivers), by name.
QStringList installedDrivers()
{
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    // Without an environment handle there is nothing to enumerate, so an empty list is returned.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // The driver manager expects an environment's ODBC version to be set before the environment is
    // used.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(SQL_OV_ODBC3)),
                  0);
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The first call asks for the first driver and later calls ask for the next one, until a call
    // fails because there are no more drivers.
    while (SQL_SUCCEEDED(SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength, attributes,
                                     SQLSMALLINT(std::size(attributes)), &attributesLength))) {
        names << QString::fromWCharArray(reinterpret_cast<const wchar_t*>(name));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

} // namespace

QString Connection::defaultDriver()
{
    return newestSqlServerDriver(installedDrivers());
}
