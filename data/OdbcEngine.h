#pragma once

#include "engine/Engine.h"

#include <QSqlQuery>

// Microsoft SQL Server through unixODBC and the FreeTDS driver, on a Qt QODBC connection. Nothing here is
// particular to SQL Server but the procedure batch, so any ODBC driver answers plain statements.
class OdbcEngine final : public Engine
{
public:
    // Throws DatabaseError with the driver's text when the connection cannot be made within
    // `loginTimeoutSeconds` (0: the driver's own limit). The driver never prompts for credentials.
    OdbcEngine(const QString& odbcConnectionString, int loginTimeoutSeconds);
    ~OdbcEngine() override;

    bool isOpen() const override;
    void close() override;
    ResultSet query(const QString& sql, const QVector<QVariant>& binds) override;
    int execute(const QString& sql, const QVector<QVariant>& binds) override;
    // One batch: "SET NOCOUNT ON;" and the statements, each on its own line; each statement's result is read.
    QVector<ResultSet> queryAll(const QVector<BoundQuery>& statements) override;
    static QString queryBatch(const QVector<BoundQuery>& statements);
    QVector<ResultSet> batch(const QString& sql, const QVector<QVariant>& binds) override;
    ResultSet callProcedure(const QString& name, QVector<Param>& params, bool wantRows) override;
    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    void setCommandTimeout(int seconds) override { m_commandTimeout = seconds; }

    // The options the QODBC connection is opened with, as Qt reads them.
    static QString connectOptions(int loginTimeoutSeconds);
    QString connectOptions() const;

    // The batch a procedure call sends: SET NOCOUNT ON; DECLARE ...; EXEC @rv = ...; SELECT @rv, outputs.
    static QString procedureBatch(const QString& name, const QVector<Param>& params);

private:
    // A forward-only statement, prepared, with the command time-out on its handle.
    QSqlQuery prepare(const QString& sql) const;

    QString m_name;
    int m_commandTimeout = 30;
};
