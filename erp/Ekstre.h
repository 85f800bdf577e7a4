#pragma once

#include "engine/Engine.h"

#include <vector>

namespace erp {

// One column of the account-statement result.
struct EkstreColumn {
    const char* name;
    FieldType type;
};

// The 166 columns of PVN_EKSTRE's result in order: KUMULATIF, then the movement columns, the dealer
// card columns, the branch and the general groups, NOTLAR last.
const std::vector<EkstreColumn>& ekstreColumns();

// The dealer-card columns of VW_CARI_KART (ID, KODU, ADI and the card layout, NULL where the ERP has no
// value), as the text of that view.
QString cariKartViewSql();

// Registers PVN_EKSTRE.
void registerEkstreProcedures();

} // namespace erp
