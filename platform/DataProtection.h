#pragma once

#include <QByteArray>
#include <optional>

// Protects small secrets (a remembered password) for the current user. Linux: AES-256-GCM with a random key
// kept in a file only that user can read (0600) in the user's configuration folder. Windows: the system's own
// per-user protection (DPAPI), no key file. Another user's key, or any change to the protected bytes, makes
// unprotect() fail.
class DataProtection
{
public:
    static QByteArray protect(const QByteArray& plain);
    static std::optional<QByteArray> unprotect(const QByteArray& sealed);
    // Where the key lives; created on first use (empty on Windows, where the system keeps it).
    static QString keyFile();
};
