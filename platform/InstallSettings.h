#pragma once

#include "platform/Failure.h"

#include <QString>

// The installation's settings, from "setup.ini" next to the program. Every key the program reads:
//
//   [Updater]
//   UpdaterBaseUrl=   scheme and host of the vendor's web server (https; http only to this computer, see below)
//   SettingsPageName= name of the settings page below "/cnn/"
//   UpdaterPublisher= the signer an accepted updater must carry: the certificate's whole subject (below)
//   TrustStore=       PEM bundle of trusted roots for the updater's signature; empty: the system's store
//   VendorCaFile=     PEM file of the certificate authorities the vendor's https server is checked against,
//                     besides the system's (a private or demo server); relative to the program's folder
//   AllowPlainHttp=1  lets the settings page come over plain http from another computer. The page carries the
//                     database login, so without this key http is accepted from this computer (loopback) only.
//
//   [Database]
//   Encryption=       require (the default): the database link is encrypted or not made; request: encrypted
//                     when the server offers it (an old server); off: never encrypted
//   CaFile=           PEM file of the authorities the database server's certificate must chain to; named, the
//                     certificate and its host name are verified. Relative to the program's folder.
//   Driver=           the ODBC driver's name as the system lists it. Empty: the one this build is made for,
//                     FreeTDS on Linux; on Windows the newest "ODBC Driver N for SQL Server" installed, else
//                     "SQL Server" (the one every Windows has). With Microsoft's drivers the server's
//                     certificate is checked against Windows' own store (CaFile only turns the check on), and
//                     the old "SQL Server" driver always checks it when the link is encrypted.
//   EmbeddedDemo=1    a demo installation: a "sqlite:" data source on the settings page opens the embedded ERP
//                     file. Without it such a data source is refused; the program uses the distributor's
//                     database only.
struct InstallSettings {
    enum class Encryption { Require, Request, Off };

    QString updaterBaseUrl;   // scheme and host of the vendor's web server, no trailing slash
    QString settingsPageName; // name of the settings page below "/cnn/"
    // UpdaterPublisher, the signer an accepted updater must carry: the signing certificate's whole subject as a
    // certificate window shows it, "CN=Tarvik Oto Yazılım A.Ş., O=Tarvik Oto Yazılım A.Ş., L=İstanbul, C=TR"
    // (every attribute of the subject, none more, in any order; values exactly as in the certificate; a "\"
    // before a "," or "+" inside a value; "S" or "ST", "E", "OID.1.2.3" names accepted). A value without "="
    // is read as older installations wrote it, the subject's only common name, in full: it still works, but
    // then any certificate of a trusted root with that common name passes.
    QString updaterPublisher;
    QString trustStore;   // PEM bundle of trusted roots for the updater; empty: the system's store
    QString vendorCaFile; // extra roots for the vendor's https server (absolute path); empty: system's only
    bool allowPlainHttp = false;
    Encryption databaseEncryption = Encryption::Require;
    QString databaseCaFile; // absolute path; empty: the server's certificate is not verified
    QString databaseDriver; // ODBC driver name; empty: the system's default (Connection::defaultDriver)
    bool embeddedDemo = false;

    static QString fileName() { return QStringLiteral("setup.ini"); }

    class Error : public Failure
    {
    public:
        using Failure::Failure;
    };

    // Throws Error naming the file (and the key) when it is missing, unreadable, incomplete or a value is
    // not one the key takes.
    static InstallSettings load();
    // The [Database] EmbeddedDemo switch alone, false when the file cannot be read (read before any window).
    static bool isEmbeddedDemo();
};
