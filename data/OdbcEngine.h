#pragma once

#include "engine/Engine.h"

// Microsoft SQL Server through unixODBC and the FreeTDS driver, on a Qt QODBC connection.
class OdbcEngine final : public Engine
{
public:
    explicit OdbcEngine(const QString& odbcConnectionString);
    ~OdbcEngine() override;

    bool isOpen() const override;
    void close() override;
    ResultSet query(const QString& sql, const QVector<QVariant>& binds) override;
    int execute(const QString& sql, const QVector<QVariant>& binds) override;
    ResultSet callProcedure(const QString& name, QVector<Param>& params, bool wantRows) override;
    void beginTransaction() override;
    void commit() override;
    void rollback() override;

    // The batch a procedure call sends: SET NOCOUNT ON; DECLARE ...; EXEC @rv = ...; SELECT @rv, outputs.
    static QString procedureBatch(const QString& name, const QVector<Param>& params);

private:
    QString m_name;
};
