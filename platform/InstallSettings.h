#pragma once

#include "platform/Failure.h"

#include <QString>

// The installation's settings, from "setup.ini" next to the program, section [Updater].
struct InstallSettings {
    QString updaterBaseUrl;   // scheme and host of the vendor's web server, no trailing slash
    QString settingsPageName; // name of the settings page below "/cnn/"
    // UpdaterPublisher, the signer an accepted updater must carry: the signing certificate's whole subject as a
    // certificate window shows it, "CN=Tarvik Oto Yazılım A.Ş., O=Tarvik Oto Yazılım A.Ş., L=İstanbul, C=TR"
    // (every attribute of the subject, none more, in any order; values exactly as in the certificate; a "\"
    // before a "," or "+" inside a value; "S" or "ST", "E", "OID.1.2.3" names accepted). A value without "="
    // is read as older installations wrote it, the subject's only common name, in full: it still works, but
    // then any certificate of a trusted root with that common name passes.
    QString updaterPublisher;
    QString trustStore; // PEM bundle of trusted roots for the updater; empty: the system's store

    static QString fileName() { return QStringLiteral("setup.ini"); }

    class Error : public Failure
    {
    public:
        using Failure::Failure;
    };

    // Throws Error naming the file (and the key) when it is missing, unreadable or incomplete.
    static InstallSettings load();
};
