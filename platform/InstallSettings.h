#pragma once

#include "platform/Failure.h"

#include <QString>

// The installation's settings, from "setup.ini" next to the program, section [Updater].
struct InstallSettings {
    QString updaterBaseUrl;   // scheme and host of the vendor's web server, no trailing slash
    QString settingsPageName; // name of the settings page below "/cnn/"
    QString updaterPublisher; // the signer an accepted updater must carry
    QString trustStore;       // PEM bundle of trusted roots for the updater; empty: the system's store

    static QString fileName() { return QStringLiteral("setup.ini"); }

    class Error : public Failure
    {
    public:
        using Failure::Failure;
    };

    // Throws Error naming the file (and the key) when it is missing, unreadable or incomplete.
    static InstallSettings load();
};
