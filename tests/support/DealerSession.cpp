/*
 * Sets up the data module a test's windows use. The constructor points the global DM at its own
 * TDM and opens the VelmData connection on the fixture's database. login() then opens the dealer's
 * Cari row, and with a machine user it also writes and opens that user's row.
 */
#include "tests/support/DealerSession.h"

#include <stdexcept>

DealerSession::DealerSession()
{
    DM = &dm;
    erp.open(*dm.VelmData);
}

DealerSession::~DealerSession()
{
    // Clears DM only if it still points here, so a session that has since replaced it is left
    // alone.
    if (DM == &dm)
        DM = nullptr;
}

void DealerSession::login(int dealerIndex, const QString& machineUser)
{
    dm.Cari->close();
    dm.Cari->setParam(QStringLiteral("CODE"), QString::fromUtf8(ErpFixture::dealer(dealerIndex).code));
    dm.Cari->open();
    // Exactly one row must match the code, otherwise the session throws rather than let dealerId()
    // read from a wrong or empty set.
    if (dm.Cari->recordCount() != 1)
        throw std::runtime_error("the demo dealer is missing from the test database");
    if (machineUser.isEmpty())
        return;
    // The user row is written directly into the database and then read back through UserLogin,
    // with the dealer id and the user name as parameters.
    erp.db().execute(QStringLiteral("INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI) VALUES (?,1,1,?)"),
                     {dealerId(), machineUser});
    dm.UserLogin->close();
    dm.UserLogin->setParam(QStringLiteral("CAR"), dealerId());
    dm.UserLogin->setParam(QStringLiteral("P"), machineUser);
    dm.UserLogin->open();
    if (dm.UserLogin->recordCount() != 1)
        throw std::runtime_error("the machine user row was not written");
}

int DealerSession::dealerId() const
{
    // Reads the open Cari row, so login() must have run first.
    return dm.Cari->fieldByName(QStringLiteral("ID")).asInteger();
}
