/*
 * Checks an Authenticode-signed PE image held in memory. Each failed test throws a Rejected value,
 * which is turned into a Result at the edge. check runs the steps in a fixed order. parsePe
 * locates the checksum, the certificate-table entry and the table. signatureBlob and
 * readIndirectData extract the PKCS#7 message and the image digest it vouches for. PKCS7_verify
 * then checks the signature alone. The time stamp sets the moment at which verifyChain judges the
 * chain, imageDigest rehashes the file outside the excluded ranges, and checkPublisher matches the
 * signer's subject. The first refusal met is the one reported.
 */
#include "platform/CodeSignature.h"

#include "platform/Clock.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

namespace CodeSignature {

namespace {

// Stateless deleter that hands the pointer to the given OpenSSL free function, so each alias below
// frees its object with the matching call.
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

// Thrown by reject and caught only in check and verifyData, which copy both fields into a Result.
struct Rejected {
    Refusal refusal;
    QString reason;
};

[[noreturn]] void reject(Refusal refusal, const QString& reason)
{
    // Empties OpenSSL's error queue before throwing, so the errors a failed call queued do not
    // linger into later OpenSSL use.
    ERR_clear_error();
    throw Rejected{refusal, reason};
}

const QString NotAProgramText = QStringLiteral("Dosya geçerli bir program dosyası değil.");
const QString BrokenTableText = QStringLiteral("Dosyanın dijital imza tablosu bozuk.");
const QString UnsignedText = QStringLiteral("Dosyada dijital imza yok.");
const QString WeakDigestText = QStringLiteral(
    "Dosyanın dijital imzası artık güvenli sayılmayan bir özet algoritması (SHA-1 ya da MD5) kullanıyor.");

quint32 le32(const QByteArray& data, qsizetype at)
{
    // Any read outside the buffer, including one at a negative offset, rejects the file as not a
    // program instead of reading past the data.
    if (at < 0 || at + 4 > data.size())
        reject(Refusal::NotAProgram, NotAProgramText);
    return quint32(quint8(data.at(at))) | quint32(quint8(data.at(at + 1))) << 8 | quint32(quint8(data.at(at + 2))) << 16
           | quint32(quint8(data.at(at + 3))) << 24;
}

quint16 le16(const QByteArray& data, qsizetype at)
{
    // Same bounds rule as le32, for two bytes.
    if (at < 0 || at + 2 > data.size())
        reject(Refusal::NotAProgram, NotAProgramText);
    return quint16(quint8(data.at(at)) | quint8(data.at(at + 1)) << 8);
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
    // The DOS header's 32-bit value at 0x3C points to the PE signature. The optional header starts
    // 24 bytes after that signature, and its magic decides where the directory count and the
    // directories lie. Example: with the signature at 0x80 and magic 0x20B, optional is 0x98,
    // checksum 0xD8, directories 0x108 and securityEntry 0x128, which is directory index 4 at 8
    // bytes each.
    if (file.size() < 64 || file.at(0) != 'M' || file.at(1) != 'Z')
        reject(Refusal::NotAProgram, NotAProgramText);
    const qsizetype pe = le32(file, 0x3C);
    if (pe <= 0 || pe + 24 > file.size() || file.mid(pe, 4) != QByteArray("PE\0\0", 4))
        reject(Refusal::NotAProgram, NotAProgramText);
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
        reject(Refusal::NotAProgram, NotAProgramText);
    }
    const quint32 count = le32(file, countAt);
    PeLayout layout;
    layout.checksum = optional + 64;
    layout.securityEntry = directories + 4 * 8;
    // With fewer than five directories, or an entry beyond the optional header's declared size,
    // there is no certificate-table entry at all, so the file counts as unsigned rather than
    // broken.
    if (count < 5 || layout.securityEntry + 8 > optional + optionalSize || layout.securityEntry + 8 > file.size())
        reject(Refusal::Unsigned, UnsignedText);
    layout.tableOffset = le32(file, layout.securityEntry);
    layout.tableSize = le32(file, layout.securityEntry + 4);
    // A zeroed entry is treated as having no signature.
    if (layout.tableOffset == 0 || layout.tableSize == 0)
        reject(Refusal::Unsigned, UnsignedText);
    // The table must start after the directory entry and end inside the file. This ordering also
    // keeps imageDigest's four ranges ascending and non-overlapping.
    if (layout.tableOffset < layout.securityEntry + 8 || layout.tableSize < 8
        || layout.tableOffset + layout.tableSize > file.size())
        reject(Refusal::BrokenSignature, BrokenTableText);
    return layout;
}

// The first WIN_CERTIFICATE of the table must be a PKCS#7 SignedData (revision 2.0, type 2).
QByteArray signatureBlob(const QByteArray& file, const PeLayout& layout)
{
    // Only the first certificate entry is read. Its length includes the 8-byte header, so the blob
    // is length − 8 bytes after that header, and the entry may not run past the table.
    const quint32 length = le32(file, layout.tableOffset);
    const quint16 revision = le16(file, layout.tableOffset + 4);
    const quint16 type = le16(file, layout.tableOffset + 6);
    if (length < 8 || length > layout.tableSize || revision != 0x0200 || type != 0x0002)
        reject(Refusal::BrokenSignature, BrokenTableText);
    return file.mid(layout.tableOffset + 8, length - 8);
}

// Minimal DER reading for SpcIndirectDataContent; OpenSSL has no type for it.
struct Der {
    // Cursor into DER bytes together with the count of bytes remaining; next advances both.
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
        // Bit 0x80 of the returned flags marks a malformed header. The length check below also
        // stops a declared length from reaching past the remaining bytes.
        const int r = ASN1_get_object(&p, &length, &tag, &cls, left);
        if (r & 0x80)
            return std::nullopt;
        const long header = long(p - start);
        if (length > left - header)
            return std::nullopt;
        // inner spans the element's content only, so the caller can call next on it to read nested
        // elements.
        Der inner{p, length};
        p += length;
        left -= header + length;
        return std::make_pair(tag, inner);
    }
};

// Needs the whole encoded OBJECT IDENTIFIER, tag and length included, because d2i_ASN1_OBJECT
// parses a full element. It returns the dotted numeric form (flag 1 rules out names), or an empty
// string when parsing fails.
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

// Walks the signed content as SEQUENCE { SEQUENCE { type OID, … }, SEQUENCE { SEQUENCE { algorithm
// OID, … }, OCTET STRING } }. The type must be SpcPeImageData. The algorithm must be known to
// OpenSSL and be neither MD5 nor SHA-1. The octet string becomes the expected image digest.
IndirectData readIndirectData(PKCS7* p7)
{
    const QString broken = QStringLiteral("Dosyanın dijital imzası Authenticode biçiminde değil.");
    if (!PKCS7_type_is_signed(p7) || !p7->d.sign || !p7->d.sign->contents)
        reject(Refusal::BrokenSignature, broken);
    PKCS7* contents = p7->d.sign->contents;
    char type[128];
    OBJ_obj2txt(type, sizeof type, contents->type, 1);
    // The content must be of type SpcIndirectData and held as a raw SEQUENCE, the form in which
    // OpenSSL keeps content of a type it has no structure for.
    if (qstrcmp(type, SpcIndirectData) != 0 || !contents->d.other || contents->d.other->type != V_ASN1_SEQUENCE)
        reject(Refusal::BrokenSignature, broken);
    const ASN1_STRING* sequence = contents->d.other->value.sequence;
    Der outer{sequence->data, sequence->length};
    auto top = outer.next();
    if (!top || top->first != V_ASN1_SEQUENCE)
        reject(Refusal::BrokenSignature, broken);
    IndirectData result;
    result.signedContent = QByteArray(reinterpret_cast<const char*>(top->second.p), top->second.left);

    Der body = top->second;
    auto data = body.next(); // SpcAttributeTypeAndOptionalValue
    auto digestInfo = body.next();
    if (!data || data->first != V_ASN1_SEQUENCE || !digestInfo || digestInfo->first != V_ASN1_SEQUENCE)
        reject(Refusal::BrokenSignature, broken);
    // The start is saved before next so that objText receives the OID's tag and length along with
    // its value; oidStart below serves the same purpose.
    const unsigned char* dataTypeStart = data->second.p;
    auto dataType = data->second.next();
    if (!dataType || dataType->first != V_ASN1_OBJECT
        || objText(dataTypeStart, long(dataType->second.p + dataType->second.left - dataTypeStart))
               != QLatin1String(SpcPeImageData))
        reject(Refusal::BrokenSignature, broken);

    auto algorithm = digestInfo->second.next();
    auto digest = digestInfo->second.next();
    if (!algorithm || algorithm->first != V_ASN1_SEQUENCE || !digest || digest->first != V_ASN1_OCTET_STRING)
        reject(Refusal::BrokenSignature, broken);
    const unsigned char* oidStart = algorithm->second.p;
    auto oid = algorithm->second.next();
    if (!oid || oid->first != V_ASN1_OBJECT)
        reject(Refusal::BrokenSignature, broken);
    const unsigned char* q = oidStart;
    ObjPtr obj(d2i_ASN1_OBJECT(nullptr, &q, long(oid->second.p + oid->second.left - oidStart)));
    // A null object or an algorithm OpenSSL does not provide both end as UnknownDigest.
    const EVP_MD* md = obj ? EVP_get_digestbyobj(obj.get()) : nullptr;
    if (!md)
        reject(Refusal::UnknownDigest,
               QStringLiteral("Dosyanın dijital imzası desteklenmeyen bir özet algoritması kullanıyor."));
    if (EVP_MD_get_type(md) == NID_md5 || EVP_MD_get_type(md) == NID_sha1)
        reject(Refusal::WeakDigest, WeakDigestText);
    result.digest = md;
    result.expected = QByteArray(reinterpret_cast<const char*>(digest->second.p), digest->second.left);
    return result;
}

// Hashes the file in four ranges that skip the 4-byte checksum, the 8-byte table entry and the
// table itself. With parsePe's example layout and the table at the file's end, the ranges are [0,
// 0xD8), [0xDC, 0x128), [0x130, tableOffset) and an empty last range, which add drops.
QByteArray imageDigest(const QByteArray& file, const PeLayout& layout, const EVP_MD* md)
{
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        reject(Refusal::UnknownDigest, QStringLiteral("Dijital imza denetlenemedi."));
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
    // Uses the first common-name entry of the subject (search from -1 starts at the beginning).
    // The result is empty when there is none or the UTF-8 conversion fails; the buffer OpenSSL
    // allocates is freed after it is copied.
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
    // An empty path loads OpenSSL's default certificate locations. Otherwise the named file is
    // loaded as a bundle, and a failure to load either throws TrustStoreUnreadable.
    const bool loaded = path.isEmpty() ? X509_STORE_set_default_paths(store.get()) == 1
                                       : X509_STORE_load_file(store.get(), QFile::encodeName(path).constData()) == 1;
    if (!store || !loaded)
        reject(Refusal::TrustStoreUnreadable, QStringLiteral("Güvenilir sertifika deposu okunamadı: %1").arg(path));
    return store;
}

const char* const Rfc3161CounterSignature = "1.3.6.1.4.1.311.3.3.1";

// The RFC 3161 time-stamp token the signer carries among its unsigned attributes, or null.
Pkcs7Ptr timeStampToken(PKCS7_SIGNER_INFO* signerInfo)
{
    // Scans the unsigned attributes in order and stops at the first Rfc3161CounterSignature
    // attribute that carries a value. If that value is not a SEQUENCE, null is returned even if a
    // later attribute would hold a token. A missing attribute list yields a negative count, so the
    // loop does not run.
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
        // The sequence's bytes are decoded as a complete PKCS#7 structure; a decoding failure also
        // gives null.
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
    // ASN1_TIME_to_tm fills UTC fields, so timegm converts them to epoch seconds with no
    // local-zone shift.
    if (ASN1_TIME_to_tm(TS_TST_INFO_get_time(info.get()), &stamped) != 1)
        return std::nullopt;
    const time_t at = timegm(&stamped);
    // A stamp later than Clock::now is ignored rather than refused, and the chain is then checked
    // at the current time.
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
    // The signer's encrypted digest (the signature value) is hashed with the token's own imprint
    // algorithm. A token taken from another signature fails the comparison that follows.
    if (EVP_Digest(signature->data, size_t(signature->length), digest, &length, md, nullptr) != 1)
        return std::nullopt;
    const ASN1_OCTET_STRING* stampedDigest = TS_MSG_IMPRINT_get_msg(imprint);
    if (int(length) != stampedDigest->length || memcmp(digest, stampedDigest->data, length) != 0)
        return std::nullopt;

    TsVerifyPtr ctx(TS_VERIFY_CTX_new());
    StorePtr store = trustStore(trustStorePath);
    if (!ctx || !store)
        return std::nullopt;
    // Setting the store's verification time to the stamp time makes the authority's chain be
    // judged as of the stamp.
    X509_VERIFY_PARAM_set_time(X509_STORE_get0_param(store.get()), at);
    // OpenSSL checks only the token's version and signature; the imprint was matched above and the
    // time comes from the token itself.
    TS_VERIFY_CTX_set_flags(ctx.get(), TS_VFY_VERSION | TS_VFY_SIGNATURE);
    TS_VERIFY_CTX_set_store(ctx.get(), store.release()); // the context frees it
    const bool valid = TS_RESP_verify_token(ctx.get(), token.get()) == 1;
    // Errors from a failed token are dropped from the queue, since such a token only means no
    // stamp time, not a refusal.
    ERR_clear_error();
    return valid ? std::optional<time_t>(at) : std::nullopt;
}

// The signing certificate must chain to the store, at `at`: the time a valid time stamp gives, otherwise now.
// OpenSSL here knows no code-signing purpose, so the chain is verified without one and every certificate's
// usage is checked below: the signer signs code, each certificate above it may sign certificates, and an
// extended key usage anywhere in the chain allows code signing.
void verifyChain(X509* signer, STACK_OF(X509) * bundled, X509_STORE* store, time_t at)
{
    const QString untrusted = QStringLiteral("Dosyanın dijital imzası güvenilir bir sertifikaya dayanmıyor.");
    const QString notCa =
        QStringLiteral("Dosyanın imza zincirindeki bir sertifika başka sertifika imzalamaya yetkili değil.");
    const QString notForCode = QStringLiteral("Dosyanın imza zincirindeki bir sertifika kod imzalamaya yetkili değil.");
    StoreCtxPtr ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store, signer, bundled) != 1)
        reject(Refusal::Untrusted, untrusted);
    // Validity periods are judged at the given time. With a stamp time, a certificate that has
    // expired since still passes if it was valid when stamped.
    X509_STORE_CTX_set_time(ctx.get(), 0, at);
#ifdef X509_PURPOSE_CODE_SIGN
    // The purpose is set only when the OpenSSL headers define it; otherwise no purpose is checked
    // here, and the usage checks after verification apply either way.
    X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_CODE_SIGN);
#endif
    if (X509_verify_cert(ctx.get()) != 1) {
        // Every case ends in reject, which never returns, so no case falls through into the next.
        switch (X509_STORE_CTX_get_error(ctx.get())) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            reject(Refusal::Expired,
                   QStringLiteral(
                       "Dosyayı imzalayan sertifikanın süresi dolmuş ve imzada geçerli bir zaman damgası yok."));
        case X509_V_ERR_INVALID_CA:
        case X509_V_ERR_KEYUSAGE_NO_CERTSIGN: reject(Refusal::IssuerNotCa, notCa);
        case X509_V_ERR_INVALID_PURPOSE: reject(Refusal::NotForCodeSigning, notForCode);
        default: reject(Refusal::Untrusted, untrusted);
        }
    }
    const uint32_t flags = X509_get_extension_flags(signer);
    // The signer needs an extended key usage naming code signing, so a certificate without that
    // extension is refused. A key usage extension, when present, must allow digital signatures.
    if (!(flags & EXFLAG_XKUSAGE) || !(X509_get_extended_key_usage(signer) & XKU_CODE_SIGN)
        || ((flags & EXFLAG_KUSAGE) && !(X509_get_key_usage(signer) & KU_DIGITAL_SIGNATURE)))
        reject(Refusal::NotForCodeSigning, QStringLiteral("Dosyayı imzalayan sertifika kod imzalamaya yetkili değil."));
    const STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(ctx.get());
    // Index 0 of the verified chain is the signer, so the loop covers every issuer up to the trust
    // anchor. Each must be a CA with certificate signing in any key usage it carries, and any
    // extended key usage it has must allow code signing or any usage.
    for (int i = 1; i < sk_X509_num(chain); ++i) {
        X509* cert = sk_X509_value(chain, i);
        const uint32_t certFlags = X509_get_extension_flags(cert);
        if (X509_check_ca(cert) == 0 || ((certFlags & EXFLAG_KUSAGE) && !(X509_get_key_usage(cert) & KU_KEY_CERT_SIGN)))
            reject(Refusal::IssuerNotCa, notCa);
        if ((certFlags & EXFLAG_XKUSAGE) && !(X509_get_extended_key_usage(cert) & (XKU_CODE_SIGN | XKU_ANYEKU)))
            reject(Refusal::NotForCodeSigning, notForCode);
    }
}

// The signature's own digest (the signed attributes' and the signature algorithm's): no SHA-1, no MD5.
void checkSignerDigest(PKCS7_SIGNER_INFO* signerInfo)
{
    auto weak = [](int nid) { return nid == NID_sha1 || nid == NID_md5 || nid == NID_md5_sha1; };
    if (weak(OBJ_obj2nid(signerInfo->digest_alg->algorithm)))
        reject(Refusal::WeakDigest, WeakDigestText);
    int digest = NID_undef;
    // OBJ_find_sigid_algs extracts the digest from a combined signature algorithm. For a bare key
    // algorithm it finds nothing, and this check passes.
    if (OBJ_find_sigid_algs(OBJ_obj2nid(signerInfo->digest_enc_alg->algorithm), &digest, nullptr) && weak(digest))
        reject(Refusal::WeakDigest, WeakDigestText);
}

// Same conversion as commonName, for any string value; empty on failure.
QString utf8(const ASN1_STRING* value)
{
    unsigned char* text = nullptr;
    const int length = ASN1_STRING_to_UTF8(&text, value);
    if (length < 0)
        return QString();
    const QString decoded = QString::fromUtf8(reinterpret_cast<const char*>(text), length);
    OPENSSL_free(text);
    return decoded;
}

// Always the dotted numeric form, so a name and a number given for the same attribute compare
// equal.
QString oidOf(const ASN1_OBJECT* object)
{
    char text[128];
    OBJ_obj2txt(text, sizeof text, object, 1);
    return QString::fromLatin1(text);
}

using Attributes = QList<QPair<QString, QString>>; // (OID, value), sorted

// Lists every subject entry, duplicates and multi-valued parts included, as (dotted OID, UTF-8
// value) pairs, sorted so that comparison ignores order.
Attributes subjectOf(X509* cert)
{
    Attributes attributes;
    const X509_NAME* subject = X509_get_subject_name(cert);
    for (int i = 0; i < X509_NAME_entry_count(subject); ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(subject, i);
        attributes.append({oidOf(X509_NAME_ENTRY_get_object(entry)), utf8(X509_NAME_ENTRY_get_data(entry))});
    }
    std::sort(attributes.begin(), attributes.end());
    return attributes;
}

// "CN=Tarvik Oto Yazılım A.Ş., O=…, L=İstanbul, C=TR", as a certificate window shows a subject: attributes
// separated by "," (or "+"), a backslash takes the next character as it is, blanks around names and values
// dropped. The names: the usual short ones ("S" or "ST", "E"), OpenSSL's names, dotted OIDs (with or without
// "OID."). Nothing when the text cannot be read that way.
std::optional<Attributes> parseSubject(const QString& text)
{
    // Maps usual short names to the names OBJ_txt2obj looks up; the key is the name in upper case.
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("S"), QStringLiteral("ST")},
        {QStringLiteral("E"), QStringLiteral("emailAddress")},
        {QStringLiteral("EMAIL"), QStringLiteral("emailAddress")},
        {QStringLiteral("SERIALNUMBER"), QStringLiteral("serialNumber")},
        {QStringLiteral("STREET"), QStringLiteral("street")},
        {QStringLiteral("POSTALCODE"), QStringLiteral("postalCode")},
    };
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash keeps the next character even if it is ',' or '+'. A final backslash with
        // nothing after it stays in the text.
        if (c == u'\\' && i + 1 < text.size()) {
            current += text.at(++i); // taken as it is, never a separator
        } else if (c == u',' || c == u'+') {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    Attributes attributes;
    for (const QString& part : parts) {
        const qsizetype equals = part.indexOf(u'=');
        // A part without '=' or with nothing before it, such as the empty part a trailing comma
        // leaves, makes the whole text unreadable.
        if (equals <= 0)
            return std::nullopt;
        QString name = part.left(equals).trimmed();
        QString value = part.mid(equals + 1).trimmed();
        if (name.startsWith(QStringLiteral("OID."), Qt::CaseInsensitive))
            name = name.mid(4);
        // Example: 's' becomes 'ST' through the alias table, and 'cn' becomes 'CN' because names
        // of up to two characters are upper-cased. A longer name such as 'organizationName' is
        // kept as written.
        name = aliases.value(name.toUpper(), name.size() <= 2 ? name.toUpper() : name);
        const ObjPtr object(OBJ_txt2obj(name.toLatin1().constData(), 0));
        // An attribute with an empty value, or a name OpenSSL cannot resolve, makes the whole text
        // unreadable.
        if (!object || value.isEmpty())
            return std::nullopt;
        attributes.append({oidOf(object.get()), value});
    }
    std::sort(attributes.begin(), attributes.end());
    return attributes;
}

// Picks one of two matching modes depending on whether the setting contains '='.
void checkPublisher(X509* signer, const QString& publisher)
{
    const QString wrong = QStringLiteral("Dosyayı imzalayan yayıncı beklenen yayıncı değil.");
    const Attributes subject = subjectOf(signer);
    if (!publisher.contains(u'=')) {
        // A common name alone: the subject's only common name, in full.
        const QString commonNameOid = QStringLiteral("2.5.4.3");
        const auto names =
            std::count_if(subject.begin(), subject.end(), [&](const auto& a) { return a.first == commonNameOid; });
        // A subject with two common names is refused even if one of them matches, and the match is
        // exact, case included.
        if (names != 1 || !subject.contains(qMakePair(commonNameOid, publisher)))
            reject(Refusal::WrongPublisher, wrong);
        return;
    }
    const std::optional<Attributes> expected = parseSubject(publisher);
    if (!expected)
        reject(Refusal::WrongPublisher,
               QStringLiteral("Kurulum ayarlarındaki yayıncı (UpdaterPublisher) okunamadı: %1").arg(publisher));
    // Both lists hold sorted (dotted OID, value) pairs, so equality means the same attributes the
    // same number of times, with values compared exactly.
    if (*expected != subject)
        reject(Refusal::WrongPublisher, wrong);
}

Result check(const QByteArray& file, const QString& publisher, const QString& trustStorePath)
{
    const PeLayout layout = parsePe(file);
    const QByteArray blob = signatureBlob(file, layout);

    const auto* p = reinterpret_cast<const unsigned char*>(blob.constData());
    Pkcs7Ptr p7(d2i_PKCS7(nullptr, &p, long(blob.size())));
    if (!p7)
        reject(Refusal::BrokenSignature, QStringLiteral("Dosyanın dijital imzası okunamadı."));
    const IndirectData indirect = readIndirectData(p7.get());
    // Only the first signer info is used. The single-signer check below applies to the
    // certificates PKCS7_verify identifies.
    PKCS7_SIGNER_INFO* signerInfo = sk_PKCS7_SIGNER_INFO_value(PKCS7_get_signer_info(p7.get()), 0);
    if (!signerInfo)
        reject(Refusal::BrokenSignature, QStringLiteral("Dosyanın dijital imzası okunamadı."));
    checkSignerDigest(signerInfo);

    // The signature over the indirect data; the chain is checked below for code signing.
    // The content goes in behind a buffering filter: PKCS7_verify copies content handed to it in a memory BIO
    // into a temporary BIO of its own and loses that copy when the signature names a digest it cannot set up.
    BioPtr content(BIO_push(BIO_new(BIO_f_buffer()),
                            BIO_new_mem_buf(indirect.signedContent.constData(), int(indirect.signedContent.size()))));
    StorePtr store = trustStore(trustStorePath);
    // PKCS7_NOVERIFY limits this call to the signature and the signed attributes' digest of the
    // content. Trust is left to verifyChain, so its refusals can be told apart.
    if (PKCS7_verify(p7.get(), nullptr, store.get(), content.get(), nullptr, PKCS7_NOVERIFY) != 1)
        reject(Refusal::BadSignature, QStringLiteral("Dosyanın dijital imzası geçersiz."));
    STACK_OF(X509)* signers = PKCS7_get0_signers(p7.get(), nullptr, 0);
    if (!signers || sk_X509_num(signers) != 1) {
        sk_X509_free(signers);
        reject(Refusal::BadSignature, QStringLiteral("Dosyanın dijital imzası geçersiz."));
    }
    // signer stays owned by p7, which lives until check returns.
    X509* signer = sk_X509_value(signers, 0);
    sk_X509_free(signers); // the certificates themselves belong to p7

    Result result;
    // The name is taken before the remaining checks, so a later refusal still reports who signed.
    result.signer = commonName(signer);
    // Rejections from here on are caught locally so result.signer is kept; earlier ones reach
    // verifyData and leave the signer empty.
    try {
        const std::optional<time_t> stamped = timeStampTime(signerInfo, trustStorePath);
        // Without a valid stamp the chain is judged at the current time, so an expired signer is
        // refused as Expired.
        verifyChain(signer, p7->d.sign->cert, store.get(), stamped.value_or(Clock::now().toSecsSinceEpoch()));
        // The file is compared with the signed digest only after the chain passes, so a file that
        // is both untrusted and altered reports the trust failure.
        if (imageDigest(file, layout, indirect.digest) != indirect.expected)
            reject(Refusal::Changed, QStringLiteral("Dosya imzalandıktan sonra değiştirilmiş."));
        checkPublisher(signer, publisher);
    } catch (const Rejected& r) {
        result.refusal = r.refusal;
        result.reason = r.reason;
        return result;
    }
    result.valid = true;
    result.refusal = Refusal::None;
    return result;
}

} // namespace

Result verifyData(const QByteArray& file, const QString& publisher, const QString& trustStorePath)
{
    // A rejection thrown before the signer is known becomes a Result with an empty signer and
    // valid false.
    try {
        return check(file, publisher, trustStorePath);
    } catch (const Rejected& r) {
        Result result;
        result.refusal = r.refusal;
        result.reason = r.reason;
        return result;
    }
}

Result verify(const QString& filePath, const QString& publisher, const QString& trustStorePath)
{
    // Only a failure to open gives Unreadable. The whole file is read into memory and checked as
    // read.
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly)) {
        Result result;
        result.refusal = Refusal::Unreadable;
        result.reason = QStringLiteral("Dosya okunamadı.");
        return result;
    }
    return verifyData(f.readAll(), publisher, trustStorePath);
}

} // namespace CodeSignature
