/*
 * Runs one stored procedure through the connection's engine, either one call at a time or as many
 * queued calls packed into T-SQL batches. A single call converts a copy of the declared parameters
 * to their declared types and hands it to the engine. It then copies the outputs back by position.
 * queueProc() keeps such converted copies until send() splits them into requests under
 * MaxBatchParameters, binding inputs that are equal in every call only once per request.
 * Statements passed as `after` ride on the last request, whose result sets give back the last
 * call's outputs and the queries' rows.
 */
#include "data/StoredProc.h"

#include "data/Connection.h"
#include "data/SqlText.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <cmath>

StoredProc::StoredProc(const QString& name, Connection* connection, const QString& procedureName, QObject* parent)
    : DataSet(name, connection, Kind::Procedure, parent)
    , m_procedure(procedureName)
{
}

// Parameters keep their declaration order, which is the bind order of a call and of each batch and
// the numbering outputVariable() uses.
void StoredProc::addParam(const QString& name, FieldType type, ParamDirection direction, int size)
{
    Param p;
    p.name = name;
    p.type = type;
    p.direction = direction;
    p.size = size;
    m_params << p;
}

void StoredProc::addDecimalParam(const QString& name, int precision, int scale)
{
    // Precision and scale go onto the entry addParam() has just appended, as a Float input.
    addParam(name, FieldType::Float);
    m_params.last().precision = precision;
    m_params.last().scale = scale;
}

QVector<Param> StoredProc::converted()
{
    // Declared types decide how a value travels: a quantity typed as text still goes as a number.
    QVector<Param> params = m_params;
    // Works on a copy, so m_params keeps the values as given; null values pass unchanged, and a
    // value that cannot be converted goes to fail() with the parameter's name and the given text.
    for (Param& p : params) {
        if (p.value.isNull())
            continue;
        bool ok = true;
        const QVariant given = p.value;
        switch (p.type) {
        case FieldType::Integer: p.value = p.value.toLongLong(&ok); break;
        case FieldType::Float: {
            // A decimal parameter carries its scale's decimals, as the server's decimal type keeps them.
            const double scale = std::pow(10.0, p.scale);
            const double v = p.value.toDouble(&ok);
            // E.g. 12.3456 with scale 2: 1234.56 rounds to 1235, giving 12.35. Values whose scaled
            // size reaches 9e15 are left as they are, since near 2^53 a double no longer holds
            // every integer. NaN and infinity also pass through and then fail through ok.
            p.value = std::isfinite(v) && std::fabs(v) * scale < 9e15 ? std::round(v * scale) / scale : v;
            ok = ok && std::isfinite(v);
            break;
        }
        case FieldType::Boolean: p.value = p.value.toBool(); break;
        case FieldType::Text: p.value = p.value.toString(); break;
        default: break;
        }
        if (!ok)
            fail(QStringLiteral("'%1' parametresinin değeri geçersiz: %2").arg(p.name, given.toString()));
    }
    return params;
}

ResultSet StoredProc::call(bool wantRows)
{
    QVector<Param> params = converted();
    // The engine writes outputs into the converted copy, which keeps m_params' order. Index i is
    // the same parameter in both, and every non-input one (in/out, output, return value) is copied
    // back.
    ResultSet rows = engine().callProcedure(m_procedure, params, wantRows);
    for (int i = 0; i < params.size(); ++i)
        if (params[i].direction != ParamDirection::Input)
            m_params[i].value = params[i].value;
    return rows;
}

void StoredProc::open()
{
    // An open procedure is not run again while it stays open.
    if (isOpen())
        return;
    setResult(call(true));
}

int StoredProc::execSql()
{
    call(false);
    // Always 0; no row count is read.
    return 0;
}

void StoredProc::queueProc()
{
    // A snapshot: later changes to the parameters do not alter a queued call.
    m_queued.append(converted());
}

void StoredProc::sendQueued()
{
    send(nullptr);
}

QVector<ResultSet> StoredProc::sendQueued(const QVector<BoundQuery>& after)
{
    return send(&after);
}

QVector<ResultSet> StoredProc::sendQueuedAllOrNone(const QVector<BoundQuery>& after)
{
    return send(&after, true);
}

QString StoredProc::outputVariable(const QString& param) const
{
    // Numbered as procedureCallsBatch() declares them: the in/out and output parameters in their order.
    int n = 0;
    for (const Param& p : m_params) {
        if (p.direction == ParamDirection::Input || p.direction == ParamDirection::ReturnValue)
            continue;
        ++n;
        // Counts from 1 over in/out and output parameters only. E.g. with @A input, @B output and
        // @C in/out, "@c" gives "@o2". Inputs and unknown names go to fail() and return an empty
        // string.
        if (p.name.compare(param, Qt::CaseInsensitive) == 0)
            return QStringLiteral("@o%1").arg(n);
    }
    fail(QStringLiteral("'%1' bir çıktı parametresi değil").arg(param));
    return QString();
}

QVector<ResultSet> StoredProc::send(const QVector<BoundQuery>* after, bool allOrNone)
{
    // The queue is emptied before anything is sent, so no call is sent twice, even when a request
    // fails.
    const QVector<QVector<Param>> calls = std::exchange(m_queued, {});
    QVector<ResultSet> rows;
    // Nothing queued and nothing after: no round trip at all.
    if (calls.isEmpty() && (!after || after->isEmpty()))
        return rows;
    int afterBinds = 0;
    int afterQueries = 0;
    QString tail;
    if (after) {
        for (const BoundQuery& s : *after) {
            afterBinds += int(s.binds.size());
            if (s.sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
                ++afterQueries;
            // A statement may end in a "--" comment: each goes on a line of its own.
            tail += u'\n' + s.sql + QStringLiteral("\n;");
        }
    }
    // The last call's outputs, read back as a single call reads them.
    QStringList outputs;
    // Outputs are read only when there are both calls and `after`; this SELECT ends the tail, so
    // its result set comes last.
    if (after && !calls.isEmpty())
        for (const Param& p : m_params)
            if (p.direction == ParamDirection::InputOutput || p.direction == ParamDirection::Output)
                outputs << outputVariable(p.name) + QStringLiteral(" AS [") + p.name + u']';
    if (!outputs.isEmpty())
        tail += QStringLiteral("\nSELECT ") + outputs.join(u',') + u';';

    const QVector<Param> first = calls.isEmpty() ? m_params : calls.first();
    // An input with one value in every call (the dealer, the date, the order's id) is bound once per request.
    QVector<bool> shared(first.size(), false);
    int sharedCount = 0;
    int perCall = 0;
    for (int i = 0; i < first.size(); ++i) {
        if (first[i].direction == ParamDirection::ReturnValue)
            continue;
        if (first[i].direction == ParamDirection::Input) {
            const QVariant& v = first[i].value;
            // Equal in every call means the same type, the same null-ness and an equal value. The
            // type check keeps values of different types, which QVariant may still call equal,
            // from being shared. With no calls all_of is true, but nothing is bound then.
            shared[i] = std::all_of(calls.cbegin(), calls.cend(), [&](const QVector<Param>& c) {
                return c[i].value.typeId() == v.typeId() && c[i].value.isNull() == v.isNull() && c[i].value == v;
            });
        }
        if (shared[i])
            ++sharedCount;
        else
            ++perCall;
    }
    // E.g. 20 per-call parameters, 2 shared and 10 after-binds: (2000-2-10)/20 = 99 calls per
    // request. At least one call goes even when shared and after-binds alone exceed the limit.
    const int perRequest = std::max(1, (MaxBatchParameters - sharedCount - afterBinds) / std::max(1, perCall));
    const bool oneRequest = calls.size() <= perRequest;
    std::optional<Transaction> transaction;
    // A connection transaction spans several requests; a single request wraps itself instead.
    if (allOrNone && !oneRequest)
        transaction.emplace(*connection());
    int start = 0;
    // do-while runs once even with no calls, so `after` is still sent behind a bare "SET NOCOUNT
    // ON;".
    do {
        const int n = std::min(perRequest, int(calls.size()) - start);
        const bool last = start + n >= calls.size();
        QVector<QVariant> binds;
        binds.reserve(sharedCount + n * perCall + (last ? afterBinds : 0));
        // Shared values open each request's binds, matching the variable set at the batch's start;
        // with n = 0 that statement is absent.
        if (n > 0)
            for (int i = 0; i < first.size(); ++i)
                if (shared[i])
                    binds << first[i].value;
        // Per call, as a single call binds them: the in/out values, then the other inputs.
        for (int c = start; c < start + n; ++c) {
            for (const Param& p : calls[c])
                if (p.direction == ParamDirection::InputOutput)
                    binds << p.value;
            for (int i = 0; i < first.size(); ++i)
                if (calls[c][i].direction == ParamDirection::Input && !shared[i])
                    binds << calls[c][i].value;
        }
        QString text = n > 0 ? procedureCallsBatch(m_procedure, first, n, shared) : QStringLiteral("SET NOCOUNT ON;");
        // Only the calls are wrapped: the tail with `after` and the outputs' SELECT is appended
        // after the commit.
        if (allOrNone && oneRequest && n > 0)
            text = inOwnTransaction(text);
        if (!last || !after) {
            // Earlier requests, and every request when there is no `after`, run without their
            // result sets being read.
            engine().execute(text, binds);
        } else {
            for (const BoundQuery& s : *after)
                binds << s.binds;
            QVector<ResultSet> results = engine().batch(text + tail, binds);
            // A procedure that returns rows of its own puts them first: the outputs come last, the queries'
            // rows before them.
            if (!outputs.isEmpty()) {
                if (results.isEmpty())
                    fail(QStringLiteral("%1: prosedür çıktıları okunamadı.").arg(m_procedure));
                const ResultSet out = results.takeLast();
                // Only the first row is read; a parameter whose column is absent keeps its value.
                for (int i = 0; i < m_params.size() && out.rowCount() > 0; ++i) {
                    const Param& p = m_params[i];
                    if (p.direction != ParamDirection::InputOutput && p.direction != ParamDirection::Output)
                        continue;
                    const int col = out.columnIndex(p.name);
                    if (col >= 0)
                        m_params[i].value = out.at(0, col);
                }
            }
            if (results.size() < afterQueries)
                fail(QStringLiteral("Sorgu sonuçları okunamadı: %1 sorgunun %2 sonucu geldi.")
                         .arg(afterQueries)
                         .arg(results.size()));
            // E.g. a procedure returning two sets and one SELECT after: [p1, p2, q1, out] loses
            // out, and mid(2) yields [q1]; the procedure's own rows are dropped.
            rows = results.mid(results.size() - afterQueries);
        }
        start += n;
    } while (start < calls.size());
    // Commits only after every request has gone.
    if (transaction)
        transaction->commit();
    return rows;
}
