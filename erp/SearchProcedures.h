#pragma once

// searchKey lives with the key index; its callers have always found it here.
#include "erp/SearchKeyIndex.h"

namespace erp {

// stoksearch, stoksearchALL, stoksearchCATEGORY and reklamsearch: product rows of one shape with the
// dealer's discounts.
void registerSearchProcedures();

} // namespace erp
