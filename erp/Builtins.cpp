#include "erp/Procedures.h"
#include "erp/SearchProcedures.h"

namespace erp {

// Procedure modules register themselves here, one call per module.
void registerBuiltinProcedures()
{
    registerSearchProcedures();
}

} // namespace erp
