#pragma once

#include <QString>
#include <QVector>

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

// A batch of procedure calls with named arguments, as the client sends several calls in one request:
//   SET NOCOUNT ON; DECLARE @o1 int; SET @o1=?; EXEC name @A=?, @B=@o1 OUTPUT; EXEC ...
// Each step is a variable set from the next bound value or a call; an argument is "?" (the next bound value)
// or a declared variable, passed as a value or OUTPUT (the call writes it back). A SELECT, INSERT, UPDATE or
// DELETE between them is a statement of its own: its "?" take the next bound values and its "@name" the
// variables' values (a call's output read back, a header's id used by the next statement).
// A batch that commits all or nothing (the data layer's inOwnTransaction) frames its steps with
//   SET XACT_ABORT ON; BEGIN TRY BEGIN TRANSACTION; ... COMMIT TRANSACTION; END TRY BEGIN CATCH
//   IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION; [SET XACT_ABORT OFF;] THROW; END CATCH;
// The frame's begin and commit are steps; its CATCH block is only accepted in that form (roll back, throw again),
// which is what the engine does on any failure between them.
struct BatchArgument {
    QString parameter; // empty: passed by position
    QString variable;  // empty: the next bound value
    bool output = false;
};
struct BatchStep {
    QString variable;  // SET: the variable
    QString procedure; // EXEC: the procedure, empty for a SET
    QVector<BatchArgument> arguments;
    QString text;       // the statement as sent
    bool plain = false; // a statement of its own (text)
    enum class Frame { None, Begin, Commit };
    Frame frame = Frame::None; // the all-or-nothing frame's BEGIN TRANSACTION or COMMIT
};
// The steps, or nothing when the text is not such a batch.
std::optional<QVector<BatchStep>> parseCallBatch(const QString& sql);
} // namespace erp
