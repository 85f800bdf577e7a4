#pragma once

#include "data/DataSet.h"

// A stored procedure with typed, named parameters (in, out, in/out, return value). Opening it fetches the
// rows the procedure returns; executing it only runs it. Output values are read back by name.
class StoredProc : public DataSet
{
    Q_OBJECT
public:
    StoredProc(const QString& name, Connection* connection, const QString& procedureName, QObject* parent = nullptr);

    QString procedureName() const { return m_procedure; }
    void setProcedureName(const QString& name) { m_procedure = name; }

    // Declares a parameter; names carry their "@" and compare without case.
    void addParam(const QString& name, FieldType type, ParamDirection direction = ParamDirection::Input, int size = 0);
    // A decimal(precision, scale) parameter: its value travels rounded to `scale` decimals.
    void addDecimalParam(const QString& name, int precision, int scale);
    const QVector<Param>& params() const { return m_params; }

    void open() override;
    int execSql() override;
    void execProc() { execSql(); }

    // SQL Server takes at most 2,100 parameters in one request; the driver's prepared call adds its own.
    static constexpr int MaxBatchParameters = 2000;
    // Keeps a call with the current values, converted as execProc() sends them, for sendQueued().
    void queueProc();
    // Sends the kept calls as batches of EXECs, as many calls per request as MaxBatchParameters allows: one
    // round trip per batch rather than per call. Outputs are not read back. When a call fails, the database's
    // text is thrown and calls of the same request may have run: run them inside a transaction.
    void sendQueued();
    // The same, with `after` at the end of the last request: statements with "?" placeholders for their binds,
    // which may use a call's output through outputVariable() (the last call's value). The last call's outputs
    // are read back into params() as execProc() does, and the rows of `after`'s queries (statements starting
    // with SELECT) are returned in their order: a call and the statements that need its outputs go as one
    // round trip.
    QVector<ResultSet> sendQueued(const QVector<BoundQuery>& after);
    // sendQueued(after) writing all the calls or none. When they go in one request, that request opens and
    // commits its own transaction (inOwnTransaction: no BEGIN and COMMIT of their own over the network); else
    // the requests run inside a transaction of the connection. `after` goes with the last request, after the calls.
    QVector<ResultSet> sendQueuedAllOrNone(const QVector<BoundQuery>& after);
    // The T-SQL variable that holds an output or in/out parameter's value in a batch of sendQueued().
    QString outputVariable(const QString& param) const;
    void clearQueued() { m_queued.clear(); } // what an earlier, failed walk left kept

private:
    QVector<ResultSet> send(const QVector<BoundQuery>* after, bool allOrNone = false);
    QVector<Param> converted();
    ResultSet call(bool wantRows);
    QString m_procedure;
    QVector<QVector<Param>> m_queued;
};
