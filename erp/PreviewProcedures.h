#pragma once

namespace erp {
// PVN_USERPREVIEW: stages a product's picture in LASTIMAGE of a dealer's user slot row.
void registerPreviewProcedures();
} // namespace erp
