#pragma once

namespace erp {
// MB_SIPARIS_INSERT_MT_B2B and MB_SIPARIS_INSUPD_DT: an order's header and its lines.
void registerOrderProcedures();
} // namespace erp
