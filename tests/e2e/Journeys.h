#pragma once

#include <QString>

class Journey;

// Where a journey's program lives and what it may look at.
struct JourneyPlace {
    QString program;       // the installation folder (setup.ini; Update.exe, runtime and Login.ini arrive here)
    QString erp;           // the embedded ERP database the settings page points at
    QString exports;       // where the dealer saves exports
    qint64 launchedMs = 0; // when the program was started (ms since the epoch, from outside); 0: unknown
};

// A dealer's whole good day: first start, login, searches, basket, order, notes, statement and its exports,
// invoice lines, campaign, complaint and its answer, skin, password, exit.
void goodDay(Journey& journey, const JourneyPlace& place);
// What goes wrong: the vendor server down at start, an unsigned updater for a newer version, a full disk on
// export and the database gone after login.
void vendorDown(Journey& journey, const JourneyPlace& place);
void unsignedUpdater(Journey& journey, const JourneyPlace& place);
void lostDatabase(Journey& journey, const JourneyPlace& place);
// For comparing systems on an installation past its first start: the time from the program's start to its
// login window (printed), then a login and a two-word search (the step's act time), then the end.
void speed(Journey& journey, const JourneyPlace& place);
