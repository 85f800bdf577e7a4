#pragma once

#include "data/Connection.h"
#include "erp/SqliteDb.h"

#include <QTemporaryDir>
#include <memory>

// A small database file of its own per test, and a connection opened on it.
class DataFixture
{
public:
    explicit DataFixture(const QString& schema)
    {
        {
            SqliteDb db(path(), SqliteDb::Mode::Create);
            db.script(schema);
        }
        connection = std::make_unique<Connection>(QStringLiteral("VelmData"));
        connection->configure(settings());
        connection->open();
    }
    QString path() const { return m_dir.filePath(QStringLiteral("erp.db")); }
    ConnectionSettings settings() const
    {
        return ConnectionSettings{QStringLiteral("sqlite:") + path(), QStringLiteral("ERP"), QStringLiteral("pw"),
                                  QStringLiteral("sa"), QStringLiteral("TESTPC")};
    }
    // A second connection to the same file, to read what the first wrote.
    SqliteDb reader() const { return SqliteDb(path()); }

    std::unique_ptr<Connection> connection;

private:
    QTemporaryDir m_dir;
};
