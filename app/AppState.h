#pragma once

#include <QString>

// What every window shares once a dealer has logged in. The dealer and the machine user are the open rows
// of the data module's `Cari` and `UserLogin`; these helpers read them by field name.
namespace AppState {

// The user slot chosen in the login window (1 to 5).
int userSlot();
void setUserSlot(int slot);

int dealerId();           // Cari.ID
QString dealerCode();     // Cari.KOD
QString dealerName();     // Cari.ADI
int dealerGroup1();       // Cari.OZELGRUP1
int dealerGroup5();       // Cari.OZELGRUP5
QString dealerPassword(); // Cari.OZELALAN5

QString machineUser(); // UserLogin.ADISOYADI

} // namespace AppState
