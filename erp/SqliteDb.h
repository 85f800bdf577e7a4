#pragma once

#include "engine/Engine.h"

#include <QByteArray>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite database file of the embedded ERP, with statements run straight on the C API so that a
// whole result is fetched with as little copying as possible.
//
// Storage conventions: decimals are REAL, dates and times are text "yyyy-MM-dd HH:mm:ss" (a date alone is
// bound as its midnight), booleans are 0/1 in BIT columns. Values come back typed by the column's
// declared type: INT -> qlonglong, REAL/DECIMAL/MONEY -> double, DATE/TIME -> QDateTime, BIT -> bool.
class SqliteDb
{
public:
    enum class Mode { OpenExisting, Create };
    explicit SqliteDb(const QString& path, Mode mode = Mode::OpenExisting);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    // Runs one or more statements; returns the rows of the last statement that has columns.
    ResultSet query(const QString& sql, const QVector<QVariant>& binds = {});
    // Runs one or more statements; returns the rows changed by the last one.
    int execute(const QString& sql, const QVector<QVariant>& binds = {});
    // Runs a script of statements without parameters.
    void script(const QString& sql);

    qint64 lastInsertId() const;

    static FieldType typeOfDeclared(const QByteArray& declared);
    static QString dateTimeText(const QDateTime& value);

private:
    [[noreturn]] void fail(const QString& context) const;
    ResultSet run(const QString& sql, const QVector<QVariant>& binds, int* changes);
    sqlite3_stmt* kept(const QByteArray& sql);
    bool keep(const QByteArray& sql, sqlite3_stmt* statement);

    // Statements of one statement each, kept prepared by their text between calls (most recently used
    // last): preparing a statement costs more than running a short one, and a program runs the same few
    // again and again. A kept statement is reset after each run, so it holds no lock between calls.
    struct Kept {
        QByteArray sql;
        sqlite3_stmt* statement;
    };
    std::vector<Kept> m_kept;

    sqlite3* m_db = nullptr;
    QString m_path;
};
