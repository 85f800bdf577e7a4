#include "data/OdbcEngine.h"

#include "data/SqlText.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>

// Windows' ODBC headers take their types from the system's headers and do not include them.
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace {

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

FieldType typeOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::QString: return FieldType::Text;
    default: return FieldType::Unknown;
    }
}

QVariant bindable(const QVariant& v)
{
    // A null without a type cannot be bound through ODBC; send it as a null text.
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.typeId() == QMetaType::QDate)
        return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
    return v;
}

ResultSet readRows(QSqlQuery& q)
{
    ResultSet rs;
    const QSqlRecord rec = q.record();
    const int nCols = rec.count();
    rs.columns.resize(nCols);
    for (int c = 0; c < nCols; ++c) {
        const QSqlField f = rec.field(c);
        // A driver may count the table name's length in bytes where Qt reads characters: what follows the
        // name's end is not part of it.
        QString table = f.tableName();
        if (const int nul = table.indexOf(QChar(0)); nul >= 0)
            table.truncate(nul);
        rs.columns[c] = ColumnInfo{f.name(), typeOf(f.metaType()), table};
    }
    while (q.next())
        for (int c = 0; c < nCols; ++c)
            rs.cells.push_back(q.value(c));
    // A fetch that fails (the server raised an error among the rows) ends the loop like the last row does.
    if (q.lastError().isValid())
        throw DatabaseError(errorText(q.lastError()));
    return rs;
}

// Every result the statement returns, each read to its end: SQL Server sends an error raised later in a batch
// or procedure after the results before it, so a result left unread would hide it. The first error is thrown.
QVector<ResultSet> readResults(QSqlQuery& q)
{
    QVector<ResultSet> sets;
    do {
        if (q.isSelect())
            sets << readRows(q);
    } while (q.nextResult());
    if (q.lastError().isValid())
        throw DatabaseError(errorText(q.lastError()));
    return sets;
}

} // namespace

OdbcEngine::OdbcEngine(const QString& odbcConnectionString, int loginTimeoutSeconds)
{
    static QAtomicInt counter;
    m_name = QStringLiteral("velm-odbc-%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setDatabaseName(odbcConnectionString);
    // Qt sets these on the connection handle before it connects.
    db.setConnectOptions(connectOptions(loginTimeoutSeconds));
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DatabaseError(text);
    }
}

OdbcEngine::~OdbcEngine()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QString OdbcEngine::connectOptions(int loginTimeoutSeconds)
{
    return loginTimeoutSeconds > 0 ? QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeoutSeconds) : QString();
}

QString OdbcEngine::connectOptions() const
{
    return QSqlDatabase::database(m_name, false).connectOptions();
}

QSqlQuery OdbcEngine::prepare(const QString& sql) const
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DatabaseError(errorText(q.lastError()));
    // Qt has no setting for the query time-out; it goes on the statement handle that prepare() made and
    // exec() runs.
    const QVariant handle = q.result()->handle();
    if (handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        throw DatabaseError(QStringLiteral("ODBC sorgusuna zaman aşımı verilemedi."));
    const SQLHANDLE statement = *static_cast<const SQLHANDLE*>(handle.constData());
    const SQLULEN seconds = SQLULEN(std::max(m_commandTimeout, 0));
    if (!SQL_SUCCEEDED(
            SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), SQL_IS_UINTEGER)))
        throw DatabaseError(
            QStringLiteral("ODBC sürücüsü %1 saniyelik sorgu zaman aşımını kabul etmedi.").arg(m_commandTimeout));
    return q;
}

bool OdbcEngine::isOpen() const
{
    return QSqlDatabase::database(m_name, false).isOpen();
}

void OdbcEngine::close()
{
    QSqlDatabase::database(m_name, false).close();
}

ResultSet OdbcEngine::query(const QString& sql, const QVector<QVariant>& binds)
{
    QSqlQuery q = prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(bindable(v));
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()));
    // The rows are the first result's that has rows; the rest are read for their errors.
    QVector<ResultSet> sets = readResults(q);
    return sets.isEmpty() ? ResultSet() : sets.takeFirst();
}

QString OdbcEngine::queryBatch(const QVector<BoundQuery>& statements)
{
    // A statement may end in a "--" comment: each goes on a line of its own.
    QString batch = QStringLiteral("SET NOCOUNT ON;");
    for (const BoundQuery& s : statements)
        batch += u'\n' + s.sql + QStringLiteral("\n;");
    return batch;
}

QVector<ResultSet> OdbcEngine::queryAll(const QVector<BoundQuery>& statements)
{
    if (statements.size() == 1)
        return {query(statements.first().sql, statements.first().binds)};
    QSqlQuery q = prepare(queryBatch(statements));
    for (const BoundQuery& s : statements)
        for (const QVariant& v : s.binds)
            q.addBindValue(bindable(v));
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()));
    QVector<ResultSet> sets = readResults(q);
    if (sets.size() != statements.size())
        throw DatabaseError(QStringLiteral("Sorgu sonuçları okunamadı: %1 sorgunun %2 sonucu geldi.")
                                .arg(statements.size())
                                .arg(sets.size()));
    return sets;
}

QVector<ResultSet> OdbcEngine::batch(const QString& sql, const QVector<QVariant>& binds)
{
    QSqlQuery q = prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(bindable(v));
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()));
    return readResults(q);
}

int OdbcEngine::execute(const QString& sql, const QVector<QVariant>& binds)
{
    QSqlQuery q = prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(bindable(v));
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()));
    // The count is the first statement's; the results after it are read for their errors.
    const int affected = q.numRowsAffected();
    readResults(q);
    return affected;
}

QString OdbcEngine::procedureBatch(const QString& name, const QVector<Param>& params)
{
    QString declare = QStringLiteral("SET NOCOUNT ON; DECLARE @rv int;");
    QStringList args;
    QStringList outputs{QStringLiteral("@rv AS [RETURN_VALUE]")};
    int n = 0;
    for (const Param& p : params) {
        if (p.direction == ParamDirection::ReturnValue)
            continue;
        QString pname = p.name.startsWith(u'@') ? p.name : u'@' + p.name;
        if (p.direction == ParamDirection::Input) {
            args << pname + QStringLiteral("=?");
            continue;
        }
        const QString local = QStringLiteral("@o%1").arg(++n);
        declare += QStringLiteral(" DECLARE %1 %2;").arg(local, sqlTypeOf(p));
        if (p.direction == ParamDirection::InputOutput)
            declare += QStringLiteral(" SET %1 = ?;").arg(local);
        args << pname + u'=' + local + QStringLiteral(" OUTPUT");
        outputs << local + QStringLiteral(" AS [") + pname + u']';
    }
    return declare + QStringLiteral(" EXEC @rv = ") + name + u' ' + args.join(QStringLiteral(", "))
           + QStringLiteral("; SELECT ") + outputs.join(QStringLiteral(", ")) + u';';
}

ResultSet OdbcEngine::callProcedure(const QString& name, QVector<Param>& params, bool wantRows)
{
    // In/out values are bound first (their SET statements come first), then the inputs in order.
    QVector<QVariant> binds;
    for (const Param& p : params)
        if (p.direction == ParamDirection::InputOutput)
            binds << bindable(p.value);
    for (const Param& p : params)
        if (p.direction == ParamDirection::Input)
            binds << bindable(p.value);

    QSqlQuery q = prepare(procedureBatch(name, params));
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()));

    // Every result set but the last belongs to the procedure; the last one carries the outputs.
    QVector<ResultSet> sets = readResults(q);
    if (sets.isEmpty())
        throw DatabaseError(QStringLiteral("%1: prosedür çıktıları okunamadı.").arg(name));
    const ResultSet outputs = sets.takeLast();
    if (outputs.rowCount() > 0) {
        for (Param& p : params) {
            if (p.direction == ParamDirection::ReturnValue) {
                p.value = outputs.at(0, 0);
            } else if (p.direction != ParamDirection::Input) {
                const QString pname = p.name.startsWith(u'@') ? p.name : u'@' + p.name;
                const int col = outputs.columnIndex(pname);
                if (col >= 0)
                    p.value = outputs.at(0, col);
            }
        }
    }
    if (!wantRows || sets.isEmpty())
        return ResultSet();
    return sets.first();
}

void OdbcEngine::beginTransaction()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.transaction())
        throw DatabaseError(errorText(db.lastError()));
}

void OdbcEngine::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.commit())
        throw DatabaseError(errorText(db.lastError()));
}

void OdbcEngine::rollback()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.rollback())
        throw DatabaseError(errorText(db.lastError()));
}
