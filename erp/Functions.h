#pragma once

struct sqlite3;

namespace erp {
// Registers the ERP's scalar SQL functions on a connection (called for every connection that opens).
void registerFunctions(sqlite3* db);
} // namespace erp
