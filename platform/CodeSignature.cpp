#include "platform/CodeSignature.h"

#include "platform/Clock.h"

#include <QFile>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

namespace CodeSignature {

namespace {

template <typename T, void (*F)(T*)>
struct Deleter {
    void operator()(T* p) const { F(p); }
};
using Pkcs7Ptr = std::unique_ptr<PKCS7, Deleter<PKCS7, PKCS7_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX, X509_STORE_CTX_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using ObjPtr = std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT, ASN1_OBJECT_free>>;
using TstInfoPtr = std::unique_ptr<TS_TST_INFO, Deleter<TS_TST_INFO, TS_TST_INFO_free>>;
using TsVerifyPtr = std::unique_ptr<TS_VERIFY_CTX, Deleter<TS_VERIFY_CTX, TS_VERIFY_CTX_free>>;

struct Rejected {
    QString reason;
};

[[noreturn]] void reject(const QString& reason)
{
    ERR_clear_error();
    throw Rejected{reason};
}

quint32 le32(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        reject(QStringLiteral("Dosya geçerli bir program dosyası değil."));
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        reject(QStringLiteral("Dosya geçerli bir program dosyası değil."));
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Where the parts that the image digest leaves out lie in the file.
struct PeLayout {
    qsizetype checksum = 0;      // 4 bytes
    qsizetype securityEntry = 0; // 8 bytes: the certificate table's directory entry
    qsizetype tableOffset = 0;   // the certificate table itself
    qsizetype tableSize = 0;
};

PeLayout parsePe(const QByteArray& file)
{
    const QString notPe = QStringLiteral("Dosya geçerli bir program dosyası değil.");
    if (file.size() < 64 || file.at(0) != 'M' || file.at(1) != 'Z')
        reject(notPe);
    const qsizetype pe = le32(file, 0x3C);
    if (pe <= 0 || pe + 24 > file.size() || file.mid(pe, 4) != QByteArray("PE\0\0", 4))
        reject(notPe);
    const qsizetype optional = pe + 24;
    const quint16 optionalSize = le16(file, pe + 20);
    const quint16 magic = le16(file, optional);
    qsizetype countAt = 0;
    qsizetype directories = 0;
    if (magic == 0x10B) {
        countAt = optional + 92;
        directories = optional + 96;
    } else if (magic == 0x20B) {
        countAt = optional + 108;
        directories = optional + 112;
    } else {
        reject(notPe);
    }
    const quint32 count = le32(file, countAt);
    PeLayout layout;
    layout.checksum = optional + 64;
    layout.securityEntry = directories + 4 * 8;
    if (count < 5 || layout.securityEntry + 8 > optional + optionalSize || layout.securityEntry + 8 > file.size())
        reject(QStringLiteral("Dosyada dijital imza yok."));
    layout.tableOffset = le32(file, layout.securityEntry);
    layout.tableSize = le32(file, layout.securityEntry + 4);
    if (layout.tableOffset == 0 || layout.tableSize == 0)
        reject(QStringLiteral("Dosyada dijital imza yok."));
    if (layout.tableOffset < layout.securityEntry + 8 || layout.tableSize < 8
        || layout.tableOffset + layout.tableSize > file.size())
        reject(QStringLiteral("Dosyanın dijital imza tablosu bozuk."));
    return layout;
}

// The first WIN_CERTIFICATE of the table must be a PKCS#7 SignedData (revision 2.0, type 2).
QByteArray signatureBlob(const QByteArray& file, const PeLayout& layout)
{
    const quint32 length = le32(file, layout.tableOffset);
    const quint16 revision = le16(file, layout.tableOffset + 4);
    const quint16 type = le16(file, layout.tableOffset + 6);
    if (length < 8 || length > layout.tableSize || revision != 0x0200 || type != 0x0002)
        reject(QStringLiteral("Dosyanın dijital imza tablosu bozuk."));
    return file.mid(layout.tableOffset + 8, length - 8);
}

// Minimal DER reading for SpcIndirectDataContent; OpenSSL has no type for it.
struct Der {
    const unsigned char* p;
    long left;

    // Reads one element; returns its content (value octets) and advances past it.
    std::optional<std::pair<int, Der>> next()
    {
        if (left <= 0)
            return std::nullopt;
        const unsigned char* start = p;
        long length = 0;
        int tag = 0;
        int cls = 0;
        const int r = ASN1_get_object(&p, &length, &tag, &cls, left);
        if (r & 0x80)
            return std::nullopt;
        const long header = long(p - start);
        if (length > left - header)
            return std::nullopt;
        Der inner{p, length};
        p += length;
        left -= header + length;
        return std::make_pair(tag, inner);
    }
};

QString objText(const unsigned char* der, long length)
{
    const unsigned char* p = der;
    ObjPtr obj(d2i_ASN1_OBJECT(nullptr, &p, length));
    if (!obj)
        return QString();
    char text[128];
    OBJ_obj2txt(text, sizeof text, obj.get(), 1);
    return QString::fromLatin1(text);
}

const char* const SpcIndirectData = "1.3.6.1.4.1.311.2.1.4";
const char* const SpcPeImageData = "1.3.6.1.4.1.311.2.1.15";

struct IndirectData {
    QByteArray signedContent; // what the PKCS#7 message digest covers: the sequence's value octets
    const EVP_MD* digest = nullptr;
    QByteArray expected;
};

IndirectData readIndirectData(PKCS7* p7)
{
    const QString broken = QStringLiteral("Dosyanın dijital imzası Authenticode biçiminde değil.");
    if (!PKCS7_type_is_signed(p7) || !p7->d.sign || !p7->d.sign->contents)
        reject(broken);
    PKCS7* contents = p7->d.sign->contents;
    char type[128];
    OBJ_obj2txt(type, sizeof type, contents->type, 1);
    if (qstrcmp(type, SpcIndirectData) != 0 || !contents->d.other || contents->d.other->type != V_ASN1_SEQUENCE)
        reject(broken);
    const ASN1_STRING* sequence = contents->d.other->value.sequence;
    Der outer{sequence->data, sequence->length};
    auto top = outer.next();
    if (!top || top->first != V_ASN1_SEQUENCE)
        reject(broken);
    IndirectData result;
    result.signedContent = QByteArray(reinterpret_cast<const char*>(top->second.p), top->second.left);

    Der body = top->second;
    auto data = body.next(); // SpcAttributeTypeAndOptionalValue
    auto digestInfo = body.next();
    if (!data || data->first != V_ASN1_SEQUENCE || !digestInfo || digestInfo->first != V_ASN1_SEQUENCE)
        reject(broken);
    const unsigned char* dataTypeStart = data->second.p;
    auto dataType = data->second.next();
    if (!dataType || dataType->first != V_ASN1_OBJECT
        || objText(dataTypeStart, long(dataType->second.p + dataType->second.left - dataTypeStart))
               != QLatin1String(SpcPeImageData))
        reject(broken);

    auto algorithm = digestInfo->second.next();
    auto digest = digestInfo->second.next();
    if (!algorithm || algorithm->first != V_ASN1_SEQUENCE || !digest || digest->first != V_ASN1_OCTET_STRING)
        reject(broken);
    const unsigned char* oidStart = algorithm->second.p;
    auto oid = algorithm->second.next();
    if (!oid || oid->first != V_ASN1_OBJECT)
        reject(broken);
    const unsigned char* q = oidStart;
    ObjPtr obj(d2i_ASN1_OBJECT(nullptr, &q, long(oid->second.p + oid->second.left - oidStart)));
    const EVP_MD* md = obj ? EVP_get_digestbyobj(obj.get()) : nullptr;
    if (!md || EVP_MD_get_type(md) == NID_md5)
        reject(QStringLiteral("Dosyanın dijital imzası desteklenmeyen bir özet algoritması kullanıyor."));
    result.digest = md;
    result.expected = QByteArray(reinterpret_cast<const char*>(digest->second.p), digest->second.left);
    return result;
}

QByteArray imageDigest(const QByteArray& file, const PeLayout& layout, const EVP_MD* md)
{
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        reject(QStringLiteral("Dijital imza denetlenemedi."));
    auto add = [&](qsizetype from, qsizetype to) {
        if (to > from)
            EVP_DigestUpdate(ctx.get(), file.constData() + from, size_t(to - from));
    };
    add(0, layout.checksum);
    add(layout.checksum + 4, layout.securityEntry);
    add(layout.securityEntry + 8, layout.tableOffset);
    add(layout.tableOffset + layout.tableSize, file.size());
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), out, &length);
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

QString commonName(X509* cert)
{
    X509_NAME* subject = X509_get_subject_name(cert);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0)
        return QString();
    ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0)
        return QString();
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return name;
}

StorePtr trustStore(const QString& path)
{
    StorePtr store(X509_STORE_new());
    const bool loaded = path.isEmpty() ? X509_STORE_set_default_paths(store.get()) == 1
                                       : X509_STORE_load_file(store.get(), QFile::encodeName(path).constData()) == 1;
    if (!store || !loaded)
        reject(QStringLiteral("Güvenilir sertifika deposu okunamadı: %1").arg(path));
    return store;
}

const char* const Rfc3161CounterSignature = "1.3.6.1.4.1.311.3.3.1";

// The RFC 3161 time-stamp token the signer carries among its unsigned attributes, or null.
Pkcs7Ptr timeStampToken(PKCS7_SIGNER_INFO* signerInfo)
{
    STACK_OF(X509_ATTRIBUTE)* attributes = signerInfo->unauth_attr;
    for (int i = 0; i < sk_X509_ATTRIBUTE_num(attributes); ++i) {
        X509_ATTRIBUTE* attribute = sk_X509_ATTRIBUTE_value(attributes, i);
        char type[128];
        OBJ_obj2txt(type, sizeof type, X509_ATTRIBUTE_get0_object(attribute), 1);
        if (qstrcmp(type, Rfc3161CounterSignature) != 0 || X509_ATTRIBUTE_count(attribute) < 1)
            continue;
        const ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(attribute, 0);
        if (!value || value->type != V_ASN1_SEQUENCE)
            return nullptr;
        const unsigned char* p = value->value.sequence->data;
        return Pkcs7Ptr(d2i_PKCS7(nullptr, &p, value->value.sequence->length));
    }
    return nullptr;
}

// The time a valid time stamp vouches the signature existed at; nullopt without one (or with one that does not
// hold: an untrusted authority, an imprint of another signature, a time still to come). The authority's own
// chain is checked at that time, as the signer's will be.
std::optional<time_t> timeStampTime(PKCS7_SIGNER_INFO* signerInfo, const QString& trustStorePath)
{
    Pkcs7Ptr token = timeStampToken(signerInfo);
    if (!token)
        return std::nullopt;
    TstInfoPtr info(PKCS7_to_TS_TST_INFO(token.get()));
    if (!info)
        return std::nullopt;
    struct tm stamped {
    };
    if (ASN1_TIME_to_tm(TS_TST_INFO_get_time(info.get()), &stamped) != 1)
        return std::nullopt;
    const time_t at = timegm(&stamped);
    if (at > Clock::now().toSecsSinceEpoch())
        return std::nullopt;

    // The token must stamp this very signature: its imprint is the digest of the signature value.
    TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info.get());
    const EVP_MD* md = EVP_get_digestbyobj(TS_MSG_IMPRINT_get_algo(imprint)->algorithm);
    if (!md)
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const ASN1_OCTET_STRING* signature = signerInfo->enc_digest;
    if (EVP_Digest(signature->data, size_t(signature->length), digest, &length, md, nullptr) != 1)
        return std::nullopt;
    const ASN1_OCTET_STRING* stampedDigest = TS_MSG_IMPRINT_get_msg(imprint);
    if (int(length) != stampedDigest->length || memcmp(digest, stampedDigest->data, length) != 0)
        return std::nullopt;

    TsVerifyPtr ctx(TS_VERIFY_CTX_new());
    StorePtr store = trustStore(trustStorePath);
    if (!ctx || !store)
        return std::nullopt;
    X509_VERIFY_PARAM_set_time(X509_STORE_get0_param(store.get()), at);
    TS_VERIFY_CTX_set_flags(ctx.get(), TS_VFY_VERSION | TS_VFY_SIGNATURE);
    TS_VERIFY_CTX_set_store(ctx.get(), store.release()); // the context frees it
    const bool valid = TS_RESP_verify_token(ctx.get(), token.get()) == 1;
    ERR_clear_error();
    return valid ? std::optional<time_t>(at) : std::nullopt;
}

// The signing certificate must chain to the store and be meant for code signing, at `at`: the time a valid
// time stamp gives, otherwise now.
void verifyChain(X509* signer, STACK_OF(X509) * bundled, X509_STORE* store, time_t at)
{
    const QString untrusted = QStringLiteral("Dosyanın dijital imzası güvenilir bir sertifikaya dayanmıyor.");
    StoreCtxPtr ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store, signer, bundled) != 1)
        reject(untrusted);
    X509_STORE_CTX_set_time(ctx.get(), 0, at);
#ifdef X509_PURPOSE_CODE_SIGN
    X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_CODE_SIGN);
#endif
    if (X509_verify_cert(ctx.get()) != 1) {
        const int error = X509_STORE_CTX_get_error(ctx.get());
        if (error == X509_V_ERR_CERT_HAS_EXPIRED || error == X509_V_ERR_CERT_NOT_YET_VALID)
            reject(QStringLiteral(
                "Dosyayı imzalayan sertifikanın süresi dolmuş ve imzada geçerli bir zaman damgası yok."));
        reject(untrusted);
    }
    const uint32_t flags = X509_get_extension_flags(signer);
    if (!(flags & EXFLAG_XKUSAGE) || !(X509_get_extended_key_usage(signer) & XKU_CODE_SIGN)
        || ((flags & EXFLAG_KUSAGE) && !(X509_get_key_usage(signer) & KU_DIGITAL_SIGNATURE)))
        reject(QStringLiteral("Dosyayı imzalayan sertifika kod imzalamaya yetkili değil."));
}

Result check(const QString& filePath, const QString& publisher, const QString& trustStorePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        reject(QStringLiteral("Dosya okunamadı."));
    const QByteArray file = f.readAll();
    const PeLayout layout = parsePe(file);
    const QByteArray blob = signatureBlob(file, layout);

    const auto* p = reinterpret_cast<const unsigned char*>(blob.constData());
    Pkcs7Ptr p7(d2i_PKCS7(nullptr, &p, long(blob.size())));
    if (!p7)
        reject(QStringLiteral("Dosyanın dijital imzası okunamadı."));
    const IndirectData indirect = readIndirectData(p7.get());

    // The signature over the indirect data; the chain is checked below for code signing.
    // The content goes in behind a buffering filter: PKCS7_verify copies content handed to it in a memory BIO
    // into a temporary BIO of its own and loses that copy when the signature names a digest it cannot set up.
    BioPtr content(BIO_push(BIO_new(BIO_f_buffer()),
                            BIO_new_mem_buf(indirect.signedContent.constData(), int(indirect.signedContent.size()))));
    StorePtr store = trustStore(trustStorePath);
    if (PKCS7_verify(p7.get(), nullptr, store.get(), content.get(), nullptr, PKCS7_NOVERIFY) != 1)
        reject(QStringLiteral("Dosyanın dijital imzası geçersiz."));
    STACK_OF(X509)* signers = PKCS7_get0_signers(p7.get(), nullptr, 0);
    if (!signers || sk_X509_num(signers) != 1) {
        sk_X509_free(signers);
        reject(QStringLiteral("Dosyanın dijital imzası geçersiz."));
    }
    X509* signer = sk_X509_value(signers, 0);
    sk_X509_free(signers); // the certificates themselves belong to p7
    PKCS7_SIGNER_INFO* signerInfo = sk_PKCS7_SIGNER_INFO_value(PKCS7_get_signer_info(p7.get()), 0);

    Result result;
    result.signer = commonName(signer);
    try {
        const std::optional<time_t> stamped = signerInfo ? timeStampTime(signerInfo, trustStorePath) : std::nullopt;
        verifyChain(signer, p7->d.sign->cert, store.get(), stamped.value_or(Clock::now().toSecsSinceEpoch()));
        if (imageDigest(file, layout, indirect.digest) != indirect.expected)
            reject(QStringLiteral("Dosya imzalandıktan sonra değiştirilmiş."));
        if (result.signer != publisher)
            reject(QStringLiteral("Dosyayı imzalayan yayıncı beklenen yayıncı değil."));
    } catch (const Rejected& r) {
        result.reason = r.reason;
        return result;
    }
    result.valid = true;
    return result;
}

} // namespace

Result verify(const QString& filePath, const QString& publisher, const QString& trustStorePath)
{
    try {
        return check(filePath, publisher, trustStorePath);
    } catch (const Rejected& r) {
        Result result;
        result.reason = r.reason;
        return result;
    }
}

} // namespace CodeSignature
