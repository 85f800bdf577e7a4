#pragma once

// The distributor's network between the client and the database server, as a wrapper around an engine: every
// call that reaches the server costs one round trip, and every result crosses the line at its bandwidth. The
// wrapper counts round trips and result bytes, and waits the modelled time when told to (the benchmarks);
// tests count only. Bench and test support: the program never uses it.
//
// What counts as a round trip: opening (the login), each statement or procedure call, and each BEGIN, COMMIT
// and ROLLBACK (the driver sends those as statements of their own). Setting the command time-out is kept by
// the driver and sent with the next statement; the embedded engine's background work has no server to reach.

#include "data/OdbcEngine.h"
#include "engine/Engine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <type_traits>

struct WanModel {
    double roundTripMs = 40;
    double megabitsPerSecond = 20;
    bool wait = true; // false: count only

    double transferMs(qint64 bytes) const { return double(bytes) * 8.0 / (megabitsPerSecond * 1e6) * 1e3; }
};

// What crossed the line since the counter was last reset.
struct WanTraffic {
    int roundTrips = 0;
    qint64 bytes = 0;
    int largestRequest = 0; // the most values bound to one request (SQL Server takes 2,100)

    double modelledMs(const WanModel& model) const { return roundTrips * model.roundTripMs + model.transferMs(bytes); }
    WanTraffic operator-(const WanTraffic& before) const
    {
        return {roundTrips - before.roundTrips, bytes - before.bytes, largestRequest};
    }
};

class WanEngine final : public Engine
{
public:
    WanEngine(std::unique_ptr<Engine> inner, WanModel model)
        : m_inner(std::move(inner))
        , m_model(model)
    {
        ++traffic().roundTrips; // the login
        arrive(0);
    }

    // The traffic of every WanEngine of the process (one connection at a time in the program).
    static WanTraffic& traffic()
    {
        static WanTraffic t;
        return t;
    }

    // The size of a result as the server sends it: text as UTF-16, numbers and dates in 8 bytes, a NULL in one,
    // plus the column names once.
    static qint64 resultBytes(const ResultSet& r)
    {
        qint64 bytes = 0;
        for (const ColumnInfo& c : r.columns)
            bytes += 2 * c.name.size() + 8;
        const int rows = r.rowCount();
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < r.columnCount(); ++col) {
                const QVariant v = r.at(row, col);
                if (v.isNull())
                    bytes += 1;
                else if (v.typeId() == QMetaType::QString)
                    bytes += 2 + 2 * qint64(v.toString().size());
                else if (v.typeId() == QMetaType::QByteArray)
                    bytes += 4 + qint64(v.toByteArray().size());
                else
                    bytes += 8;
            }
        return bytes;
    }

private:
    // B2B_WAN_TRACE set: each request's text on stderr, to see where an action's round trips go ("full": whole
    // texts, otherwise their start).
    static void trace(const QString& text, bool sameRequest = false)
    {
        static const QByteArray on = qgetenv("B2B_WAN_TRACE");
        if (!on.isEmpty())
            std::fprintf(stderr, "%s %s\n", sameRequest ? "wan+" : "wan>",
                         qPrintable(on == "full" ? text : text.simplified().left(160)));
    }
    // B2B_WAN_SQL_DIR set: each distinct text as the ODBC engine sends it to SQL Server, a file per text in that
    // folder, for scripts/check-tsql to parse as T-SQL.
    static void keep(const QString& text)
    {
        static const QString dir = qEnvironmentVariable("B2B_WAN_SQL_DIR");
        if (dir.isEmpty())
            return;
        const QByteArray bytes = text.toUtf8();
        QFile file(QDir(dir).filePath(
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16))
            + QStringLiteral(".sql")));
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    static void bound(int values) { traffic().largestRequest = std::max(traffic().largestRequest, values); }
    // One request and its answer; a refused one crossed the line too.
    template <typename Call>
    auto trip(Call call, qint64 extraBytes = 0)
    {
        ++traffic().roundTrips;
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            arrive(extraBytes);
        } else {
            auto answer = call();
            if constexpr (std::is_same_v<decltype(answer), ResultSet>)
                extraBytes += resultBytes(answer);
            if constexpr (std::is_same_v<decltype(answer), QVector<ResultSet>>)
                for (const ResultSet& r : answer)
                    extraBytes += resultBytes(r);
            arrive(extraBytes);
            return answer;
        }
    }
    void arrive(qint64 bytes)
    {
        traffic().bytes += bytes;
        if (m_model.wait) {
            const double ms = m_model.roundTripMs + m_model.transferMs(bytes);
            QThread::usleep(static_cast<unsigned long>(ms * 1000));
        }
    }

public:
    bool isOpen() const override { return m_inner->isOpen(); }
    void close() override { m_inner->close(); }
    ResultSet query(const QString& sql, const QVector<QVariant>& binds) override
    {
        trace(sql);
        keep(sql);
        bound(int(binds.size()));
        return trip([&] { return m_inner->query(sql, binds); });
    }
    int execute(const QString& sql, const QVector<QVariant>& binds) override
    {
        trace(sql);
        keep(sql);
        bound(int(binds.size()));
        return trip([&] { return m_inner->execute(sql, binds); });
    }
    QVector<ResultSet> queryAll(const QVector<BoundQuery>& statements) override
    {
        int binds = 0;
        for (const BoundQuery& st : statements) {
            trace(st.sql, &st != &statements.first());
            binds += int(st.binds.size());
        }
        keep(statements.size() == 1 ? statements.first().sql : OdbcEngine::queryBatch(statements));
        bound(binds);
        return trip([&] {
            QVector<ResultSet> results = m_inner->queryAll(statements);
            return results;
        });
    }
    QVector<ResultSet> batch(const QString& sql, const QVector<QVariant>& binds) override
    {
        trace(sql);
        keep(sql);
        bound(int(binds.size()));
        return trip([&] { return m_inner->batch(sql, binds); });
    }
    ResultSet callProcedure(const QString& name, QVector<Param>& params, bool wantRows) override
    {
        trace(name);
        keep(OdbcEngine::procedureBatch(name, params));
        bound(int(params.size()));
        return trip([&] { return m_inner->callProcedure(name, params, wantRows); }, 8 * qint64(params.size()));
    }
    void beginTransaction() override
    {
        trace(QStringLiteral("BEGIN TRANSACTION"));
        trip([&] { m_inner->beginTransaction(); });
    }
    void commit() override
    {
        trace(QStringLiteral("COMMIT"));
        trip([&] { m_inner->commit(); });
    }
    void rollback() override
    {
        trace(QStringLiteral("ROLLBACK"));
        trip([&] { m_inner->rollback(); });
    }
    void setCommandTimeout(int seconds) override { m_inner->setCommandTimeout(seconds); }
    void prepareForDealer() override { m_inner->prepareForDealer(); }

    Engine& inner() { return *m_inner; }

private:
    std::unique_ptr<Engine> m_inner;
    WanModel m_model;
};
