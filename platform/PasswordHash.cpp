/*
 * Creates and checks PBKDF2-HMAC-SHA256 password hashes in a self-describing text. make draws a
 * random salt, derive computes the digest and encode writes prefix, count, salt and digest. verify
 * parses that text back, rejects any malformed part, recomputes the digest with the stored salt
 * and count and compares the two in constant time. OpenSSL failures throw std::runtime_error
 * instead of yielding a hash.
 */
#include "platform/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>
#include <stdexcept>

namespace {

// SHA-256's output size; verify rejects stored digests of any other length.
constexpr int DigestBytes = 32;
// Beyond this a stored count is taken for damage rather than a stronger setting.
constexpr int MaxIterations = 100000000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // The password is hashed as its UTF-8 bytes, so the same text gives the same digest on every
    // platform.
    const QByteArray secret = password.toUtf8();
    QByteArray digest(DigestBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          int(salt.size()), iterations, EVP_sha256(), DigestBytes,
                          reinterpret_cast<unsigned char*>(digest.data()))
        != 1)
        throw std::runtime_error("Şifre özeti hesaplanamadı.");
    return digest;
}

QString encode(int iterations, const QByteArray& salt, const QByteArray& digest)
{
    // With 600000 iterations the text is "$pbkdf2-sha256$i=600000$", then the salt's Base64, "$"
    // and the digest's Base64.
    return PasswordHash::Prefix + QStringLiteral("i=%1$").arg(iterations) + QString::fromLatin1(salt.toBase64()) + u'$'
           + QString::fromLatin1(digest.toBase64());
}

std::optional<QByteArray> base64(const QString& text)
{
    // With AbortOnBase64DecodingErrors any character outside the alphabet fails instead of being
    // skipped; empty decoded data is refused too, so an empty salt or digest part fails.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

namespace PasswordHash {

QString make(const QString& password)
{
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("Şifre için rastgele değer üretilemedi.");
    return encode(Iterations, salt, derive(password, salt, Iterations));
}

bool isHashForm(const QString& stored)
{
    return stored.startsWith(Prefix);
}

bool verify(const QString& password, const QString& stored)
{
    if (!isHashForm(stored))
        return false;
    // Exactly three parts are expected: the "i=" count, the salt and the digest; any extra "$"
    // changes the count and the text fails.
    const QStringList parts = stored.mid(Prefix.size()).split(u'$');
    if (parts.size() != 3 || !parts[0].startsWith(QStringLiteral("i=")))
        return false;
    bool ok = false;
    const int iterations = parts[0].mid(2).toInt(&ok);
    // A count below 1 or above MaxIterations is refused before the costly derivation runs.
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return false;
    const auto salt = base64(parts[1]);
    const auto digest = base64(parts[2]);
    if (!salt || !digest || digest->size() != DigestBytes)
        return false;
    const QByteArray computed = derive(password, *salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ; both buffers hold DigestBytes,
    // the stored one by the size check above.
    return CRYPTO_memcmp(computed.constData(), digest->constData(), DigestBytes) == 0;
}

} // namespace PasswordHash
