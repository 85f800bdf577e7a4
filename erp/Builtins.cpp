#include "erp/BasketProcedures.h"
#include "erp/Ekstre.h"
#include "erp/OrderProcedures.h"
#include "erp/PreviewProcedures.h"
#include "erp/Procedures.h"
#include "erp/SearchProcedures.h"

namespace erp {

// Procedure modules register themselves here, one call per module.
void registerBuiltinProcedures()
{
    registerEkstreProcedures();
    registerBasketProcedures();
    registerOrderProcedures();
    registerSearchProcedures();
    registerPreviewProcedures();
}

} // namespace erp
