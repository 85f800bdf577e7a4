#pragma once

#include "engine/Engine.h"
#include "erp/SqliteDb.h"
#include "erp/TsqlAdapter.h"

#include <QHash>

#include <functional>
#include <memory>

// The embedded ERP behind the connection: its SQL Server statements are adapted to SQLite and its
// procedures dispatched to their C++ implementations. Tests make it fail on demand through EmbeddedFaults.
class EmbeddedEngine final : public Engine
{
public:
    explicit EmbeddedEngine(const QString& path);

    bool isOpen() const override { return m_open; }
    void close() override { m_open = false; }
    ResultSet query(const QString& sql, const QVector<QVariant>& binds) override;
    int execute(const QString& sql, const QVector<QVariant>& binds) override;
    QVector<ResultSet> batch(const QString& sql, const QVector<QVariant>& binds) override;
    ResultSet callProcedure(const QString& name, QVector<Param>& params, bool wantRows) override;
    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    void prepareForDealer() override;

    SqliteDb& db() { return m_db; }

    // What the data layer's connection registers for "sqlite:<path>" data sources.
    static std::unique_ptr<Engine> open(const QString& path) { return std::make_unique<EmbeddedEngine>(path); }

private:
    // The failure a test asked for (EmbeddedFaults), if any applies to this statement.
    void fault(const QString& statement);
    // A batch of procedure calls and statements (erp::parseCallBatch), each call as callProcedure runs it; the
    // rows of its queries.
    QVector<ResultSet> runBatch(const QVector<erp::BatchStep>& steps, const QVector<QVariant>& binds);
    void runStep(const erp::BatchStep& step, const std::function<QVariant()>& bound,
                 QHash<QString, QVariant>& variables, QVector<ResultSet>& results, bool& framed, bool& ownTransaction);

    SqliteDb m_db;
    bool m_open = true;
};
