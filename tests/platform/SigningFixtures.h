#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Signed program fixtures made at test time: a minimal PE32 file, a test root CA, code-signing and
// time-stamping certificates issued by it, and a second CA nobody trusts. Built once per test program.
class SigningFixtures
{
public:
    enum class Signer {
        Publisher,       // trusted CA, code signing, common name = publisher()
        OtherName,       // trusted CA, code signing, another common name
        Untrusted,       // a foreign CA, code signing, common name = publisher()
        NotCodeSigning,  // trusted CA, e-mail protection only, common name = publisher()
        NoExtendedUsage, // trusted CA, no extended key usage at all, common name = publisher()
        // Publisher, with an RFC 3161 time stamp:
        StampedNow,         // by a trusted authority, now
        StampedAfterExpiry, // by a trusted authority, at a time after the certificate has expired
        StampedByStranger,  // by an authority of the foreign CA, now
    };

    // The certificates are valid this many days from the fixtures' creation.
    static constexpr int ValidDays = 30;

    static SigningFixtures& instance();

    static QString publisher() { return QStringLiteral("Tarvik Oto Yazılım A.Ş."); }
    QString trustStore() const; // PEM with the trusted test root
    // A minimal valid PE32 program image.
    static QByteArray unsignedProgram();
    // The program signed by the given signer, as bytes.
    QByteArray signedProgram(Signer signer) const;

private:
    SigningFixtures();
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};
