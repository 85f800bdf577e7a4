#pragma once

#include <QString>

// Salted one-way password hashes: PBKDF2 with HMAC-SHA256 and a random 16-byte salt. The stored text names
// the scheme and carries its parameters, the salt and the digest:
//     $pbkdf2-sha256$i=600000$<salt in Base64>$<digest in Base64>
// '$' stands outside the Base64 alphabet, so no value in an older radix-64 form can start like this.
namespace PasswordHash {

inline const QString Prefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int Iterations = 600000;
constexpr int SaltBytes = 16;

// A new hash of `password` with a fresh random salt. Throws when no random bytes can be had.
QString make(const QString& password);

// Whether `stored` is in the hash form (starts with the prefix).
bool isHashForm(const QString& stored);

// Recomputes the hash of `password` with the scheme, parameters and salt `stored` names and compares the
// digests in constant time. A damaged hash text matches no password.
bool verify(const QString& password, const QString& stored);

} // namespace PasswordHash
