#include "erp/EmbeddedEngine.h"

#include "erp/Procedures.h"
#include "erp/SearchKeyIndex.h"
#include "erp/TsqlAdapter.h"

EmbeddedEngine::EmbeddedEngine(const QString& path)
    : m_db(path)
{
    // Fail at open, as a server would, when the file is not a database.
    m_db.query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}

namespace {
// A procedure called by an EXEC statement gets its bound values by position, unnamed.
QVector<Param> positional(const erp::ExecStatement& call, const QVector<QVariant>& binds)
{
    if (binds.size() != call.arguments)
        throw DatabaseError(QStringLiteral("Parametre değeri eksik (%1. parametre)").arg(binds.size() + 1));
    QVector<Param> params;
    for (const QVariant& v : binds) {
        Param p;
        p.value = v;
        params << p;
    }
    return params;
}
} // namespace

ResultSet EmbeddedEngine::query(const QString& sql, const QVector<QVariant>& binds)
{
    if (const auto call = erp::parseExec(sql)) {
        QVector<Param> params = positional(*call, binds);
        return erp::callProcedure(m_db, call->procedure, params);
    }
    return m_db.query(erp::translateTsql(sql), binds);
}

int EmbeddedEngine::execute(const QString& sql, const QVector<QVariant>& binds)
{
    if (const auto call = erp::parseExec(sql)) {
        QVector<Param> params = positional(*call, binds);
        erp::callProcedure(m_db, call->procedure, params);
        return -1; // the server reports no row count for a procedure under SET NOCOUNT
    }
    return m_db.execute(erp::translateTsql(sql), binds);
}

ResultSet EmbeddedEngine::callProcedure(const QString& name, QVector<Param>& params, bool wantRows)
{
    ResultSet rows = erp::callProcedure(m_db, name, params);
    return wantRows ? rows : ResultSet();
}

void EmbeddedEngine::prepareForDealer()
{
    erp::buildSearchIndexInBackground(m_db);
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
