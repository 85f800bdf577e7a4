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

    SigningFixtures& fixtures = SigningFixtures::instance();
    QTemporaryDir dir;
};

TEST_F(CodeSignatureTest, AcceptsTheFileSignedByThePublisher)
{
    const CodeSignature::Result r = verify(fixtures.signedProgram(Signer::Publisher));
    EXPECT_TRUE(r.valid) << r.reason.toStdString();
    EXPECT_EQ(r.signer, SigningFixtures::publisher());
    EXPECT_TRUE(r.reason.isEmpty());
}

TEST_F(CodeSignatureTest, RejectsEveryOtherFile)
{
    const QByteArray good = fixtures.signedProgram(Signer::Publisher);
    QByteArray tamperedCode = good;
    tamperedCode[0x215] = 'X'; // inside the section
    QByteArray tamperedHeader = good;
    tamperedHeader[0x44 + 20 + 40] = 5; // OS version field of the optional header
    QByteArray appended = good + QByteArray("extra");
    // The signature's digest algorithm (SHA-256) turned into one nobody knows.
    QByteArray unknownDigest = good;
    const QByteArray sha256 = QByteArray::fromHex("0609608648016503040201");
    const qsizetype digestAt = unknownDigest.indexOf(sha256, 0x400);
    ASSERT_GT(digestAt, 0);
    unknownDigest[digestAt + sha256.size() - 1] = char(0x7F);

    struct Case {
        const char* name;
        QByteArray bytes;
        QString publisher;
    };
    const Case cases[] = {
        {"unsigned", SigningFixtures::unsignedProgram(), SigningFixtures::publisher()},
        {"tampered code", tamperedCode, SigningFixtures::publisher()},
        {"tampered header", tamperedHeader, SigningFixtures::publisher()},
        {"data appended", appended, SigningFixtures::publisher()},
        {"unknown digest algorithm", unknownDigest, SigningFixtures::publisher()},
        {"other signer", fixtures.signedProgram(Signer::OtherName), SigningFixtures::publisher()},
        {"expected name differs", good, QStringLiteral("Tarvik Oto Yazilim A.S.")},
        {"untrusted root", fixtures.signedProgram(Signer::Untrusted), SigningFixtures::publisher()},
        {"not for code signing", fixtures.signedProgram(Signer::NotCodeSigning), SigningFixtures::publisher()},
        {"no extended key usage", fixtures.signedProgram(Signer::NoExtendedUsage), SigningFixtures::publisher()},
        {"not a program", QByteArray("MZ but nothing else"), SigningFixtures::publisher()},
        {"empty", QByteArray(), SigningFixtures::publisher()},
    };
    for (const Case& c : cases) {
        const CodeSignature::Result r = verify(c.bytes, c.publisher);
        EXPECT_FALSE(r.valid) << c.name;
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
    const QDateTime afterExpiry = QDateTime::currentDateTimeUtc().addDays(SigningFixtures::ValidDays * 2);
    for (const Case& c : cases) {
        const QByteArray bytes = fixtures.signedProgram(c.signer);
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
    Clock::setNow({});
}

TEST_F(CodeSignatureTest, TheSystemStoreDoesNotTrustTheTestRoot)
{
    const CodeSignature::Result r =
        CodeSignature::verify(program(fixtures.signedProgram(Signer::Publisher)), SigningFixtures::publisher());
    EXPECT_FALSE(r.valid);
}

TEST_F(CodeSignatureTest, AMissingFileIsRejected)
{
    EXPECT_FALSE(CodeSignature::verify(dir.filePath(QStringLiteral("none.exe")), SigningFixtures::publisher(),
                                       fixtures.trustStore())
                     .valid);
}

} // namespace
