#include "data/StoredProc.h"

#include "data/Connection.h"

#include <cmath>

StoredProc::StoredProc(const QString& name, Connection* connection, const QString& procedureName, QObject* parent)
    : DataSet(name, connection, Kind::Procedure, parent)
    , m_procedure(procedureName)
{
}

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
    addParam(name, FieldType::Float);
    m_params.last().precision = precision;
    m_params.last().scale = scale;
}

ResultSet StoredProc::call(bool wantRows)
{
    // Declared types decide how a value travels: a quantity typed as text still goes as a number.
    QVector<Param> params = m_params;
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
    ResultSet rows = engine().callProcedure(m_procedure, params, wantRows);
    for (int i = 0; i < params.size(); ++i)
        if (params[i].direction != ParamDirection::Input)
            m_params[i].value = params[i].value;
    return rows;
}

void StoredProc::open()
{
    if (isOpen())
        return;
    setResult(call(true));
}

int StoredProc::execSql()
{
    call(false);
    return 0;
}
