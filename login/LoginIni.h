#pragma once

#include <QString>

// Login.ini in the program's folder: the last dealer code, the user slot, the skin and the remembered
// password. Section and key names are the file's own, Turkish letters included. The skin window writes its
// key through app/LoginIniFile.
class LoginIni
{
public:
    struct State {
        bool exists = false;
        QString code;          // CariKod/Kod
        int slotIndex = 0;     // Sırano/Sıra, 0 to 4
        QString theme;         // Style/Theme
        bool remember = false; // UserInfo/RememberPass is "1"
        QString password;      // the remembered password, readable; empty when it cannot be recovered
    };

    static QString path();
    static bool exists();

    // Reads what the login window restores; a damaged file gives what could be read.
    static State read();
    // A click on the remember box (creates the file when missing). Throws when the file cannot be written.
    static void writeRemember(bool remember);
    // A successful login. Throws when the file cannot be written.
    static void writeLogin(const QString& code, int slotIndex, bool remember, const QString& password);

    // The remembered password's protected form: the prefix, then Base64 of the per-user sealed bytes.
    static QString protectPassword(const QString& password);
    // Reads the protected form, or the older radix-64 form; empty when it cannot be recovered.
    static QString recoverPassword(const QString& stored);
    static const QString ProtectedPrefix;
};
