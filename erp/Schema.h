#pragma once

#include <QString>

class SqliteDb;

namespace erp {

// The ERP's tables, views and indexes as SQLite text. Every VARCHAR(n) column refuses a longer text, as
// the server does, with a message that names the column.
QString schemaSql();

// Creates every table, view and index of the embedded ERP on an empty database.
void createSchema(SqliteDb& db);
} // namespace erp
