/*
 * Holds the login window's user slot in a file-local variable that starts at 1. Reads the dealer's
 * fields from the current row of DM->Cari, and the machine user from DM->UserLogin, each time a
 * helper is called. The values therefore follow whatever row those data sets are standing on.
 */
#include "app/AppState.h"

#include "data/TDM.h"

namespace {
int g_userSlot = 1;

Field cari(const QString& name)
{
    return DM->Cari->fieldByName(name);
}
} // namespace

namespace AppState {

int userSlot()
{
    return g_userSlot;
}

void setUserSlot(int slot)
{
    g_userSlot = slot;
}

int dealerId()
{
    return cari(QStringLiteral("ID")).asInteger();
}

QString dealerCode()
{
    return cari(QStringLiteral("KOD")).asString();
}

QString dealerName()
{
    return cari(QStringLiteral("ADI")).asString();
}

int dealerGroup1()
{
    return cari(QStringLiteral("OZELGRUP1")).asInteger();
}

int dealerGroup5()
{
    return cari(QStringLiteral("OZELGRUP5")).asInteger();
}

QString dealerPassword()
{
    return cari(QStringLiteral("OZELALAN5")).asString();
}

QString machineUser()
{
    return DM->UserLogin->fieldByName(QStringLiteral("ADISOYADI")).asString();
}

} // namespace AppState
