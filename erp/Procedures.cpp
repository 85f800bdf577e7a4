#include "erp/Procedures.h"

#include <QHash>
#include <mutex>

namespace erp {

// Each procedure module of the ERP adds its procedures here.
void registerBuiltinProcedures();

namespace {
QHash<QString, Procedure>& registry()
{
    static QHash<QString, Procedure> procedures;
    return procedures;
}

void ensureBuiltins()
{
    static std::once_flag once;
    std::call_once(once, [] { registerBuiltinProcedures(); });
}
} // namespace

Param* ProcCall::find(const QString& name) const
{
    for (Param& p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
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
    if (Param* p = find(name))
        p->value = value;
}

void registerProcedure(const QString& name, Procedure procedure)
{
    registry().insert(name.toUpper(), std::move(procedure));
}

const Procedure* findProcedure(const QString& name)
{
    ensureBuiltins();
    auto it = registry().constFind(name.toUpper());
    return it == registry().constEnd() ? nullptr : &it.value();
}

} // namespace erp
