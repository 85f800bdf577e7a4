#pragma once

#include "data/TDM.h"
#include "tests/support/ErpFixture.h"

#include <QString>

// What a successful login leaves behind, on a fresh seeded embedded ERP: the data module (`DM`) open on the
// database and the dealer's `Cari` row open; with a machine user, also this computer's KRV_B2BUSERS row,
// open in `UserLogin`. Test fixtures derive from it next to ::testing::Test.
class DealerSession
{
public:
    DealerSession();
    ~DealerSession();
    DealerSession(const DealerSession&) = delete;
    DealerSession& operator=(const DealerSession&) = delete;

    // Opens the dealer's row (ErpFixture::dealer(index)); with `machineUser`, registers and opens the user row.
    void login(int dealerIndex = 0, const QString& machineUser = QString());
    int dealerId() const;

    ErpFixture erp;
    TDM dm;
};
