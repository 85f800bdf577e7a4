#include "erp/EmbeddedEngine.h"

#include "erp/Procedures.h"
#include "erp/TsqlAdapter.h"

EmbeddedEngine::EmbeddedEngine(const QString& path)
    : m_db(path)
{
    // Fail at open, as a server would, when the file is not a database.
    m_db.query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}

ResultSet EmbeddedEngine::query(const QString& sql, const QVector<QVariant>& binds)
{
    return m_db.query(erp::translateTsql(sql), binds);
}

int EmbeddedEngine::execute(const QString& sql, const QVector<QVariant>& binds)
{
    return m_db.execute(erp::translateTsql(sql), binds);
}

ResultSet EmbeddedEngine::callProcedure(const QString& name, QVector<Param>& params, bool wantRows)
{
    ResultSet rows = erp::callProcedure(m_db, name, params);
    return wantRows ? rows : ResultSet();
}

void EmbeddedEngine::beginTransaction()
{
    m_db.script(QStringLiteral("BEGIN IMMEDIATE"));
}

void EmbeddedEngine::commit()
{
    m_db.script(QStringLiteral("COMMIT"));
}

void EmbeddedEngine::rollback()
{
    m_db.script(QStringLiteral("ROLLBACK"));
}
