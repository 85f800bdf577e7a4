#include "erp/Functions.h"

#include <sqlite3.h>

namespace erp {

void registerFunctions(sqlite3* db)
{
    (void)db;
}

} // namespace erp
