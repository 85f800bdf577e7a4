/*
 * Builds, once per process, a folder of certificates and Authenticode-signed test programs using
 * the host's openssl and osslsigncode. Two self-signed roots come first, then the leaf and
 * intermediate certificates they issue, then a minimal PE image that every signature starts from.
 * Each Signer value maps through leafBase to a file base, and signedProgram returns that base's
 * .exe. Paths inside the folder are rewritten to the host's form before each tool runs, and any
 * tool failure throws with the command and its error output.
 */
#include "tests/platform/SigningFixtures.h"

#include "tests/support/HostTool.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>
#include <stdexcept>

namespace {

// The fixtures' folder as the host's tools name it: arguments under it are handed over in that form.
QString g_folder;
QString g_hostFolder;

// Runs a host tool and, if it does not succeed, throws std::runtime_error holding the command line
// as given and the tool's error output.
void run(const QString& program, const QStringList& arguments)
{
    QStringList hostArguments;
    for (const QString& a : arguments)
        hostArguments << (a.startsWith(g_folder) ? g_hostFolder + a.mid(g_folder.size()) : a);
    const HostRun process = runHostTool(program, hostArguments);
    if (!process.succeeded())
        throw std::runtime_error((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                                  + QString::fromLocal8Bit(process.error))
                                     .toStdString());
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write throws as well, so a fixture file is never left incomplete without an error.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

QByteArray read(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read fixture");
    return f.readAll();
}

// Every key is a new unencrypted P-256 key, written beside its certificate.
const QStringList EcKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// A self-signed root, valid for ValidDays, whose basic constraints and key usage let it sign
// certificates.
void makeCa(const QString& key, const QString& cert, const QString& name)
{
    run(QStringLiteral("openssl"),
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + EcKey
            + QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                          QString::number(SigningFixtures::ValidDays), QStringLiteral("-subj"),
                          QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                          QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                          QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

// A certificate for `subject` ("/C=TR/CN=…") issued by the CA `caBase`, with the given extensions.
void makeCert(const QString& dir, const QString& base, const QString& caBase, const QString& subject,
              const QString& extensions)
{
    // All four files share the base name, and the issuer's .pem and .key are found the same way,
    // so any CA made here can issue later certificates.
    const QString key = dir + QLatin1Char('/') + base + QStringLiteral(".key");
    const QString csr = dir + QLatin1Char('/') + base + QStringLiteral(".csr");
    const QString cert = dir + QLatin1Char('/') + base + QStringLiteral(".pem");
    const QString ext = dir + QLatin1Char('/') + base + QStringLiteral(".ext");
    write(ext, extensions.toUtf8());
    // -utf8 makes openssl read the subject as UTF-8, which the Turkish letters in several subjects
    // need.
    run(QStringLiteral("openssl"), QStringList{QStringLiteral("req"), QStringLiteral("-utf8")} + EcKey
                                       + QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), csr,
                                                     QStringLiteral("-subj"), subject});
    // -CAcreateserial creates the issuer's serial file on first use.
    run(QStringLiteral("openssl"),
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr, QStringLiteral("-CA"),
         dir + QLatin1Char('/') + caBase + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
         dir + QLatin1Char('/') + caBase + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
         QStringLiteral("-out"), cert, QStringLiteral("-days"), QString::number(SigningFixtures::ValidDays),
         QStringLiteral("-extfile"), ext});
}

// Leaves are never CAs and may only sign; usage becomes the extended key usage line.
void makeLeaf(const QString& dir, const QString& base, const QString& caBase, const QString& subject,
              const QString& usage)
{
    // An empty usage leaves the extended key usage out.
    QString extensions = QStringLiteral("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n");
    if (!usage.isEmpty())
        extensions += QStringLiteral("extendedKeyUsage=%1\n").arg(usage);
    makeCert(dir, base, caBase, subject, extensions);
}

QString commonNameOnly(const QString& name)
{
    return QStringLiteral("/CN=") + name;
}

// Each name is both a certificate base and an .exe name. The exceptions are Sha1 and the three
// Stamped cases, which sign with the publisher certificate and use their names only for the .exe.
QString leafBase(SigningFixtures::Signer signer)
{
    switch (signer) {
    case SigningFixtures::Signer::Publisher: return QStringLiteral("publisher");
    case SigningFixtures::Signer::OtherName: return QStringLiteral("other");
    case SigningFixtures::Signer::Untrusted: return QStringLiteral("foreign");
    case SigningFixtures::Signer::NotCodeSigning: return QStringLiteral("mail");
    case SigningFixtures::Signer::NoExtendedUsage: return QStringLiteral("plain");
    case SigningFixtures::Signer::StampedNow: return QStringLiteral("stamped");
    case SigningFixtures::Signer::StampedAfterExpiry: return QStringLiteral("stamped-late");
    case SigningFixtures::Signer::StampedByStranger: return QStringLiteral("stamped-foreign");
    case SigningFixtures::Signer::OtherOrganisation: return QStringLiteral("other-org");
    case SigningFixtures::Signer::ExtraAttribute: return QStringLiteral("extra-attribute");
    case SigningFixtures::Signer::TwoCommonNames: return QStringLiteral("two-names");
    case SigningFixtures::Signer::ViaIntermediate: return QStringLiteral("via-codeca");
    case SigningFixtures::Signer::ViaNonCaIntermediate: return QStringLiteral("via-notca");
    case SigningFixtures::Signer::ViaMailIntermediate: return QStringLiteral("via-mailca");
    case SigningFixtures::Signer::Sha1: return QStringLiteral("sha1");
    }
    return QString();
}

} // namespace

SigningFixtures& SigningFixtures::instance()
{
    // A function-local static, so the fixtures are built on first use and kept, together with
    // their temporary folder, until the program ends.
    static SigningFixtures fixtures;
    return fixtures;
}

SigningFixtures::SigningFixtures()
{
    const QString dir = m_dir.path();
    // Set before the first run, so every argument under the folder is translated.
    g_folder = dir;
    g_hostFolder = hostPath(dir);
    makeCa(path(QStringLiteral("ca.key")), path(QStringLiteral("ca.pem")), QStringLiteral("Tarvik Test Root"));
    makeCa(path(QStringLiteral("foreignca.key")), path(QStringLiteral("foreignca.pem")),
           QStringLiteral("Foreign Root"));
    // One subject is shared by publisher, foreign and the intermediate leaves, so those cases
    // differ only in how the certificate chains to a root.
    const QString subject = QStringLiteral("/C=TR/L=İstanbul/O=%1/CN=%1").arg(publisher());
    const QString codeSigning = QStringLiteral("codeSigning");
    makeLeaf(dir, QStringLiteral("publisher"), QStringLiteral("ca"), subject, codeSigning);
    makeLeaf(dir, QStringLiteral("other"), QStringLiteral("ca"), commonNameOnly(QStringLiteral("Baska Yayinci Ltd.")),
             codeSigning);
    // Same subject as publisher, but issued by the second root, which the trust store does not
    // hold.
    makeLeaf(dir, QStringLiteral("foreign"), QStringLiteral("foreignca"), subject, codeSigning);
    makeLeaf(dir, QStringLiteral("mail"), QStringLiteral("ca"), commonNameOnly(publisher()),
             QStringLiteral("emailProtection"));
    makeLeaf(dir, QStringLiteral("plain"), QStringLiteral("ca"), commonNameOnly(publisher()), QString());
    makeLeaf(dir, QStringLiteral("other-org"), QStringLiteral("ca"),
             QStringLiteral("/C=TR/L=İstanbul/O=Başka Şirket/CN=%1").arg(publisher()), codeSigning);
    // Each of these three keeps the publisher name but alters the subject: another organisation,
    // an added OU, or a second common name.
    makeLeaf(dir, QStringLiteral("extra-attribute"), QStringLiteral("ca"), subject + QStringLiteral("/OU=Deneme"),
             codeSigning);
    makeLeaf(dir, QStringLiteral("two-names"), QStringLiteral("ca"),
             QStringLiteral("/CN=%1/CN=Sahte Yayıncı").arg(publisher()), codeSigning);
    // Intermediate CAs below the trusted root, each issuing a code-signing certificate of the publisher.
    const QString ca = QStringLiteral("basicConstraints=critical,CA:TRUE\n");
    // Each row holds the intermediate's base, its extensions and the base of the leaf it issues.
    // One is a proper code-signing CA, one is marked as a CA but lacks keyCertSign, and one is
    // limited to e-mail protection.
    const QString intermediates[][3] = {
        {QStringLiteral("codeca"),
         ca + QStringLiteral("keyUsage=critical,keyCertSign,cRLSign\nextendedKeyUsage=codeSigning\n"),
         QStringLiteral("via-codeca")},
        {QStringLiteral("notca"), ca + QStringLiteral("keyUsage=critical,digitalSignature\n"),
         QStringLiteral("via-notca")},
        {QStringLiteral("mailca"),
         ca + QStringLiteral("keyUsage=critical,keyCertSign,cRLSign\nextendedKeyUsage=emailProtection\n"),
         QStringLiteral("via-mailca")},
    };
    for (const auto& [issuer, extensions, leaf] : intermediates) {
        makeCert(dir, issuer, QStringLiteral("ca"), QStringLiteral("/CN=Ara Sertifika ") + issuer, extensions);
        makeLeaf(dir, leaf, issuer, subject, codeSigning);
        // The signature carries the chain up to the root.
        write(path(leaf + QStringLiteral("-chain.pem")),
              read(path(leaf + QStringLiteral(".pem"))) + read(path(issuer + QStringLiteral(".pem"))));
    }
    // Written before any signing, since every sign call reads unsigned.exe as its input.
    write(path(QStringLiteral("unsigned.exe")), unsignedProgram());
    // Two time-stamping certificates, one under each root, for the stamped cases.
    makeLeaf(dir, QStringLiteral("tsa"), QStringLiteral("ca"),
             commonNameOnly(QStringLiteral("Tarvik Test Zaman Damgasi")), QStringLiteral("critical,timeStamping"));
    makeLeaf(dir, QStringLiteral("foreigntsa"), QStringLiteral("foreignca"),
             commonNameOnly(QStringLiteral("Foreign Time Stamps")), QStringLiteral("critical,timeStamping"));
    // Signs unsigned.exe into out.exe with certBase's key. certs defaults to certBase's own .pem
    // and is replaced by a chain file when the signature must carry an intermediate.
    auto sign = [&](const QString& out, const QString& certBase, const QStringList& extra,
                    const QString& digest = QStringLiteral("sha256"), const QString& certs = QString()) {
        run(QStringLiteral("osslsigncode"),
            QStringList{QStringLiteral("sign"), QStringLiteral("-certs"),
                        certs.isEmpty() ? path(certBase + QStringLiteral(".pem")) : certs, QStringLiteral("-key"),
                        path(certBase + QStringLiteral(".key")), QStringLiteral("-h"), digest, QStringLiteral("-in"),
                        path(QStringLiteral("unsigned.exe")), QStringLiteral("-out"),
                        path(out + QStringLiteral(".exe"))}
                + extra);
    };
    // These eight sign with their own certificate and key and a SHA-256 digest.
    for (Signer s :
         {Signer::Publisher, Signer::OtherName, Signer::Untrusted, Signer::NotCodeSigning, Signer::NoExtendedUsage,
          Signer::OtherOrganisation, Signer::ExtraAttribute, Signer::TwoCommonNames})
        sign(leafBase(s), leafBase(s), {});
    for (Signer s : {Signer::ViaIntermediate, Signer::ViaNonCaIntermediate, Signer::ViaMailIntermediate})
        sign(leafBase(s), leafBase(s), {}, QStringLiteral("sha256"), path(leafBase(s) + QStringLiteral("-chain.pem")));
    // The publisher's certificate again, but with a SHA-1 digest.
    sign(leafBase(Signer::Sha1), QStringLiteral("publisher"), {}, QStringLiteral("sha1"));
    // osslsigncode's own time-stamping authority: the token is made locally with the given key.
    auto stampedBy = [&](const QString& tsa, qint64 at) {
        return QStringList{QStringLiteral("-TSA-certs"), path(tsa + QStringLiteral(".pem")),
                           QStringLiteral("-TSA-key"),   path(tsa + QStringLiteral(".key")),
                           QStringLiteral("-TSA-time"),  QString::number(at)};
    };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // (ValidDays + 5) × 86400 seconds from now, which is five days after certificates made now
    // have expired.
    const qint64 afterExpiry = now + qint64(ValidDays + 5) * 86400;
    sign(leafBase(Signer::StampedNow), QStringLiteral("publisher"), stampedBy(QStringLiteral("tsa"), now));
    sign(leafBase(Signer::StampedAfterExpiry), QStringLiteral("publisher"),
         stampedBy(QStringLiteral("tsa"), afterExpiry));
    // Stamped now, but by the time-stamping certificate under the foreign root.
    sign(leafBase(Signer::StampedByStranger), QStringLiteral("publisher"),
         stampedBy(QStringLiteral("foreigntsa"), now));
}

QString SigningFixtures::trustStore() const
{
    // Only the first root is trusted; foreignca.pem is never in the store.
    return path(QStringLiteral("ca.pem"));
}

QByteArray SigningFixtures::signedProgram(Signer signer) const
{
    // Reads the file on each call; the .exe name comes from leafBase.
    return read(path(leafBase(signer) + QStringLiteral(".exe")));
}

QByteArray SigningFixtures::unsignedProgram()
{
    // DOS header, PE header, PE32 optional header with 16 directories, one section of 0x200 bytes.
    QByteArray image(0x400, '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, image.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, image.data() + at); };
    image[0] = 'M';
    image[1] = 'Z';
    // e_lfanew: the PE signature starts at 0x40, so the COFF header follows at 0x44 and the
    // optional header at 0x58.
    put32(0x3C, 0x40);
    image.replace(0x40, 4, QByteArray("PE\0\0", 4));
    const int coff = 0x44;
    put16(coff + 0, 0x014C);  // i386
    put16(coff + 2, 1);       // sections
    put16(coff + 16, 0xE0);   // optional header size
    put16(coff + 18, 0x0102); // executable, 32-bit
    const int opt = coff + 20;
    // PE32 magic, matching the 0xE0-byte optional header size above.
    put16(opt + 0, 0x010B);
    put32(opt + 4, 0x200);     // size of code
    put32(opt + 16, 0x1000);   // entry point
    put32(opt + 20, 0x1000);   // base of code
    put32(opt + 28, 0x400000); // image base
    put32(opt + 32, 0x1000);   // section alignment
    put32(opt + 36, 0x200);    // file alignment
    put16(opt + 40, 4);        // OS version
    put16(opt + 48, 4);        // subsystem version
    put32(opt + 56, 0x2000);   // size of image
    put32(opt + 60, 0x200);    // size of headers
    put16(opt + 68, 2);        // GUI subsystem
    put32(opt + 72, 0x100000); // stack reserve
    put32(opt + 76, 0x1000);   // stack commit
    put32(opt + 80, 0x100000); // heap reserve
    put32(opt + 84, 0x1000);   // heap commit
    put32(opt + 92, 16);       // directories
    // The section table starts right after the 0xE0-byte optional header, at 0x138.
    const int section = opt + 0xE0;
    image.replace(section, 5, QByteArray(".text"));
    put32(section + 8, 0x200);       // virtual size
    put32(section + 12, 0x1000);     // virtual address
    put32(section + 16, 0x200);      // raw size
    put32(section + 20, 0x200);      // raw pointer
    put32(section + 36, 0x60000020); // code, execute, read
    // First byte of the section's raw data at 0x200, which maps to the entry point's virtual
    // address 0x1000.
    image[0x200] = char(0xC3);       // ret
    // Twenty bytes of text inside the section, after the ret.
    image.replace(0x210, 20, QByteArray("Tarvik Oto updater  "));
    return image;
}
