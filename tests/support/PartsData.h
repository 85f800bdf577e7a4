#pragma once

#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "erp/SqliteDb.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A small ERP file of a grid test's own: the tables its script makes (a PARCA table at least), a connection on
// it, the parts as the master dataset with its data source, and on request a detail dataset of lines that
// follows the master's current part by ID. Fixtures derive from it next to ::testing::Test.
class PartsData
{
public:
    // Makes the file and opens the connection; the parts dataset is made but not opened (a test may set its
    // hooks first).
    void createParts(const QString& script)
    {
        const QString path = dir.filePath(QStringLiteral("erp.db"));
        db = std::make_unique<SqliteDb>(path, SqliteDb::Mode::Create);
        db->script(script);
        connection = std::make_unique<Connection>(QStringLiteral("VelmData"));
        connection->configure({QStringLiteral("sqlite:") + path, QString(), QString(), QString(), QString()});
        connection->open();
        parts = std::make_unique<DataSet>(QStringLiteral("Parca"), connection.get());
        parts->setSql(QStringLiteral("SELECT * FROM PARCA ORDER BY ID"));
        source = std::make_unique<DataSource>(QStringLiteral("ParcaDs"), parts.get());
    }

    // Lines of a part: `script` makes their table, `sql` selects one part's lines by :ID. Open on part 1.
    struct Lines {
        std::unique_ptr<DataSet> rows;
        std::unique_ptr<DataSource> source;
    };
    Lines partLines(const QString& script, const QString& sql)
    {
        db->script(script);
        Lines lines;
        lines.rows = std::make_unique<DataSet>(QStringLiteral("Satir"), connection.get());
        lines.rows->setSql(sql);
        lines.rows->setMaster(parts.get(), QStringLiteral("ID"), QStringLiteral("ID"));
        lines.rows->setParam(QStringLiteral("ID"), 1);
        lines.rows->open();
        lines.source = std::make_unique<DataSource>(QStringLiteral("SatirDs"), lines.rows.get());
        return lines;
    }

    QTemporaryDir dir;
    std::unique_ptr<SqliteDb> db;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<DataSet> parts;
    std::unique_ptr<DataSource> source;
};
