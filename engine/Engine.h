#pragma once

#include "engine/CellStore.h"
#include "platform/Failure.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

// A failure reported by the database (or by the data layer on its behalf). Carries the engine's own text,
// which is what the dealer sees in the error box.
class DatabaseError : public Failure
{
public:
    using Failure::Failure;
};

enum class FieldType { Unknown, Integer, Float, Text, DateTime, Boolean, Blob };

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
    QString table; // base table of the column when the driver reports it (SQL Server's rarely does)
};

// A whole fetched result (client-side cursor). Rows built value by value (procedures) go into `cells`, one
// flat array row after row; rows fetched straight from a statement come in the compact `store`.
struct ResultSet {
    QVector<ColumnInfo> columns;
    std::vector<QVariant> cells;
    CellStore store;
    bool compact = false; // the rows are in `store`

    int columnCount() const { return int(columns.size()); }
    int rowCount() const
    {
        if (columns.isEmpty())
            return 0;
        return int((compact ? store.size() : cells.size()) / size_t(columns.size()));
    }
    QVariant at(int row, int col) const
    {
        const size_t i = size_t(row) * size_t(columns.size()) + size_t(col);
        return compact ? store.at(i) : cells[i];
    }
    int columnIndex(const QString& name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// One statement with its bound values, for queries sent together.
struct BoundQuery {
    QString sql;
    QVector<QVariant> binds;
};

enum class ParamDirection { Input, Output, InputOutput, ReturnValue };

struct Param {
    QString name; // with its "@" for procedure parameters
    FieldType type = FieldType::Unknown;
    ParamDirection direction = ParamDirection::Input;
    int size = 0;       // characters for text
    int precision = 18; // decimals
    int scale = 6;
    QVariant value;
};

// One database engine behind the connection: Microsoft SQL Server through ODBC, or the embedded ERP.
class Engine
{
public:
    virtual ~Engine() = default;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Statements carry "?" placeholders, bound in order.
    virtual ResultSet query(const QString& sql, const QVector<QVariant>& binds) = 0;
    virtual int execute(const QString& sql, const QVector<QVariant>& binds) = 0; // rows affected
    // Independent queries sent together: their rows, in the statements' order. A server takes them as one
    // request; an engine without requests (the embedded ERP) runs them one by one, as this does.
    virtual QVector<ResultSet> queryAll(const QVector<BoundQuery>& statements)
    {
        QVector<ResultSet> results;
        for (const BoundQuery& s : statements)
            results << query(s.sql, s.binds);
        return results;
    }
    // A batch of statements sent as one request (procedure calls, queries and updates that hand values on
    // through T-SQL variables): the rows of every statement that returns rows, in their order. The first error
    // is thrown. An engine that cannot run such a batch refuses it.
    virtual QVector<ResultSet> batch(const QString& /*sql*/, const QVector<QVariant>& /*binds*/)
    {
        throw DatabaseError(QStringLiteral("Bu veritabanı bağlantısı toplu istek çalıştıramıyor."));
    }
    // Calls a stored procedure; output values are written back into `params`.
    virtual ResultSet callProcedure(const QString& name, QVector<Param>& params, bool wantRows) = 0;
    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // How long each following statement may run before the server gives up, in seconds; 0 waits forever.
    // The embedded engine runs in-process and has nothing to give up on.
    virtual void setCommandTimeout(int /*seconds*/) {}
    // Work the engine can do ahead of the dealer's first request, off the dealer's path (the embedded ERP
    // builds its search key index on a connection of its own). A server needs none.
    virtual void prepareForDealer() {}
};
