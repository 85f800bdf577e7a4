/*
 * Tests PasswordHash against published PBKDF2 vectors and against its own output. known builds the
 * stored form by hand: Prefix, "i=" and the iteration count, "$", the Base64 salt, "$", the Base64
 * digest. verify must recompute from those stored fields, and damaged text must never match.
 */
#include "platform/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// PBKDF2-HMAC-SHA256 of "password" with the salt "salt" (the published test vectors).
QString known(int iterations, const char* hexDigest)
{
    return PasswordHash::Prefix + QStringLiteral("i=%1$").arg(iterations)
           + QString::fromLatin1(QByteArray("salt").toBase64()) + u'$'
           + QString::fromLatin1(QByteArray::fromHex(hexDigest).toBase64());
}
const char* const OneRound = "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b";
const char* const FourThousand = "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a";

TEST(PasswordHash, RecomputesWithTheStoredParametersAndSalt)
{
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("password"), known(1, OneRound)));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("password"), known(4096, FourThousand)));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("Password"), known(1, OneRound)));
    // The same digest under a count of 2 must fail, so verify uses the stored count instead of
    // trusting the digest.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("password"), known(2, OneRound)));
}

TEST(PasswordHash, ANewHashNamesItsSchemeAndMatchesOnlyItsPassword)
{
    const QString a = PasswordHash::make(QStringLiteral("Şifre1"));
    const QString b = PasswordHash::make(QStringLiteral("Şifre1"));
    EXPECT_NE(a, b) << "every hash has its own salt";
    const QStringList parts = a.mid(PasswordHash::Prefix.size()).split(u'$');
    ASSERT_TRUE(a.startsWith(QStringLiteral("$pbkdf2-sha256$")));
    ASSERT_EQ(parts.size(), 3);
    // A new hash uses 600000 rounds, a 16-byte salt and a 32-byte digest, each read back from the
    // three "$"-separated fields after the prefix.
    EXPECT_EQ(parts[0], QStringLiteral("i=600000"));
    EXPECT_EQ(QByteArray::fromBase64(parts[1].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 32);
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("Şifre1"), a));
    // Changing only the case of the first letter must fail, because the password is compared
    // exactly.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("şifre1"), a));
}

TEST(PasswordHash, DamagedTextMatchesNothing)
{
    const QString good = known(1, OneRound);
    const QString damaged[] = {
        good.left(good.size() - 4),                                            // digest cut short
        QString(good).replace(QStringLiteral("i=1$"), QStringLiteral("i=x$")), // count not a number
        QString(good).replace(QStringLiteral("i=1$"), QStringLiteral("i=0$")),
        good + QStringLiteral("$extra"),
        good.mid(1), // no prefix
        QStringLiteral("password"),
        QString(),
    };
    for (const QString& text : damaged)
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("password"), text)) << text.toStdString();
}

} // namespace
