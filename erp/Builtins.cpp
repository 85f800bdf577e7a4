#include "erp/BasketProcedures.h"
#include "erp/Ekstre.h"
#include "erp/Procedures.h"

namespace erp {

// Procedure modules register themselves here, one call per module.
void registerBuiltinProcedures()
{
    registerEkstreProcedures();
    registerBasketProcedures();
}

} // namespace erp
