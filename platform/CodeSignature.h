#pragma once

#include <QString>

// Checks the Authenticode signature embedded in a PE file (the updater): the PKCS#7 signature, its chain
// to a trust store for code signing, the image digest against the file as it is now, and the signer's name.
namespace CodeSignature {

struct Result {
    bool valid = false;
    QString signer; // common name of the signing certificate, when one was found
    QString reason; // why the file was rejected (Turkish), empty when valid
};

// trustStore: a PEM bundle of trusted roots; empty means the system's trust store.
Result verify(const QString& filePath, const QString& publisher, const QString& trustStore = QString());

} // namespace CodeSignature
