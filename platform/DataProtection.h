#pragma once

#include <QByteArray>
#include <optional>

// Protects small secrets (a remembered password) for the current user: AES-256-GCM with a random key kept
// in a file only that user can read (0600) in the user's configuration folder. Another user's key, or any
// change to the protected bytes, makes unprotect() fail.
class DataProtection
{
public:
    static QByteArray protect(const QByteArray& plain);
    static std::optional<QByteArray> unprotect(const QByteArray& sealed);
    // Where the key lives; created on first use.
    static QString keyFile();
};
