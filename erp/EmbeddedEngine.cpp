#include "erp/EmbeddedEngine.h"

#include "erp/EmbeddedFaults.h"
#include "erp/Procedures.h"
#include "erp/SearchKeyIndex.h"
#include "erp/TsqlAdapter.h"

#include <QHash>

#include <functional>
#include <sqlite3.h>

namespace {
// The path of a database the server would let us reach now.
const QString& reachable(const QString& path)
{
    EmbeddedFaults::checkOpen();
    return path;
}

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

// A statement of a batch with its "?" bound in order and its variables turned into bound values, as SQLite
// takes it. Quoted texts, bracketed names and comments stay as they are.
QString boundStatement(const QString& sql, const std::function<QVariant()>& next,
                       const QHash<QString, QVariant>& variables, QVector<QVariant>& binds)
{
    QString out;
    out.reserve(sql.size());
    const auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'?') {
            binds << next();
            out += c;
        } else if (c == u'@' && i + 1 < sql.size() && word(sql[i + 1]) && (i == 0 || sql[i - 1] != u'@')) {
            qsizetype end = i + 1;
            while (end < sql.size() && word(sql[end]))
                ++end;
            // A variable never set is NULL, as on the server.
            binds << variables.value(sql.mid(i, end - i).toUpper());
            out += u'?';
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

EmbeddedEngine::EmbeddedEngine(const QString& path)
    : m_db(reachable(path))
{
    // Fail at open, as a server would, when the file is not a database.
    m_db.query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}

void EmbeddedEngine::fault(const QString& statement)
{
    try {
        EmbeddedFaults::check(statement);
    } catch (const DatabaseError&) {
        // A session the server lost takes its open transaction with it.
        if (EmbeddedFaults::isDropped() && sqlite3_get_autocommit(m_db.handle()) == 0)
            m_db.script(QStringLiteral("ROLLBACK"));
        throw;
    }
}

ResultSet EmbeddedEngine::query(const QString& sql, const QVector<QVariant>& binds)
{
    fault(sql);
    if (const auto call = erp::parseExec(sql)) {
        QVector<Param> params = positional(*call, binds);
        return erp::callProcedure(m_db, call->procedure, params);
    }
    return m_db.query(erp::translateTsql(sql), binds);
}

int EmbeddedEngine::execute(const QString& sql, const QVector<QVariant>& binds)
{
    if (const auto steps = erp::parseCallBatch(sql)) {
        runBatch(*steps, binds);
        return -1;
    }
    fault(sql);
    if (const auto call = erp::parseExec(sql)) {
        QVector<Param> params = positional(*call, binds);
        erp::callProcedure(m_db, call->procedure, params);
        return -1; // the server reports no row count for a procedure under SET NOCOUNT
    }
    return m_db.execute(erp::translateTsql(sql), binds);
}

QVector<ResultSet> EmbeddedEngine::batch(const QString& sql, const QVector<QVariant>& binds)
{
    const auto steps = erp::parseCallBatch(sql);
    if (!steps)
        throw DatabaseError(QStringLiteral("Toplu istek okunamadı: %1").arg(sql.left(200)));
    return runBatch(*steps, binds);
}

QVector<ResultSet> EmbeddedEngine::runBatch(const QVector<erp::BatchStep>& steps, const QVector<QVariant>& binds)
{
    // As the server runs it: step after step, each call checked on its own; the first failure ends the batch
    // here (the server may go on after some errors, but the client rolls back on any).
    QHash<QString, QVariant> variables;
    int next = 0;
    auto bound = [&] {
        if (next >= binds.size())
            throw DatabaseError(QStringLiteral("Parametre değeri eksik (%1. parametre)").arg(next + 1));
        return binds[next++];
    };
    QVector<ResultSet> results;
    // Inside an all-or-nothing frame: whether it opened the transaction itself (on the server a nested BEGIN
    // only counts, and the CATCH block's ROLLBACK takes every level back).
    bool framed = false;
    bool ownTransaction = false;
    try {
        for (const erp::BatchStep& step : steps)
            runStep(step, bound, variables, results, framed, ownTransaction);
    } catch (...) {
        if (framed && sqlite3_get_autocommit(m_db.handle()) == 0)
            m_db.script(QStringLiteral("ROLLBACK"));
        throw;
    }
    if (next != binds.size())
        throw DatabaseError(QStringLiteral("Toplu çağrıya fazla parametre değeri verildi (%1, kullanılan %2).")
                                .arg(binds.size())
                                .arg(next));
    return results;
}

void EmbeddedEngine::runStep(const erp::BatchStep& step, const std::function<QVariant()>& bound,
                             QHash<QString, QVariant>& variables, QVector<ResultSet>& results, bool& framed,
                             bool& ownTransaction)
{
    if (step.frame == erp::BatchStep::Frame::Begin) {
        fault(QStringLiteral("BEGIN TRANSACTION"));
        ownTransaction = sqlite3_get_autocommit(m_db.handle()) != 0;
        if (ownTransaction)
            m_db.script(QStringLiteral("BEGIN IMMEDIATE"));
        framed = true;
        return;
    }
    if (step.frame == erp::BatchStep::Frame::Commit) {
        fault(QStringLiteral("COMMIT"));
        if (ownTransaction)
            m_db.script(QStringLiteral("COMMIT"));
        framed = false;
        return;
    }
    if (step.plain) {
        QVector<QVariant> values;
        const QString text = boundStatement(step.text, bound, variables, values);
        fault(step.text);
        const QString sqlite = erp::translateTsql(text);
        if (step.text.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            results << m_db.query(sqlite, values);
        else
            m_db.execute(sqlite, values);
        return;
    }
    if (step.procedure.isEmpty()) {
        variables.insert(step.variable, bound());
        return;
    }
    QVector<Param> params;
    for (const erp::BatchArgument& a : step.arguments) {
        Param p;
        p.name = a.parameter;
        if (a.variable.isEmpty()) {
            p.value = bound();
        } else {
            // A variable never set is NULL, as on the server.
            p.value = variables.value(a.variable);
            if (a.output)
                p.direction = ParamDirection::InputOutput;
        }
        params << p;
    }
    fault(step.text);
    erp::callProcedure(m_db, step.procedure, params);
    for (int i = 0; i < params.size(); ++i)
        if (step.arguments[i].output)
            variables.insert(step.arguments[i].variable, params[i].value);
}

ResultSet EmbeddedEngine::callProcedure(const QString& name, QVector<Param>& params, bool wantRows)
{
    fault(name);
    ResultSet rows = erp::callProcedure(m_db, name, params);
    return wantRows ? rows : ResultSet();
}

void EmbeddedEngine::prepareForDealer()
{
    erp::buildSearchIndexInBackground(m_db);
}

void EmbeddedEngine::beginTransaction()
{
    fault(QStringLiteral("BEGIN TRANSACTION"));
    m_db.script(QStringLiteral("BEGIN IMMEDIATE"));
}

void EmbeddedEngine::commit()
{
    fault(QStringLiteral("COMMIT"));
    m_db.script(QStringLiteral("COMMIT"));
}

void EmbeddedEngine::rollback()
{
    // On a lost connection the server has rolled back already; the driver reports the lost link.
    if (EmbeddedFaults::isDropped())
        fault(QStringLiteral("ROLLBACK"));
    m_db.script(QStringLiteral("ROLLBACK"));
}
