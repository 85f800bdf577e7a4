#include "erp/Procedures.h"

namespace erp {

// Procedure modules register themselves here, one call per module.
void registerBuiltinProcedures()
{
}

} // namespace erp
