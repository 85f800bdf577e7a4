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
        Publisher,       // trusted CA, code signing, subject = publisherSubject()
        OtherName,       // trusted CA, code signing, another common name
        Untrusted,       // a foreign CA, code signing, common name = publisher()
        NotCodeSigning,  // trusted CA, e-mail protection only, common name = publisher()
        NoExtendedUsage, // trusted CA, no extended key usage at all, common name = publisher()
        // Publisher, with an RFC 3161 time stamp:
        StampedNow,         // by a trusted authority, now
        StampedAfterExpiry, // by a trusted authority, at a time after the certificate has expired
        StampedByStranger,  // by an authority of the foreign CA, now
        // Code signing, trusted CA, a subject like the publisher's:
        OtherOrganisation, // the publisher's common name, another organisation
        ExtraAttribute,    // the publisher's whole subject and one attribute more
        TwoCommonNames,    // the publisher's common name and a second one
        // The publisher's certificate, issued by an intermediate CA below the trusted root that is
        ViaIntermediate,      // a CA for code signing
        ViaNonCaIntermediate, // marked CA, but its key usage does not allow signing certificates
        ViaMailIntermediate,  // a CA whose extended key usage is e-mail protection only
        Sha1,                 // the publisher, with SHA-1 digests throughout
    };

    // The certificates are valid this many days from the fixtures' creation.
    static constexpr int ValidDays = 30;

    static SigningFixtures& instance();

    static QString publisher() { return QStringLiteral("Tarvik Oto Yazılım A.Ş."); } // the common name
    // The publisher's whole subject, as an installation names it.
    static QString publisherSubject()
    {
        return QStringLiteral("CN=Tarvik Oto Yazılım A.Ş., O=Tarvik Oto Yazılım A.Ş., L=İstanbul, C=TR");
    }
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
