#pragma once

#include "engine/Engine.h"

#include <functional>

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

void registerProcedure(const QString& name, Procedure procedure);
const Procedure* findProcedure(const QString& name);

} // namespace erp
