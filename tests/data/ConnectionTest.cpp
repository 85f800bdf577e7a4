#include "data/Connection.h"
#include "data/OdbcEngine.h"
#include "data/SqlText.h"
#include "tests/data/DataFixture.h"
#include "tests/data/TdsTlsResponder.h"
#include "tests/platform/SelfSignedCertificate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// FreeTDS by name, as a Linux installation has it by default: the same on Windows, where the default is
// Microsoft's driver (under Wine the host's FreeTDS is reached through odbc32).
ConnectionSettings settings(const QString& server, const QString& password)
{
    ConnectionSettings s{server, QStringLiteral("TARVIK"), password, QStringLiteral("b2b"), QStringLiteral("BAYI-PC")};
    s.driver = QStringLiteral("FreeTDS");
    return s;
}

TEST(Connection, AdoFormTextIsExact)
{
    EXPECT_EQ(
        Connection::adoConnectionString(settings(QStringLiteral("10.0.0.5\\SQL2019"), QStringLiteral("gizli"))),
        QStringLiteral("Provider=SQLOLEDB.1;Password=gizli;Persist Security Info=True;User ID=b2b;"
                       "Initial Catalog=TARVIK;Data Source=10.0.0.5\\SQL2019;Use Procedure for Prepare=1;"
                       "Auto Translate=True;Packet Size=4096;Workstation ID=BAYI-PC;Use Encryption for Data=False;"
                       "Tag with column collation when possible=False"));
}

struct QuotingCase {
    const char* server;
    const char* password;
    const char* expected;
};

TEST(Connection, OdbcAttributesAreQuotedSoValuesCannotAddAttributes)
{
    const QuotingCase cases[] = {
        {"sql.example", "gizli",
         "DRIVER={FreeTDS};SERVER={sql.example};DATABASE={TARVIK};UID={b2b};PWD={gizli};WSID={BAYI-PC};"
         "APP={Tarvik Oto B2B};ClientCharset=UTF-8;TDS_Version=7.4;Encryption=require;"},
        {"sql.example,1533", "a;b=c",
         "DRIVER={FreeTDS};SERVER={sql.example};PORT={1533};DATABASE={TARVIK};UID={b2b};PWD={a;b=c};WSID={BAYI-PC};"
         "APP={Tarvik Oto B2B};ClientCharset=UTF-8;TDS_Version=7.4;Encryption=require;"},
        {"srv\\INST", "x;SERVER=evil;{", // an opening brace is harmless inside the quotes
         "DRIVER={FreeTDS};SERVER={srv\\INST};DATABASE={TARVIK};UID={b2b};PWD={x;SERVER=evil;{};WSID={BAYI-PC};"
         "APP={Tarvik Oto B2B};ClientCharset=UTF-8;TDS_Version=7.4;Encryption=require;"},
        {"sql.example", "şifreĞ",
         "DRIVER={FreeTDS};SERVER={sql.example};DATABASE={TARVIK};UID={b2b};PWD={şifreĞ};WSID={BAYI-PC};"
         "APP={Tarvik Oto B2B};ClientCharset=UTF-8;TDS_Version=7.4;Encryption=require;"},
    };
    for (const QuotingCase& c : cases)
        EXPECT_EQ(
            Connection::odbcConnectionString(settings(QString::fromUtf8(c.server), QString::fromUtf8(c.password))),
            QString::fromUtf8(c.expected));
}

// The installation's [Database] keys: encrypted unless lowered. FreeTDS reads a CA file only from its
// configuration file, and that file only for a server named by its section: with a CA file the server is
// named by the section, which holds the host (and instance), the CA file and the host-name check.
TEST(Connection, TheInstallationDecidesTheLinksEncryptionAndItsCertificateCheck)
{
    using E = InstallSettings::Encryption;
    struct Case {
        const char* server;
        E encryption;
        const char* caFile;
        const char* attributes;
        const char* configuration;
    };
    const char* rest = "DATABASE={TARVIK};UID={b2b};PWD={gizli};WSID={BAYI-PC};APP={Tarvik Oto B2B};"
                       "ClientCharset=UTF-8;TDS_Version=7.4;";
    const Case cases[] = {
        {"sql.example", E::Require, "", "SERVER={sql.example};%1Encryption=require;", ""},
        {"sql.example", E::Request, "", "SERVER={sql.example};%1Encryption=request;", ""},
        {"sql.example", E::Off, "", "SERVER={sql.example};%1Encryption=off;", ""},
        {"sql.example", E::Require, "/opt/tarvik/sql-ca.pem", "SERVERNAME={tarvik-b2b};%1Encryption=require;",
         "[tarvik-b2b]\n\thost = sql.example\n\tca file = /opt/tarvik/sql-ca.pem\n"
         "\tcheck certificate hostname = yes\n"},
        {"sql.example,1533", E::Require, "/opt/tarvik/sql ca.pem",
         "SERVERNAME={tarvik-b2b};PORT={1533};%1Encryption=require;",
         "[tarvik-b2b]\n\thost = sql.example\n\tca file = /opt/tarvik/sql ca.pem\n"
         "\tcheck certificate hostname = yes\n"},
        {"srv\\INST", E::Request, "/opt/ca.pem", "SERVERNAME={tarvik-b2b};%1Encryption=request;",
         "[tarvik-b2b]\n\thost = srv\n\tinstance = INST\n\tca file = /opt/ca.pem\n"
         "\tcheck certificate hostname = yes\n"},
        // Nothing to verify on a link that is not encrypted.
        {"sql.example", E::Off, "/opt/tarvik/sql-ca.pem", "SERVER={sql.example};%1Encryption=off;", ""},
    };
    for (const Case& c : cases) {
        ConnectionSettings s = settings(QString::fromUtf8(c.server), QStringLiteral("gizli"));
        s.encryption = c.encryption;
        s.caFile = QString::fromUtf8(c.caFile);
        EXPECT_EQ(Connection::odbcConnectionString(s).toStdString(),
                  (QStringLiteral("DRIVER={FreeTDS};") + QString::fromUtf8(c.attributes).arg(QString::fromUtf8(rest)))
                      .toStdString());
        EXPECT_EQ(Connection::freeTdsConfiguration(s).toStdString(), std::string(c.configuration)) << c.caFile;
    }
    ConnectionSettings broken = settings(QStringLiteral("sql.example"), QStringLiteral("gizli"));
    broken.caFile = QStringLiteral("/opt/ca.pem\n\tcheck certificate hostname = no");
    EXPECT_THROW(Connection::freeTdsConfiguration(broken), DatabaseError);
}

// setup.ini's [Database] Driver: each driver gets the encryption in its own keywords. Microsoft's drivers take
// the address as SQL Server writes it and check a certificate against Windows' store (no CA file of theirs),
// so a CA file only turns the check on and no FreeTDS configuration is made for them.
TEST(Connection, EachDriverGetsTheEncryptionInItsOwnKeywords)
{
    using E = InstallSettings::Encryption;
    struct Case {
        const char* driver;
        const char* server;
        E encryption;
        const char* caFile;
        const char* expected;
    };
    const char* ms18 = "DRIVER={ODBC Driver 18 for SQL Server};";
    const char* ms17 = "DRIVER={ODBC Driver 17 for SQL Server};";
    const char* rest = "DATABASE={TARVIK};UID={b2b};PWD={gizli};WSID={BAYI-PC};APP={Tarvik Oto B2B};";
    const Case cases[] = {
        {"ODBC Driver 18 for SQL Server", "sql.example,1533", E::Require, "",
         "%1SERVER={sql.example,1533};%2Encrypt=yes;TrustServerCertificate=yes;"},
        {"ODBC Driver 18 for SQL Server", "srv\\INST", E::Require, "/opt/ca.pem",
         "%1SERVER={srv\\INST};%2Encrypt=yes;TrustServerCertificate=no;"},
        {"ODBC Driver 18 for SQL Server", "sql.example", E::Request, "/opt/ca.pem",
         "%1SERVER={sql.example};%2Encrypt=no;TrustServerCertificate=no;"},
        {"ODBC Driver 17 for SQL Server", "tcp:sql.example,1533", E::Request, "",
         "%3SERVER={tcp:sql.example,1533};%2Encrypt=no;TrustServerCertificate=yes;"},
        {"ODBC Driver 17 for SQL Server", "sql.example", E::Off, "/opt/ca.pem", "%3SERVER={sql.example};%2Encrypt=no;"},
        {"odbc driver 17 for sql server", "sql.example", E::Require, "",
         "DRIVER={odbc driver 17 for sql server};SERVER={sql.example};%2Encrypt=yes;TrustServerCertificate=yes;"},
        {"SQL Server Native Client 11.0", "sql.example", E::Require, "",
         "DRIVER={SQL Server Native Client 11.0};SERVER={sql.example};%2Encrypt=yes;TrustServerCertificate=yes;"},
        // The old driver has no keyword to take a certificate unchecked.
        {"SQL Server", "sql.example", E::Require, "", "DRIVER={SQL Server};SERVER={sql.example};%2Encrypt=yes;"},
        {"SQL Server", "sql.example", E::Request, "/opt/ca.pem",
         "DRIVER={SQL Server};SERVER={sql.example};%2Encrypt=no;"},
        {"SQL Server", "sql.example", E::Off, "", "DRIVER={SQL Server};SERVER={sql.example};%2Encrypt=no;"},
        // FreeTDS by its library's path keeps FreeTDS's attributes.
        {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "sql.example,1533", E::Request, "",
         "DRIVER={/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so};SERVER={sql.example};PORT={1533};%2"
         "ClientCharset=UTF-8;TDS_Version=7.4;Encryption=request;"},
    };
    for (const Case& c : cases) {
        ConnectionSettings s = settings(QString::fromUtf8(c.server), QStringLiteral("gizli"));
        s.driver = QString::fromUtf8(c.driver);
        s.encryption = c.encryption;
        s.caFile = QString::fromUtf8(c.caFile);
        const QString expected = QString::fromUtf8(c.expected)
                                     .replace(QStringLiteral("%1"), QString::fromUtf8(ms18))
                                     .replace(QStringLiteral("%2"), QString::fromUtf8(rest))
                                     .replace(QStringLiteral("%3"), QString::fromUtf8(ms17));
        EXPECT_EQ(Connection::odbcConnectionString(s).toStdString(), expected.toStdString()) << c.driver;
        if (QString::fromUtf8(c.driver).startsWith(QStringLiteral("ODBC"))) {
            EXPECT_EQ(Connection::freeTdsConfiguration(s), QString()) << c.driver;
        }
    }

    ConnectionSettings unknown = settings(QStringLiteral("sql.example"), QStringLiteral("gizli"));
    unknown.driver = QStringLiteral("SQLite3");
    try {
        Connection::odbcConnectionString(unknown);
        ADD_FAILURE() << "a driver of no known family was taken";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("[Database] Driver"))) << e.text().toStdString();
    }
    ConnectionSettings braced = settings(QStringLiteral("sql.example"), QStringLiteral("a}b"));
    braced.driver = QStringLiteral("ODBC Driver 18 for SQL Server");
    EXPECT_THROW(Connection::odbcConnectionString(braced), DatabaseError);
}

TEST(Connection, WindowsTakesTheNewestMicrosoftDriverElseTheOldOne)
{
    struct Case {
        QStringList installed;
        const char* chosen;
    };
    const Case cases[] = {
        {{QStringLiteral("SQL Server"), QStringLiteral("ODBC Driver 17 for SQL Server"),
          QStringLiteral("ODBC Driver 18 for SQL Server"), QStringLiteral("Microsoft Access Driver (*.mdb)")},
         "ODBC Driver 18 for SQL Server"},
        // By number, not by text: 9 is older than 17.
        {{QStringLiteral("ODBC Driver 17 for SQL Server"), QStringLiteral("ODBC Driver 9 for SQL Server")},
         "ODBC Driver 17 for SQL Server"},
        {{QStringLiteral("SQL Server"), QStringLiteral("SQLite3 ODBC Driver")}, "SQL Server"},
        {{}, "SQL Server"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Connection::newestSqlServerDriver(c.installed).toStdString(), std::string(c.chosen));
}

// Against a server's pre-login and TLS handshake on loopback: the link is encrypted without a CA file (the
// certificate is taken as it comes), and with one only a certificate the named authority vouches for is taken.
TEST(Connection, WithACaFileOnlyACertificateOfThatAuthorityIsTaken)
{
    QTemporaryDir dir;
    auto makeCertificate = [&](const QString& name) {
        return makeSelfSignedCertificate(dir.filePath(name + QStringLiteral(".pem")),
                                         dir.filePath(name + QStringLiteral(".key")));
    };
    ASSERT_TRUE(makeCertificate(QStringLiteral("server")));
    ASSERT_TRUE(makeCertificate(QStringLiteral("stranger")));

    using E = InstallSettings::Encryption;
    struct Case {
        E encryption;
        const char* caFile; // below dir; empty: none
        int asked;          // the client's pre-login ENCRYPTION option: 1 on, 0 off, 2 not supported
        int handshake;      // 1 completed, 0 refused by the client, -1 not looked at
    };
    const Case cases[] = {
        {E::Require, "", 1, 1},
        {E::Require, "server.pem", 1, 1},
        {E::Require, "stranger.pem", 1, 0},
        {E::Request, "stranger.pem", 0, 0},
        {E::Off, "", 2, -1}, // what a client does when a server insists regardless is the driver's affair
    };
    bool skippedCaFiles = false;
    for (const Case& c : cases) {
        if (*c.caFile && underWine()) {
            skippedCaFiles = true;
            continue;
        }
        TdsTlsResponder server(dir.filePath(QStringLiteral("server.pem")), dir.filePath(QStringLiteral("server.key")));
        ConnectionSettings s = settings(QStringLiteral("127.0.0.1,%1").arg(server.port()), QStringLiteral("gizli"));
        s.encryption = c.encryption;
        if (*c.caFile)
            s.caFile = dir.filePath(QString::fromUtf8(c.caFile));
        Connection connection(QStringLiteral("VelmData"));
        connection.configure(s);
        EXPECT_THROW(connection.open(), DatabaseError) << c.caFile; // the login is never answered
        const bool completed = server.handshakeCompleted();
        if (c.handshake >= 0) {
            EXPECT_EQ(completed, c.handshake == 1) << int(c.encryption) << " " << c.caFile;
        }
        EXPECT_EQ(server.clientEncryption(), c.asked) << int(c.encryption) << " " << c.caFile;
    }
    if (skippedCaFiles)
        GTEST_SKIP() << "the cases with a CA file: under Wine the driver is the host's FreeTDS, which reads the Unix "
                        "environment, so the configuration file the connection names (FREETDSCONF) never reaches it";
}

// A named CA file that is not there stops the open before the driver is asked, with a message naming the key.
TEST(Connection, AMissingCaFileIsNamedBeforeTheServerIsAsked)
{
    ConnectionSettings s = settings(QStringLiteral("127.0.0.1,1"), QStringLiteral("gizli"));
    s.caFile = QStringLiteral("/nonexistent/sql-ca.pem");
    Connection c(QStringLiteral("VelmData"));
    c.configure(s);
    try {
        c.open();
        FAIL() << "opened without the CA file";
    } catch (const DatabaseError& e) {
        EXPECT_NE(e.text().indexOf(QDir::toNativeSeparators(QStringLiteral("/nonexistent/sql-ca.pem"))), -1)
            << e.text().toStdString();
        EXPECT_NE(e.text().indexOf(QStringLiteral("CaFile")), -1) << e.text().toStdString();
    }
}

// The ADO-form text holds the password in clear: nothing keeps it once the connection is open.
TEST(Connection, TheTextWithThePasswordIsGoneOnceOpen)
{
    DataFixture fx(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    ConnectionSettings s = fx.settings();
    s.password = QStringLiteral("Parola-8812");
    Connection c(QStringLiteral("VelmData"));
    c.configure(s);
    EXPECT_NE(c.connectionString().indexOf(QStringLiteral("Password=Parola-8812;")), -1);
    c.open();
    ASSERT_TRUE(c.isOpen());
    EXPECT_EQ(c.connectionString(), QString());
}

TEST(Connection, AClosingBraceIsRefusedWithoutShowingTheValue)
{
    try {
        Connection::odbcConnectionString(settings(QStringLiteral("sql.example"), QStringLiteral("ab}c")));
        FAIL() << "a value with } was passed on";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("PWD")));
        EXPECT_FALSE(e.text().contains(QStringLiteral("ab}c")));
    }
}

TEST(Connection, NothingOpensBeforeItIsConfigured)
{
    Connection c(QStringLiteral("VelmData"));
    EXPECT_FALSE(c.isOpen());
    EXPECT_THROW(c.engine(), DatabaseError);
    EXPECT_THROW(c.open(), DatabaseError);
}

TEST(Connection, SqlServerOnAClosedPortFailsFastWithTheDriversText)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    Connection c(QStringLiteral("VelmData"));
    c.configure(settings(QStringLiteral("127.0.0.1,%1").arg(port), QStringLiteral("gizli")));
    QElapsedTimer timer;
    timer.start();
    try {
        c.open();
        FAIL() << "opened a connection to a closed port";
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.text().isEmpty());
        EXPECT_FALSE(e.text().contains(QStringLiteral("gizli")));
        EXPECT_FALSE(c.isOpen());
    }
    EXPECT_LT(timer.elapsed(), 30000);
}

// After a failed open every later step tries again and shows the database's own text, not a fixed one.
TEST(Connection, EmbeddedDatabaseThatIsMissingFailsWithItsPathAtEveryStep)
{
    Connection c(QStringLiteral("VelmData"));
    c.configure(settings(QStringLiteral("sqlite:/nonexistent/erp.db"), QString()));
    QString first;
    try {
        c.open();
        FAIL();
    } catch (const DatabaseError& e) {
        first = e.text();
        EXPECT_TRUE(e.text().contains(QStringLiteral("/nonexistent/erp.db")));
    }
    try {
        c.engine();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.text().toStdString(), first.toStdString());
    }
}

TEST(OdbcEngine, TheConnectionsTimeoutIsTheLoginTimeoutOfTheDriverConnection)
{
    DataFixture fx(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    const auto engine = odbcEngine(fx.path(), Connection::ConnectionTimeoutSeconds);
    EXPECT_TRUE(engine->isOpen());
    EXPECT_EQ(engine->connectOptions(), QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=50000"));
    EXPECT_EQ(OdbcEngine::connectOptions(0), QString()); // the driver's own limit
}

// The SQLite ODBC driver runs a batch of several statements only when the first is DDL (CREATE, DROP, BEGIN,
// ...); it runs them one after another and stops at the first failure.
TEST(OdbcEngine, AFailureLaterInABatchIsRaisedWithTheDriversText)
{
    DataFixture fx(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, AD TEXT NOT NULL);"
                                  "INSERT INTO T VALUES (1, 'bir');"));
    const auto engine = odbcEngine(fx.path());
    const QString batch = QStringLiteral("CREATE TEMP TABLE ARA%1 (X INTEGER); INSERT INTO T VALUES (%2, 'iki'); "
                                         "INSERT INTO T VALUES (1, 'tekrar'); INSERT INTO T VALUES (%3, 'dort');");
    try {
        engine->execute(batch.arg(1).arg(2).arg(4), {});
        FAIL() << "the failing insert was not reported";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("UNIQUE constraint failed: T.ID"))) << e.text().toStdString();
    }
    try {
        engine->query(batch.arg(2).arg(3).arg(5), {});
        FAIL() << "the failing insert was not reported";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("UNIQUE constraint failed: T.ID"))) << e.text().toStdString();
    }
    EXPECT_EQ(fx.reader().query(QStringLiteral("select count(*) from T where ID >= 4")).at(0, 0).toInt(), 0);
}

// A driver that hands the rows over as they come (the SQLite driver with StepAPI, SQL Server's always) reports
// an error the server raises among them on the fetch: it is the dealer's error, not a shorter list.
TEST(OdbcEngine, AnErrorAmongTheRowsIsRaisedNotAShorterResult)
{
    DataFixture fx(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY);"
                                  "WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 50)"
                                  " INSERT INTO T SELECT X FROM N;"));
    OdbcEngine engine(QStringLiteral("DRIVER={%1};DATABASE=%2;StepAPI=1;").arg(SqliteOdbcDriver, hostPath(fx.path())),
                      5);
    EXPECT_EQ(engine.query(QStringLiteral("select ID from T order by ID"), {}).rowCount(), 50);
    try {
        const ResultSet rs = engine.query(
            QStringLiteral("select case when ID = 40 then json('kırık') else ID end from T order by ID"), {});
        FAIL() << "a result of " << rs.rowCount() << " rows instead of the error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("malformed JSON"))) << e.text().toStdString();
    }
}

// Decimals cross the driver in C notation whatever the dealer's regional settings (this runs under both).
TEST(OdbcEngine, DecimalsAreBoundAndReadAsTheyAre)
{
    DataFixture fx(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    const auto engine = odbcEngine(fx.path());
    const ResultSet rs = engine->query(
        QStringLiteral(
            "select ? as BAGLI, cast(? as text) as METIN, 10143.45 as SABIT, cast('0.75' as real) as OKUNAN"),
        {10143.45, 9.75});
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_DOUBLE_EQ(rs.at(0, 0).toDouble(), 10143.45);
    EXPECT_EQ(rs.at(0, 1).toString(), QStringLiteral("9.75"));
    EXPECT_DOUBLE_EQ(rs.at(0, 2).toDouble(), 10143.45);
    EXPECT_DOUBLE_EQ(rs.at(0, 3).toDouble(), 0.75);
}

TEST(SqlText, ParametersOutsideQuotesAndComments)
{
    const ParsedSql p = parseSqlParameters(QStringLiteral(
        "select ':NOT', \"a:b\", [x:y] from T -- :C\n where A=:A and B = :B_2 /* :D */ and C=:a and T::int = 1"));
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("A"), QStringLiteral("B_2"), QStringLiteral("a")}));
    EXPECT_EQ(p.positional, QStringLiteral("select ':NOT', \"a:b\", [x:y] from T -- :C\n where A=? and B = ? "
                                           "/* :D */ and C=? and T::int = 1"));
}

TEST(OdbcEngine, ProcedureCallReadsOutputsFromTheLastResult)
{
    QVector<Param> params(3);
    params[0].name = QStringLiteral("@INSUPD");
    params[0].type = FieldType::Integer;
    params[0].direction = ParamDirection::Input;
    params[1].name = QStringLiteral("@miktar");
    params[1].type = FieldType::Float;
    params[1].direction = ParamDirection::Input;
    params[2].name = QStringLiteral("@RETURNSTKHARID");
    params[2].type = FieldType::Integer;
    params[2].direction = ParamDirection::InputOutput;
    EXPECT_EQ(
        OdbcEngine::procedureBatch(QStringLiteral("KRV_BASKET_INSERT"), params),
        QStringLiteral("SET NOCOUNT ON; DECLARE @rv int; DECLARE @o1 int; SET @o1 = ?; EXEC @rv = KRV_BASKET_INSERT "
                       "@INSUPD=?, @miktar=?, @RETURNSTKHARID=@o1 OUTPUT; SELECT @rv AS [RETURN_VALUE], @o1 AS "
                       "[@RETURNSTKHARID];"));
}

} // namespace
