#pragma once

#include <QString>

#include <optional>

namespace erp {
// Rewrites the few SQL Server constructs the client's statements use into SQLite's dialect:
// "TOP n" (also after DISTINCT) becomes a LIMIT at the end of its SELECT, table hints
// "WITH (NOLOCK, ...)" are dropped, the "DBO." owner prefix is dropped and N'...' literals lose their N.
// Everything else passes through unchanged. A TOP that SQLite cannot express the same way (PERCENT,
// WITH TIES, a non-literal count, a TOP member of a UNION) throws DatabaseError instead of running a
// different query.
QString translateTsql(const QString& sql);

// "EXEC [dbo.]name ?, ?, ..." (or EXECUTE): a procedure called with every argument bound, by position.
struct ExecStatement {
    QString procedure;
    int arguments = 0;
};
// The call, or nothing when the statement is not such a call.
std::optional<ExecStatement> parseExec(const QString& sql);
} // namespace erp
