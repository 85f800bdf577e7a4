#pragma once

#include <QByteArray>
#include <QString>

// Checks the Authenticode signature embedded in a PE file (the updater): the PKCS#7 signature, its chain
// to a trust store for code signing, the image digest against the file as it is now, and the signer's name.
namespace CodeSignature {

// Why a file was rejected, for the caller and the tests; the dealer reads Result::reason.
enum class Refusal {
    None,
    Unreadable,           // the file cannot be read
    NotAProgram,          // not a PE image
    Unsigned,             // no signature in the file
    BrokenSignature,      // a signature table or PKCS#7 message that cannot be read as Authenticode
    WeakDigest,           // SHA-1 or MD5: the file's digest or the signature's
    UnknownDigest,        // a digest algorithm nobody knows
    BadSignature,         // the signature does not match what it signs
    TrustStoreUnreadable, // the installation's trust store cannot be read
    Untrusted,            // no chain to the trust store
    Expired,              // the signing certificate ran out and no valid time stamp says it signed in time
    IssuerNotCa,          // a certificate above the signer may not sign certificates
    NotForCodeSigning,    // the signer, or a certificate above it, is meant for another purpose
    Changed,              // the file differs from what was signed
    WrongPublisher,       // signed by someone else than the installation names
};

struct Result {
    bool valid = false;
    QString signer;                        // common name of the signing certificate, when one was found
    Refusal refusal = Refusal::Unreadable; // None when valid
    QString reason;                        // why the file was rejected (Turkish), empty when valid
};

// publisher: the signer the installation names, either its whole subject ("CN=…, O=…, C=TR": every attribute
// of the certificate's subject, none missing, none more; any order) or, as older installations name it, a
// common name alone (the subject's only common name, equal in full).
// trustStore: a PEM bundle of trusted roots; empty means the system's trust store.
Result verify(const QString& filePath, const QString& publisher, const QString& trustStore = QString());

// The same check on a file's bytes already read: a caller that starts the file checks the very bytes it starts.
Result verifyData(const QByteArray& file, const QString& publisher, const QString& trustStore = QString());

} // namespace CodeSignature
