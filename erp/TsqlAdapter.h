#pragma once

#include <QString>

namespace erp {
// Rewrites the few SQL Server constructs the client's statements use into SQLite's dialect.
QString translateTsql(const QString& sql);
} // namespace erp
