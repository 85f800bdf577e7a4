#pragma once

#include <QString>

// Failures the embedded ERP reports on request: a test tells it to refuse a chosen statement or to lose the
// connection, and sees what the program does then. Nothing is injected unless a test asks; the rules hold
// for every embedded engine of the process (the connection makes its engines itself), until restore().
namespace EmbeddedFaults {

// What a statement gets while the connection is down, and what an open gets: the SQL Server driver's texts.
QString lostConnectionText();
QString unreachableText();

// Fails the `nth` following call (1: the next) whose statement text or procedure name contains `match`
// (without case), and `times - 1` matching calls after it, with `text` as the database's own error text.
// Transactions are matched as "BEGIN TRANSACTION" and "COMMIT"; a rollback is never refused by a rule.
void failStatement(const QString& match, const QString& text, int nth = 1, int times = 1);

// Every following call fails with lostConnectionText(), and every open with unreachableText(), until
// restore(). A transaction open on the dropped connection is rolled back, as the server does when the session
// ends.
void dropConnection();

// No rule left and the connection back.
void restore();

bool isDropped();
// Failures the rules still owe: a test checks with it that the statement it meant was reached.
int pendingFailures();

// The engine's side, before every call: throws DatabaseError when a rule or the drop applies.
void check(const QString& statement);
void checkOpen();

} // namespace EmbeddedFaults
