/*
 * Checks CodeSignature::verify on program bytes written to a temporary Update.exe, against an
 * expected publisher and the fixtures' trust store. Valid files must give no refusal, an empty
 * reason and the signer's common name. Each kind of bad file or publisher setting must give its
 * own Refusal and a non-empty reason. Time-stamp cases move Clock's current time past the
 * certificate's expiry and then restore it.
 */
#include "platform/CodeSignature.h"
#include "platform/Clock.h"
#include "tests/platform/SigningFixtures.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Signer = SigningFixtures::Signer;

class CodeSignatureTest : public ::testing::Test
{
protected:
    // Every call writes to the same Update.exe in the test's temporary folder, replacing the
    // previous content; a failed open is recorded but the path is still returned.
    QString program(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("Update.exe"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    CodeSignature::Result verify(const QByteArray& bytes, const QString& publisher = SigningFixtures::publisher())
    {
        return CodeSignature::verify(program(bytes), publisher, fixtures.trustStore());
    }

    // One shared fixture object, so all tests use the same certificates and trust store.
    SigningFixtures& fixtures = SigningFixtures::instance();
    QTemporaryDir dir;
};

TEST_F(CodeSignatureTest, AcceptsTheFileSignedByThePublisher)
{
    struct Case {
        const char* name;
        Signer signer;
        QString publisher;
    };
    // The expected publisher can be the whole subject, in any order or spacing, with long
    // attribute names or OIDs, or just the common name; each case must report the common name as
    // the signer.
    const Case cases[] = {
        {"whole subject", Signer::Publisher, SigningFixtures::publisherSubject()},
        {"whole subject, another order and spacing", Signer::Publisher,
         QStringLiteral(" C=TR,L = İstanbul ,O=Tarvik Oto Yazılım A.Ş.+CN=Tarvik Oto Yazılım A.Ş.")},
        {"whole subject, long names and OIDs", Signer::Publisher,
         QStringLiteral("commonName=Tarvik Oto Yazılım A.Ş., OID.2.5.4.10=Tarvik Oto Yazılım A.Ş., "
                        "2.5.4.7=İstanbul, countryName=TR")},
        {"common name of an older installation", Signer::Publisher, SigningFixtures::publisher()},
        {"through an intermediate CA for code signing", Signer::ViaIntermediate, SigningFixtures::publisherSubject()},
    };
    for (const Case& c : cases) {
        const CodeSignature::Result r = verify(fixtures.signedProgram(c.signer), c.publisher);
        EXPECT_TRUE(r.valid) << c.name << ": " << r.reason.toStdString();
        EXPECT_EQ(r.refusal, CodeSignature::Refusal::None) << c.name;
        EXPECT_EQ(r.signer, SigningFixtures::publisher()) << c.name;
        EXPECT_TRUE(r.reason.isEmpty()) << c.name;
    }
}

TEST_F(CodeSignatureTest, RejectsEveryOtherFileSayingWhy)
{
    using R = CodeSignature::Refusal;
    const QByteArray good = fixtures.signedProgram(Signer::Publisher);
    QByteArray tamperedCode = good;
    tamperedCode[0x215] = 'X'; // inside the section
    QByteArray tamperedHeader = good;
    tamperedHeader[0x44 + 20 + 40] = 5; // OS version field of the optional header
    QByteArray appended = good + QByteArray("extra");
    // The file digest's algorithm (SHA-256, named second: after the message's list of digests) turned into one
    // nobody knows.
    QByteArray unknownDigest = good;
    const QByteArray sha256 = QByteArray::fromHex("0609608648016503040201");
    const qsizetype digestAt = unknownDigest.indexOf(sha256, unknownDigest.indexOf(sha256, 0x400) + 1);
    ASSERT_GT(digestAt, 0);
    unknownDigest[digestAt + sha256.size() - 1] = char(0x7F);

    const QString subject = SigningFixtures::publisherSubject();
    const QString name = SigningFixtures::publisher();
    struct Case {
        const char* name;
        QByteArray bytes;
        QString publisher;
        R refusal;
    };
    const Case cases[] = {
        {"unsigned", SigningFixtures::unsignedProgram(), subject, R::Unsigned},
        {"tampered code", tamperedCode, subject, R::Changed},
        {"tampered header", tamperedHeader, subject, R::Changed},
        {"data appended", appended, subject, R::Changed},
        {"unknown digest algorithm", unknownDigest, subject, R::UnknownDigest},
        {"SHA-1", fixtures.signedProgram(Signer::Sha1), name, R::WeakDigest},
        {"other signer", fixtures.signedProgram(Signer::OtherName), name, R::WrongPublisher},
        {"expected name differs", good, QStringLiteral("Tarvik Oto Yazilim A.S."), R::WrongPublisher},
        {"a part of the name", good, QStringLiteral("Tarvik Oto"), R::WrongPublisher},
        {"same common name, other organisation", fixtures.signedProgram(Signer::OtherOrganisation), subject,
         R::WrongPublisher},
        {"subject holding the publisher's and more", fixtures.signedProgram(Signer::ExtraAttribute), subject,
         R::WrongPublisher},
        {"subject lacking one of the named", good, QStringLiteral("CN=%1, O=%1, L=İstanbul").arg(name),
         R::WrongPublisher},
        {"common name alone as a subject", good, QStringLiteral("CN=") + name, R::WrongPublisher},
        {"second common name", fixtures.signedProgram(Signer::TwoCommonNames), name, R::WrongPublisher},
        {"unreadable publisher setting", good, QStringLiteral("CN=%1, =TR").arg(name), R::WrongPublisher},
        {"untrusted root", fixtures.signedProgram(Signer::Untrusted), subject, R::Untrusted},
        {"intermediate not allowed to sign certificates", fixtures.signedProgram(Signer::ViaNonCaIntermediate), name,
         R::IssuerNotCa},
        {"intermediate for e-mail only", fixtures.signedProgram(Signer::ViaMailIntermediate), name,
         R::NotForCodeSigning},
        {"not for code signing", fixtures.signedProgram(Signer::NotCodeSigning), name, R::NotForCodeSigning},
        {"no extended key usage", fixtures.signedProgram(Signer::NoExtendedUsage), name, R::NotForCodeSigning},
        {"not a program", QByteArray("MZ but nothing else"), subject, R::NotAProgram},
        {"empty", QByteArray(), subject, R::NotAProgram},
    };
    for (const Case& c : cases) {
        const CodeSignature::Result r = verify(c.bytes, c.publisher);
        EXPECT_FALSE(r.valid) << c.name;
        // Cast to int so that a mismatch prints the two refusal values.
        EXPECT_EQ(int(r.refusal), int(c.refusal)) << c.name << ": " << r.reason.toStdString();
        EXPECT_FALSE(r.reason.isEmpty()) << c.name;
    }
}

// A time stamp keeps a signature valid once the signing certificate has expired; without one, the time of the
// check decides.
TEST_F(CodeSignatureTest, ATimeStampCarriesTheSignaturePastTheCertificatesExpiry)
{
    struct Case {
        const char* name;
        Signer signer;
        bool validBefore;
        bool validAfter;
    };
    const Case cases[] = {
        {"no time stamp", Signer::Publisher, true, false},
        {"stamped while valid", Signer::StampedNow, true, true},
        {"stamped after expiry", Signer::StampedAfterExpiry, true, false},
        {"stamped by an untrusted authority", Signer::StampedByStranger, true, false},
    };
    // Twice the certificate's lifetime from now, which lies past the expiry of every certificate
    // in the fixtures.
    const QDateTime afterExpiry = QDateTime::currentDateTimeUtc().addDays(SigningFixtures::ValidDays * 2);
    for (const Case& c : cases) {
        const QByteArray bytes = fixtures.signedProgram(c.signer);
        // An empty function brings back the real clock for the check before expiry.
        Clock::setNow({});
        EXPECT_EQ(verify(bytes).valid, c.validBefore) << c.name << " before expiry";
        Clock::setNow([afterExpiry] { return afterExpiry; });
        const CodeSignature::Result after = verify(bytes);
        EXPECT_EQ(after.valid, c.validAfter) << c.name << " after expiry: " << after.reason.toStdString();
    }
    // Without a time stamp the dealer is told that the certificate has run out, not that it is untrusted.
    Clock::setNow([afterExpiry] { return afterExpiry; });
    EXPECT_EQ(verify(fixtures.signedProgram(Signer::Publisher)).reason,
              QStringLiteral("Dosyayı imzalayan sertifikanın süresi dolmuş ve imzada geçerli bir zaman damgası yok."));
    // Brings back the real clock so that later tests do not see the moved time.
    Clock::setNow({});
}

TEST_F(CodeSignatureTest, TheSystemStoreDoesNotTrustTheTestRoot)
{
    // Called without the fixtures' trust store, so the same file that passes above must fail.
    const CodeSignature::Result r =
        CodeSignature::verify(program(fixtures.signedProgram(Signer::Publisher)), SigningFixtures::publisher());
    EXPECT_FALSE(r.valid);
}

TEST_F(CodeSignatureTest, AMissingFileIsRejected)
{
    const CodeSignature::Result r = CodeSignature::verify(dir.filePath(QStringLiteral("none.exe")),
                                                          SigningFixtures::publisher(), fixtures.trustStore());
    EXPECT_FALSE(r.valid);
    // A file that does not exist gives Unreadable, which differs from the NotAProgram given for an
    // empty file.
    EXPECT_EQ(r.refusal, CodeSignature::Refusal::Unreadable);
}

} // namespace
