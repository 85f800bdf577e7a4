#pragma once

#include "engine/Engine.h"

#include <functional>
#include <optional>

class SqliteDb;

namespace erp {

// The stored procedures of the embedded ERP: C++ functions registered by name (compared without case).
// A procedure reads its parameters by name, writes its output parameters and returns its rows.
class ProcCall
{
public:
    ProcCall(SqliteDb& db, QVector<Param>& params)
        : m_db(db)
        , m_params(params)
    {
    }
    SqliteDb& db() { return m_db; }
    bool has(const QString& name) const;
    QVariant value(const QString& name) const; // unknown names throw
    void setOutput(const QString& name, const QVariant& value);
    QVector<Param>& params() { return m_params; }

private:
    Param* find(const QString& name) const;
    SqliteDb& m_db;
    QVector<Param>& m_params;
};

using Procedure = std::function<ResultSet(ProcCall&)>;

// One parameter as the procedure declares it. Without a default the caller must supply it (NULL counts as
// supplied, as it does on the server).
struct ParamDecl {
    QString name; // with its "@"
    bool hasDefault = false;
};
using ParamDecls = QVector<ParamDecl>;

// The ERP's procedures are registered with their declared parameters, and every call is checked against
// them the way the server checks it. A procedure registered without a declaration (a test's own) is not.
void registerProcedure(const QString& name, ParamDecls params, Procedure procedure);
void registerProcedure(const QString& name, Procedure procedure);

// The body of a procedure, for callers that run it directly (benchmarks); the call is not checked.
const Procedure* findProcedure(const QString& name);

// The registered names, as registered, sorted.
QStringList procedureNames();
// The declared parameters, or nothing for an undeclared (or unknown) procedure.
std::optional<ParamDecls> procedureParams(const QString& name);

// Checks the call against the declaration and runs the procedure; an unknown procedure, a parameter it does
// not have or a missing required one fails with the server's wording. Parameters without a name are the
// declared ones by position (a call "EXEC name ?, ?").
ResultSet callProcedure(SqliteDb& db, const QString& name, QVector<Param>& params);

} // namespace erp
