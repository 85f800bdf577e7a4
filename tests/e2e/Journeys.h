#pragma once

#include <QString>

class Journey;

// Where a journey's program lives and what it may look at.
struct JourneyPlace {
    QString program; // the installation folder (setup.ini; Update.exe, runtime and Login.ini arrive here)
    QString erp;     // the embedded ERP database the settings page points at
    QString exports; // where the dealer saves exports
};

// A dealer's whole good day: first start, login, searches, basket, order, notes, statement and its exports,
// invoice lines, campaign, complaint and its answer, skin, password, exit.
void goodDay(Journey& journey, const JourneyPlace& place);
// What goes wrong: the vendor server down at start, an unsigned updater for a newer version, a full disk on
// export and the database gone after login.
void vendorDown(Journey& journey, const JourneyPlace& place);
void unsignedUpdater(Journey& journey, const JourneyPlace& place);
void lostDatabase(Journey& journey, const JourneyPlace& place);
