#include "platform/DataProtection.h"

#include <QString>

#include <windows.h>

#include <dpapi.h>

#include <stdexcept>

// Windows protects data for the signed-in user itself (DPAPI): the key is the user's, kept by the system, so
// there is no key file. A version byte of its own keeps a Linux-sealed value (version 1) from being taken for
// a system blob.
namespace {

const char Version = '\x02';
// Bound into the blob: another program's protected data does not unprotect here, nor ours there.
const wchar_t Description[] = L"Tarvik B2B";
const char Entropy[] = "tarvik-b2b user secret";

// The entropy as a blob: it points into the constant itself (a blob of a temporary copy would point at freed
// memory by the time the system reads it, and the "entropy" would be whatever was left there).
DATA_BLOB entropyBlob()
{
    DATA_BLOB blob;
    blob.cbData = DWORD(sizeof Entropy - 1);
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(Entropy));
    return blob;
}

DATA_BLOB blobOf(const QByteArray& bytes)
{
    DATA_BLOB blob;
    blob.cbData = DWORD(bytes.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()));
    return blob;
}

QByteArray takeBlob(DATA_BLOB& blob)
{
    QByteArray bytes(reinterpret_cast<const char*>(blob.pbData), int(blob.cbData));
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

} // namespace

QString DataProtection::keyFile()
{
    return QString();
}

QByteArray DataProtection::protect(const QByteArray& plain)
{
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB entropy = entropyBlob();
    DATA_BLOB out{};
    if (!CryptProtectData(&in, Description, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw std::runtime_error("Şifreleme yapılamadı.");
    return QByteArray(1, Version) + takeBlob(out);
}

std::optional<QByteArray> DataProtection::unprotect(const QByteArray& sealed)
{
    if (sealed.size() < 2 || sealed[0] != Version)
        return std::nullopt;
    const QByteArray system = sealed.mid(1);
    DATA_BLOB in = blobOf(system);
    DATA_BLOB entropy = entropyBlob();
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}
