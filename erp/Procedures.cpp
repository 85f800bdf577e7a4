/*
 * Keeps a process-wide registry of stored procedures keyed by upper-cased name, filled with the
 * built-in modules on the first lookup. callProcedure finds the entry, gives declared names to
 * positional arguments, checks the call as the server would, and runs the body on a ProcCall that
 * reads and writes the caller's parameter vector in place. Procedures registered without a
 * declaration skip both naming and checking.
 */
#include "erp/Procedures.h"

#include <QHash>
#include <algorithm>
#include <mutex>
#include <vector>

namespace erp {

// Each procedure module of the ERP adds its procedures here.
void registerBuiltinProcedures();

namespace {

struct Registered {
    QString name;
    // Empty for a procedure registered without a declaration; callProcedure then neither names
    // positional arguments nor checks the call.
    std::optional<ParamDecls> params;
    Procedure body;
};

QHash<QString, Registered>& registry()
{
    // Keys are upper-cased names; each value keeps the name as registered, for procedureNames.
    static QHash<QString, Registered> procedures;
    return procedures;
}

void ensureBuiltins()
{
    static std::once_flag once;
    // call_once runs the built-in registration once even when the first lookups come from several
    // threads.
    std::call_once(once, [] { registerBuiltinProcedures(); });
}

const Registered* find(const QString& name)
{
    ensureBuiltins();
    auto it = registry().constFind(name.toUpper());
    return it == registry().constEnd() ? nullptr : &it.value();
}

bool sameName(const QString& a, const QString& b)
{
    // Comparing sizes first rejects most non-matches before the case-insensitive compare.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The server refuses a parameter the procedure does not have before it looks for missing ones. Callers
// mostly give the parameters in their declared order, so each name is looked for from the declaration after
// the one found last: a call in order costs one comparison a parameter, and the order procedures have fifty.
void checkCall(const QString& calledName, const ParamDecls& declared, const QVector<Param>& params)
{
    const qsizetype count = declared.size();
    std::vector<bool> given(size_t(count), false);
    qsizetype next = 0;
    for (const Param& p : params) {
        if (p.direction == ParamDirection::ReturnValue)
            continue;
        qsizetype at = -1;
        // The search wraps around: with 4 declared and next = 3 it tries 3, 0, 1, 2, so an
        // out-of-order name is still found within count comparisons.
        for (qsizetype k = 0; k < count && at < 0; ++k) {
            const qsizetype i = (next + k) % count;
            if (sameName(declared[i].name, p.name))
                at = i;
        }
        if (at < 0)
            throw DatabaseError(QStringLiteral("%1 is not a parameter for procedure %2.").arg(p.name, calledName));
        given[size_t(at)] = true;
        // A repeated parameter only sets its flag again and is not refused.
        next = at + 1;
    }
    for (qsizetype i = 0; i < count; ++i) {
        // This runs only after every given name has matched, so an unknown parameter is reported
        // before a missing one.
        if (!declared[i].hasDefault && !given[size_t(i)])
            throw DatabaseError(
                QStringLiteral("Procedure or function '%1' expects parameter '%2', which was not supplied.")
                    .arg(calledName, declared[i].name));
    }
}

} // namespace

Param* ProcCall::find(const QString& name) const
{
    // Returns a pointer into the caller's vector, so setOutput writes straight into the parameters
    // callProcedure was given; the first case-insensitive match wins.
    for (Param& p : m_params)
        if (sameName(p.name, name))
            return &p;
    return nullptr;
}

bool ProcCall::has(const QString& name) const
{
    return find(name) != nullptr;
}

QVariant ProcCall::value(const QString& name) const
{
    const Param* p = find(name);
    if (!p)
        throw DatabaseError(QStringLiteral("Procedure expects parameter '%1', which was not supplied.").arg(name));
    return p->value;
}

void ProcCall::setOutput(const QString& name, const QVariant& value)
{
    // A name the call does not carry is ignored, whereas value throws for it.
    if (Param* p = find(name))
        p->value = value;
}

void registerProcedure(const QString& name, ParamDecls params, Procedure procedure)
{
    // Registering a name again, in any case, replaces the earlier entry.
    registry().insert(name.toUpper(), Registered{name, std::move(params), std::move(procedure)});
}

void registerProcedure(const QString& name, Procedure procedure)
{
    registry().insert(name.toUpper(), Registered{name, std::nullopt, std::move(procedure)});
}

const Procedure* findProcedure(const QString& name)
{
    const Registered* r = find(name);
    return r ? &r->body : nullptr;
}

QStringList procedureNames()
{
    ensureBuiltins();
    QStringList names;
    for (const Registered& r : std::as_const(registry()))
        names << r.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

std::optional<ParamDecls> procedureParams(const QString& name)
{
    const Registered* r = find(name);
    return r ? r->params : std::nullopt;
}

ResultSet callProcedure(SqliteDb& db, const QString& name, QVector<Param>& params)
{
    const Registered* r = find(name);
    if (!r)
        throw DatabaseError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    if (r->params) {
        // Unnamed values are the leading arguments, by position, as in "EXEC name ?, ?".
        int position = 0;
        for (Param& p : params) {
            // Named values and the return value are left alone; unnamed ones take declared names
            // in order, so "EXEC P ?, ?" on a procedure declaring @A, @B gives @A and @B.
            if (!p.name.isEmpty() || p.direction == ParamDirection::ReturnValue)
                continue;
            // More unnamed values than declarations throws here, before checkCall runs.
            if (position >= r->params->size())
                throw DatabaseError(
                    QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(name));
            p.name = (*r->params)[position++].name;
        }
        checkCall(name, *r->params, params);
    }
    ProcCall call(db, params);
    // The body works on the mutated params, so outputs it sets are visible to the caller after
    // return.
    return r->body(call);
}

} // namespace erp
