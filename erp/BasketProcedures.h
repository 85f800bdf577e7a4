#pragma once

namespace erp {
// KRV_BASKET_INSERT: creates or rewrites a dealer's basket line.
void registerBasketProcedures();
} // namespace erp
