#include "data/Connection.h"

#include "data/OdbcEngine.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString EmbeddedPrefix = QStringLiteral("sqlite:");

Connection::EmbeddedEngineFactory& embeddedFactory()
{
    static Connection::EmbeddedEngineFactory factory;
    return factory;
}

QString odbcQuoted(const QString& key, const QString& value)
{
    if (value.contains(u'}'))
        throw DatabaseError(QStringLiteral("Bağlantı ayarındaki %1 değeri \"}\" karakteri içeriyor; "
                                           "SQL Server sürücüsü bu karakteri okuyamaz.")
                                .arg(key));
    return key + QStringLiteral("={") + value + QStringLiteral("};");
}

QString encryptionValue(InstallSettings::Encryption encryption)
{
    switch (encryption) {
    case InstallSettings::Encryption::Request: return QStringLiteral("request");
    case InstallSettings::Encryption::Off: return QStringLiteral("off");
    case InstallSettings::Encryption::Require: break;
    }
    return QStringLiteral("require");
}

// The section of the configuration file FreeTDS is pointed at when the server's certificate is verified.
const QString FreeTdsSection = QStringLiteral("tarvik-b2b");

struct ServerAddress {
    QString server; // host, or host\instance
    QString port;
};

// SQL Server writes "server,port"; FreeTDS takes the port as its own attribute.
ServerAddress serverAddress(const QString& dataSource)
{
    ServerAddress address{dataSource.trimmed(), QString()};
    if (address.server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        address.server = address.server.mid(4);
    const int comma = address.server.lastIndexOf(u',');
    if (comma > 0) {
        address.port = address.server.mid(comma + 1).trimmed();
        address.server = address.server.left(comma).trimmed();
    }
    return address;
}

bool verifiesCertificate(const ConnectionSettings& s)
{
    return !s.caFile.isEmpty() && s.encryption != InstallSettings::Encryption::Off;
}

const QString FreeTdsDriver = QStringLiteral("FreeTDS");
const QString OldSqlServerDriver = QStringLiteral("SQL Server");

// The families of drivers whose attributes differ, by the driver's name.
enum class DriverKind { FreeTds, Microsoft, OldSqlServer };

int microsoftDriverVersion(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^ODBC Driver (\\d+) for SQL Server$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

DriverKind driverKind(const QString& driver)
{
    const QString name = driver.trimmed();
    // The name odbcinst.ini gives it, or the path of its library (libtdsodbc.so).
    if (name.isEmpty() || name.contains(FreeTdsDriver, Qt::CaseInsensitive)
        || name.contains(QStringLiteral("tdsodbc"), Qt::CaseInsensitive))
        return DriverKind::FreeTds;
    if (microsoftDriverVersion(name) > 0
        || name.startsWith(QStringLiteral("SQL Server Native Client"), Qt::CaseInsensitive))
        return DriverKind::Microsoft;
    if (name.compare(OldSqlServerDriver, Qt::CaseInsensitive) == 0)
        return DriverKind::OldSqlServer;
    throw DatabaseError(QStringLiteral("Kurulum ayarındaki ODBC sürücüsü tanınmıyor: \"%1\" (setup.ini, [Database] "
                                       "Driver). FreeTDS, \"ODBC Driver 18 for SQL Server\" gibi bir Microsoft "
                                       "sürücüsü veya \"SQL Server\" olmalı.")
                            .arg(name));
}

// Microsoft's drivers: "Encrypt=yes" encrypts (Encrypt=no only when the server insists), and the certificate is
// checked against Windows' store unless TrustServerCertificate=yes takes it as it comes; they read no CA file.
// The old "SQL Server" driver has no keyword to take an unchecked certificate.
QString microsoftEncryption(const ConnectionSettings& s, DriverKind kind)
{
    using E = InstallSettings::Encryption;
    if (s.encryption == E::Off)
        return QStringLiteral("Encrypt=no;");
    const QString encrypt = s.encryption == E::Require ? QStringLiteral("yes") : QStringLiteral("no");
    if (kind == DriverKind::OldSqlServer)
        return QStringLiteral("Encrypt=") + encrypt + QStringLiteral(";");
    return QStringLiteral("Encrypt=") + encrypt + QStringLiteral(";TrustServerCertificate=")
           + (s.caFile.isEmpty() ? QStringLiteral("yes") : QStringLiteral("no")) + QStringLiteral(";");
}

// One line per value: a line break in a value would start a setting of its own.
QString confLine(const QString& key, const QString& value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw DatabaseError(QStringLiteral("Bağlantı ayarındaki %1 değeri satır sonu içeriyor.").arg(key));
    return QStringLiteral("\t") + key + QStringLiteral(" = ") + value + QStringLiteral("\n");
}

// Points FreeTDS at a configuration file of this run holding the CA file; an empty text points it back at
// the system's configuration.
void useFreeTdsConfiguration(const QString& text)
{
    static QTemporaryDir folder;
    static bool pointed = false;
    if (text.isEmpty()) {
        if (pointed)
            qunsetenv("FREETDSCONF");
        pointed = false;
        return;
    }
    const QString path = folder.filePath(QStringLiteral("freetds.conf"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(text.toUtf8()) != text.toUtf8().size() || !file.flush())
        throw DatabaseError(QStringLiteral("Veritabanı bağlantısının güvenlik ayarları yazılamadı: %1")
                                .arg(QDir::toNativeSeparators(path)));
    qputenv("FREETDSCONF", QFile::encodeName(path));
    pointed = true;
}

} // namespace

Connection::Connection(const QString& objectName, QObject* parent)
    : QObject(parent)
{
    setObjectName(objectName);
}

Connection::~Connection() = default;

QString Connection::adoConnectionString(const ConnectionSettings& s)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + s.password
           + QStringLiteral(";Persist Security Info=True;User ID=") + s.userId + QStringLiteral(";Initial Catalog=")
           + s.initialCatalog + QStringLiteral(";Data Source=") + s.dataSource + QStringLiteral(";")
           + QStringLiteral("Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=")
           + s.workstationId
           + QStringLiteral(";Use Encryption for Data=False;Tag with column collation when possible=False");
}

QString Connection::odbcConnectionString(const ConnectionSettings& s)
{
    const DriverKind kind = driverKind(s.driver);
    const QString driver = s.driver.trimmed().isEmpty() ? FreeTdsDriver : s.driver.trimmed();
    if (kind != DriverKind::FreeTds) {
        // SQL Server's own drivers read the address as SQL Server writes it (host\instance, host,port, tcp:).
        return odbcQuoted(QStringLiteral("DRIVER"), driver)
               + odbcQuoted(QStringLiteral("SERVER"), s.dataSource.trimmed())
               + odbcQuoted(QStringLiteral("DATABASE"), s.initialCatalog) + odbcQuoted(QStringLiteral("UID"), s.userId)
               + odbcQuoted(QStringLiteral("PWD"), s.password) + odbcQuoted(QStringLiteral("WSID"), s.workstationId)
               + QStringLiteral("APP={Tarvik Oto B2B};") + microsoftEncryption(s, kind);
    }
    const ServerAddress address = serverAddress(s.dataSource);
    // With a CA file the server is named through the configuration file's section (its host is there): FreeTDS
    // reads a configuration file only for a server named that way, and a CA file only from one.
    QString text = odbcQuoted(QStringLiteral("DRIVER"), driver);
    if (verifiesCertificate(s))
        text += QStringLiteral("SERVERNAME={") + FreeTdsSection + QStringLiteral("};");
    else
        text += odbcQuoted(QStringLiteral("SERVER"), address.server);
    if (!address.port.isEmpty())
        text += odbcQuoted(QStringLiteral("PORT"), address.port);
    text += odbcQuoted(QStringLiteral("DATABASE"), s.initialCatalog) + odbcQuoted(QStringLiteral("UID"), s.userId)
            + odbcQuoted(QStringLiteral("PWD"), s.password) + odbcQuoted(QStringLiteral("WSID"), s.workstationId)
            + QStringLiteral("APP={Tarvik Oto B2B};ClientCharset=UTF-8;TDS_Version=7.4;")
            // SQL Server encrypts with the certificate it makes itself unless it has one of its own: the link is
            // encrypted unless the installation lowers it for an old server.
            + QStringLiteral("Encryption=") + encryptionValue(s.encryption) + QStringLiteral(";");
    return text;
}

QString Connection::freeTdsConfiguration(const ConnectionSettings& s)
{
    if (!verifiesCertificate(s) || driverKind(s.driver) != DriverKind::FreeTds)
        return QString();
    const ServerAddress address = serverAddress(s.dataSource);
    QString host = address.server;
    QString instance;
    const int slash = host.indexOf(u'\\');
    if (slash >= 0) {
        instance = host.mid(slash + 1);
        host = host.left(slash);
    }
    QString text =
        QStringLiteral("[") + FreeTdsSection + QStringLiteral("]\n") + confLine(QStringLiteral("host"), host);
    if (!instance.isEmpty())
        text += confLine(QStringLiteral("instance"), instance);
    return text + confLine(QStringLiteral("ca file"), s.caFile)
           + QStringLiteral("\tcheck certificate hostname = yes\n");
}

void Connection::configure(const ConnectionSettings& settings)
{
    m_settings = settings;
    m_connectionString = adoConnectionString(settings);
    m_configured = true;
}

void Connection::open()
{
    if (isOpen())
        return;
    if (!m_configured)
        throw DatabaseError(QStringLiteral("Veritabanı bağlantı bilgileri alınamadı; bağlantı açılamıyor."));
    m_openFailed = true; // until the engine below is open
    const QString source = m_settings.dataSource.trimmed();
    std::unique_ptr<Engine> engine;
    if (source.startsWith(EmbeddedPrefix, Qt::CaseInsensitive)) {
        QString path = source.mid(EmbeddedPrefix.size());
        if (QDir::isRelativePath(path))
            path = ProgramFolder::filePath(path);
        // Only a demo installation or a test registers the embedded engine: a settings page alone never turns
        // an installed client to a local file.
        if (!embeddedFactory())
            throw DatabaseError(QStringLiteral(
                "Ayar sayfası bir yerel veritabanı dosyası (sqlite:) gösteriyor; program yalnızca dağıtıcının "
                "veritabanına bağlanır. Lütfen Tarvik Oto yetkilisi ile iletişime geçiniz."));
        engine = embeddedFactory()(path);
    } else {
        ConnectionSettings settings = m_settings;
        if (settings.driver.trimmed().isEmpty())
            settings.driver = defaultDriver();
        const QString attributes = odbcConnectionString(settings);
        // Only FreeTDS reads the file; Microsoft's drivers check against Windows' store.
        if (driverKind(settings.driver) == DriverKind::FreeTds && !settings.caFile.isEmpty()
            && !QFile::exists(settings.caFile))
            throw DatabaseError(QStringLiteral("Veritabanı sunucusunun sertifikasını doğrulayacak dosya bulunamadı: "
                                               "%1 (setup.ini, [Database] CaFile).")
                                    .arg(QDir::toNativeSeparators(settings.caFile)));
        useFreeTdsConfiguration(freeTdsConfiguration(settings));
        engine = std::make_unique<OdbcEngine>(attributes, ConnectionTimeoutSeconds);
    }
    openWith(std::move(engine));
    m_openFailed = false;
    m_connectionString.clear();
}

QString Connection::newestSqlServerDriver(const QStringList& installed)
{
    QString newest = OldSqlServerDriver;
    int newestVersion = 0;
    for (const QString& name : installed) {
        const int version = microsoftDriverVersion(name);
        if (version > newestVersion) {
            newest = name.trimmed();
            newestVersion = version;
        }
    }
    return newest;
}

void Connection::setEmbeddedEngineFactory(EmbeddedEngineFactory factory)
{
    embeddedFactory() = std::move(factory);
}

void Connection::openWith(std::unique_ptr<Engine> engine)
{
    m_engine = std::move(engine);
    Q_EMIT openChanged(true);
}

void Connection::close()
{
    if (!m_engine)
        return;
    m_engine.reset();
    Q_EMIT openChanged(false);
}

bool Connection::isOpen() const
{
    return m_engine && m_engine->isOpen();
}

Engine& Connection::engine()
{
    // Never configured, or an open that failed: each step tries to open it and fails with the database's own
    // text. A connection closed on purpose stays closed.
    if (!isOpen() && (!m_configured || m_openFailed))
        open();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Veritabanı bağlantısı açık değil."));
    return *m_engine;
}

void Connection::prepareForDealer()
{
    if (isOpen())
        m_engine->prepareForDealer();
}

void Connection::beginTransaction()
{
    engine().beginTransaction();
}

void Connection::commit()
{
    engine().commit();
}

void Connection::rollback()
{
    engine().rollback();
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_connection.rollback();
        } catch (...) {
            // The failure that brought us here is the one to report.
        }
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_done = true;
}
