#pragma once

#include "engine/Engine.h"

#include <QString>
#include <QStringList>

// SQL text with ":NAME" parameters turned into "?" placeholders, and the names in the order they stand.
// Quoted strings, quoted identifiers and comments are left alone.
struct ParsedSql {
    QString positional;
    QStringList names; // one entry per placeholder; a name used twice appears twice
};

ParsedSql parseSqlParameters(const QString& sql);

// The T-SQL type a procedure parameter is declared with in a batch's variable.
QString sqlTypeOf(const Param& p);

// `calls` calls of one procedure as one T-SQL batch: "SET NOCOUNT ON;", one variable per in/out or output
// parameter, then per call the in/out values set and "EXEC <procedure> @A=?, @B=@o1 OUTPUT;". An input marked
// in `shared` has the same value in every call: it is set once into a variable at the start ("SET @s1=?") and
// each call passes the variable. Binds: the shared values in the parameters' order, then per call its in/out
// values and its other inputs, in the parameters' order. The return value and the outputs are not read back.
QString procedureCallsBatch(const QString& procedure, const QVector<Param>& params, int calls,
                            const QVector<bool>& shared = {});

// A batch of procedureCallsBatch() that commits all its statements or none, as one request: after
// "SET NOCOUNT ON;" it opens a transaction in a TRY block, commits at the end and, in the CATCH block, rolls
// back and throws the error again, so the client reads the database's own text. XACT_ABORT rolls back too when
// the client gives up on the request (its time-out), where the CATCH block never runs; it is set off again after.
QString inOwnTransaction(const QString& batch);
