/*
 * Keeps a process-wide, mutex-guarded list of statement-failure rules and a dropped-connection
 * flag, which tests set with failStatement, dropConnection and restore. The engine calls check
 * before each statement and checkOpen before each open. Both first read an atomic flag that every
 * change to the state refreshes, so with nothing set they return without taking the lock. check
 * walks the rules in the order they were added: a matching rule first spends its skip count, then
 * throws its text on each match until its times reach zero and it is removed.
 */
#include "erp/EmbeddedFaults.h"

#include "engine/Engine.h"

#include <QMutex>
#include <atomic>
#include <vector>

namespace EmbeddedFaults {

namespace {

struct Rule {
    QString match;
    QString text;
    int skip = 0; // matching calls to let through first
    int times = 1;
};

struct State {
    QMutex mutex;
    std::vector<Rule> rules;
    bool dropped = false;
};

State& state()
{
    static State s;
    return s;
}

// Set while any rule or the drop is in force: an engine without faults pays one relaxed load per call.
std::atomic<bool> g_active{false};

void updateActive(const State& s)
{
    g_active.store(s.dropped || !s.rules.empty(), std::memory_order_relaxed);
}

} // namespace

QString lostConnectionText()
{
    return QStringLiteral("[FreeTDS][SQL Server]Read from the server failed");
}

QString unreachableText()
{
    return QStringLiteral("[FreeTDS][SQL Server]Unable to connect to data source");
}

void failStatement(const QString& match, const QString& text, int nth, int times)
{
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    // nth 1 gives skip 0, so the very next match fails; nth 3 with times 2 gives skip 2 and fails
    // the third and fourth matches. Values below 1 clamp to one immediate failure.
    s.rules.push_back(Rule{match, text, qMax(0, nth - 1), qMax(1, times)});
    updateActive(s);
}

void dropConnection()
{
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    s.dropped = true;
    updateActive(s);
}

void restore()
{
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    s.rules.clear();
    s.dropped = false;
    updateActive(s);
}

bool isDropped()
{
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    return s.dropped;
}

int pendingFailures()
{
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    int n = 0;
    for (const Rule& r : s.rules)
        n += r.times;
    return n;
}

void check(const QString& statement)
{
    if (!g_active.load(std::memory_order_relaxed))
        return;
    State& s = state();
    QString failure;
    {
        const QMutexLocker lock(&s.mutex);
        if (s.dropped) {
            failure = lostConnectionText();
        } else {
            for (auto it = s.rules.begin(); it != s.rules.end(); ++it) {
                if (!statement.contains(it->match, Qt::CaseInsensitive))
                    continue;
                if (it->skip > 0) {
                    --it->skip;
                    continue;
                }
                failure = it->text;
                // erase invalidates it; the break right after keeps the loop from touching it
                // again.
                if (--it->times == 0)
                    s.rules.erase(it);
                updateActive(s);
                break;
            }
        }
    }
    // The throw happens after the locker's scope, so the mutex is already released when
    // DatabaseError propagates.
    if (!failure.isNull())
        throw DatabaseError(failure);
}

void checkOpen()
{
    if (g_active.load(std::memory_order_relaxed) && isDropped())
        throw DatabaseError(unreachableText());
}

} // namespace EmbeddedFaults
