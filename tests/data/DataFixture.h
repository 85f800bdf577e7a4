#pragma once

#include "data/Connection.h"
#include "data/OdbcEngine.h"
#include "erp/SqliteDb.h"
#include "tests/support/HostTool.h"

#include <QTemporaryDir>
#include <memory>
#include <ostream>

// How the data layer reaches a database file in tests: the embedded engine; the ODBC engine over the SQLite
// ODBC driver, so that what the ODBC engine does is proved on a real ODBC driver; and the same without the
// columns' base tables, as SQL Server's driver reports plain columns.
enum class Via { Embedded, Odbc, OdbcWithoutTables };

inline std::ostream& operator<<(std::ostream& out, Via via)
{
    return out << (via == Via::Embedded ? "Embedded" : via == Via::Odbc ? "Odbc" : "OdbcWithoutTables");
}

// An engine that forgets which table each result column comes from.
class WithoutTables final : public Engine
{
public:
    explicit WithoutTables(std::unique_ptr<Engine> engine)
        : m_engine(std::move(engine))
    {
    }
    bool isOpen() const override { return m_engine->isOpen(); }
    void close() override { m_engine->close(); }
    ResultSet query(const QString& sql, const QVector<QVariant>& binds) override
    {
        ResultSet rs = m_engine->query(sql, binds);
        for (ColumnInfo& c : rs.columns)
            c.table.clear();
        return rs;
    }
    int execute(const QString& sql, const QVector<QVariant>& binds) override { return m_engine->execute(sql, binds); }
    ResultSet callProcedure(const QString& name, QVector<Param>& params, bool wantRows) override
    {
        return m_engine->callProcedure(name, params, wantRows);
    }
    void beginTransaction() override { m_engine->beginTransaction(); }
    void commit() override { m_engine->commit(); }
    void rollback() override { m_engine->rollback(); }
    void setCommandTimeout(int seconds) override { m_engine->setCommandTimeout(seconds); }

private:
    std::unique_ptr<Engine> m_engine;
};

// The name scripts/setup leaves the SQLite ODBC driver registered under.
inline const QString SqliteOdbcDriver = QStringLiteral("SQLite3");

// An ODBC engine on the database file. The keywords are upper case as the program writes them: the driver
// manager Wine hands a Windows program's wide calls to finds "DRIVER" only so. The driver is the host's, so it
// opens the file by the host's name for it.
inline std::unique_ptr<OdbcEngine> odbcEngine(const QString& file, int loginTimeoutSeconds = 5)
{
    return std::make_unique<OdbcEngine>(
        QStringLiteral("DRIVER={%1};DATABASE=%2;").arg(SqliteOdbcDriver, hostPath(file)), loginTimeoutSeconds);
}

// Opens `connection` on the database file the way `via` says; the embedded engine needs the connection
// configured for the file.
inline void openVia(Via via, Connection& connection, const QString& file)
{
    connection.close();
    if (via == Via::Embedded)
        connection.open();
    else if (via == Via::Odbc)
        connection.openWith(odbcEngine(file));
    else
        connection.openWith(std::make_unique<WithoutTables>(odbcEngine(file)));
}

// A small database file of its own per test, and a connection opened on it.
class DataFixture
{
public:
    explicit DataFixture(const QString& schema, Via via = Via::Embedded)
    {
        {
            SqliteDb db(path(), SqliteDb::Mode::Create);
            db.script(schema);
        }
        connection = std::make_unique<Connection>(QStringLiteral("VelmData"));
        connection->configure(settings());
        openVia(via, *connection, path());
    }
    QString path() const { return m_dir.filePath(QStringLiteral("erp.db")); }
    ConnectionSettings settings() const
    {
        return ConnectionSettings{QStringLiteral("sqlite:") + path(), QStringLiteral("ERP"), QStringLiteral("pw"),
                                  QStringLiteral("sa"), QStringLiteral("TESTPC")};
    }
    // A second connection to the same file, to read what the first wrote.
    SqliteDb reader() const { return SqliteDb(path()); }

private:
    // First, so that it goes last: Windows removes no file a connection still holds open.
    QTemporaryDir m_dir;

public:
    std::unique_ptr<Connection> connection;
};
