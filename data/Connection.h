#pragma once

#include "engine/Engine.h"
#include "platform/InstallSettings.h"

#include <QObject>
#include <functional>
#include <memory>

// The decoded values the connection is built from.
struct ConnectionSettings {
    QString dataSource;     // SQL Server address (server, server\instance or server,port) or "sqlite:<path>"
    QString initialCatalog; // database name
    QString password;
    QString userId;
    QString workstationId; // the computer name
    // From the installation ([Database] of setup.ini): the link's encryption and the authorities the server's
    // certificate must chain to (empty: the certificate is not verified).
    InstallSettings::Encryption encryption = InstallSettings::Encryption::Require;
    QString caFile = QString();
    // The ODBC driver's name ([Database] Driver); empty: Connection::defaultDriver() when opened, FreeTDS's
    // attributes when a text is made.
    QString driver = QString();
};

// The single connection to the distributor's ERP database. It never opens by itself and never asks the
// user for credentials; the start-up check configures and opens it.
class Connection : public QObject
{
    Q_OBJECT
public:
    // How long opening may wait for the server to accept the login (the ODBC login time-out).
    static constexpr int ConnectionTimeoutSeconds = 50000;

    explicit Connection(const QString& objectName, QObject* parent = nullptr);
    ~Connection() override;

    // The ADO-form connection string of the settings, exactly as the ERP's other clients send it.
    static QString adoConnectionString(const ConnectionSettings& settings);
    // The ODBC attributes for the settings' driver, each value quoted the ODBC way, with the encryption spelled
    // the way that driver reads it: FreeTDS, Microsoft's "ODBC Driver N for SQL Server" (and "SQL Server Native
    // Client"), or the old "SQL Server". Throws DatabaseError for a value the driver cannot read (one containing
    // "}") and for a driver that is none of these.
    static QString odbcConnectionString(const ConnectionSettings& settings);
    // FreeTDS reads a CA file only from its configuration file, and reads that file only for a server named
    // by its section: when the installation names a CA file for FreeTDS, the text of the file the connection
    // points FreeTDS at (FREETDSCONF), whose section holds the host, the CA file and the host-name check; empty
    // otherwise.
    static QString freeTdsConfiguration(const ConnectionSettings& settings);
    // The driver used when the installation names none: the one this system's build is made for (FreeTDS on
    // Linux; on Windows newestSqlServerDriver() of the drivers the system lists).
    static QString defaultDriver();
    // The newest "ODBC Driver N for SQL Server" of the installed drivers, else "SQL Server".
    static QString newestSqlServerDriver(const QStringList& installed);

    void configure(const ConnectionSettings& settings);
    // The ADO-form text of the settings until the connection opens; it holds the password, so it is dropped
    // once the connection is open.
    QString connectionString() const { return m_connectionString; }
    bool isConfigured() const { return m_configured; }

    void open(); // throws DatabaseError with the engine's own text
    void close();
    bool isOpen() const;

    // The open engine; throws DatabaseError when the connection is not open.
    Engine& engine();

    void beginTransaction();
    void commit();
    // After login: lets the engine prepare what the dealer's first requests need (nothing when closed).
    void prepareForDealer();
    void rollback();

    // Lets a test run on an engine it made itself.
    void openWith(std::unique_ptr<Engine> engine);

    // The engine behind "sqlite:<path>" data sources (the embedded ERP). The data layer does not know it:
    // start-up, the tools and the test fixtures register it. The path is absolute.
    using EmbeddedEngineFactory = std::function<std::unique_ptr<Engine>(const QString& path)>;
    static void setEmbeddedEngineFactory(EmbeddedEngineFactory factory);

Q_SIGNALS:
    void openChanged(bool open);

private:
    ConnectionSettings m_settings;
    QString m_connectionString;
    bool m_configured = false;
    bool m_openFailed = false; // the last open() threw
    std::unique_ptr<Engine> m_engine;
};

// Runs a block in one transaction: rolled back unless commit() is reached.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};
