/*
 * Seals small secrets with AES-256-GCM under a 32-byte random key stored in a file in the generic
 * config location. protect creates the key on first use, while unprotect only reads it and fails
 * when it is missing or the wrong size. A sealed value is one version byte, a 12-byte IV, a
 * 16-byte tag and the ciphertext, so 10 plain bytes seal to 39. Any truncation, alteration or key
 * change makes unprotect return nullopt.
 */
#include "platform/DataProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr int KeySize = 32;
constexpr int IvSize = 12;
constexpr int TagSize = 16;
const char Version = '\x01';

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray readKey(bool create)
{
    const QString path = DataProtection::keyFile();
    QFile file(path);
    // A file of exactly KeySize bytes is used as it is. With create false, anything else gives an
    // empty array.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == KeySize)
            return key;
        if (!create)
            return QByteArray();
    }
    if (!create)
        return QByteArray();
    QByteArray key(KeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), KeySize) != 1)
        throw std::runtime_error("Rastgele anahtar üretilemedi.");
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto failed = [&path] {
        return std::runtime_error(QStringLiteral("Anahtar dosyası yazılamadı: %1").arg(path).toStdString());
    };
    // The key is written whole beside its place and then linked there, which fails when another instance of
    // the program put its key there first: both then use that one, and nothing either sealed is lost.
    QTemporaryFile out(path + QStringLiteral(".XXXXXX"));
    if (!out.open())
        throw failed();
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key) != KeySize || !out.flush())
        throw failed();
    out.close();
    std::error_code linked;
    std::filesystem::create_hard_link(out.fileName().toStdString(), path.toStdString(), linked);
    // The link succeeded, so the key now lives at path, and out's temporary name is removed when
    // it goes out of scope.
    if (!linked)
        return key;
    // An open file here means a key existed but had the wrong size.
    if (file.isOpen() || !QFileInfo::exists(path)) {
        // A key of the wrong size (or a file system without links): replaced as a whole.
        QFile::remove(path);
        if (!out.rename(path))
            throw failed();
        // Auto-removal is switched off so the renamed file stays in place.
        out.setAutoRemove(false);
        return key;
    }
    // The link failed yet a file now exists at path, so another instance got there first; its key
    // is used if it is complete.
    QFile theirs(path);
    if (theirs.open(QIODevice::ReadOnly)) {
        const QByteArray existing = theirs.readAll();
        if (existing.size() == KeySize)
            return existing;
    }
    throw failed();
}

} // namespace

QString DataProtection::keyFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("tarvik-b2b/user.key"));
}

QByteArray DataProtection::protect(const QByteArray& plain)
{
    const QByteArray key = readKey(true);
    QByteArray iv(IvSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), IvSize) != 1)
        throw std::runtime_error("Rastgele değer üretilemedi.");
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // GCM adds no padding, so the output is as long as the input. The extra 16 bytes are headroom
    // that truncate trims off.
    QByteArray cipher(plain.size() + 16, '\0');
    int len = 0, total = 0;
    QByteArray tag(TagSize, '\0');
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, v) != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &len,
                             reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()))
               != 1)
        throw std::runtime_error("Şifreleme yapılamadı.");
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()) + total, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) != 1)
        throw std::runtime_error("Şifreleme yapılamadı.");
    total += len;
    cipher.truncate(total);
    return QByteArray(1, Version) + iv + tag + cipher;
}

std::optional<QByteArray> DataProtection::unprotect(const QByteArray& sealed)
{
    // Too short to hold a header and tag, or a different version byte: not sealed in this format.
    if (sealed.size() < 1 + IvSize + TagSize || sealed[0] != Version)
        return std::nullopt;
    const QByteArray key = readKey(false);
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray iv = sealed.mid(1, IvSize);
    QByteArray tag = sealed.mid(1 + IvSize, TagSize);
    const QByteArray cipher = sealed.mid(1 + IvSize + TagSize);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray plain(cipher.size() + 16, '\0');
    int len = 0, total = 0;
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char*>(key.constData()),
                              reinterpret_cast<const unsigned char*>(iv.constData()))
               != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                             reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size()))
               != 1)
        return std::nullopt;
    total = len;
    // The expected tag must be set before the final call, which fails when the ciphertext, IV, tag
    // or key differ from those used in sealing.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1)
        return std::nullopt;
    total += len;
    plain.truncate(total);
    return plain;
}
