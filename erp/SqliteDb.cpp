#include "erp/SqliteDb.h"

#include "erp/Functions.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <sqlite3.h>

namespace {

QDateTime parseDateTime(const char* text, int length)
{
    // "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or with "T" and fractions.
    const QString s = QString::fromUtf8(text, length);
    if (s.size() == 10)
        return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
    QString iso = s;
    if (iso.size() > 10 && iso[10] == u' ')
        iso[10] = u'T';
    return QDateTime::fromString(iso, Qt::ISODate);
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" (or "T") with up to three digits of fractions, as the embedded ERP
// stores its dates, read without QDateTime: building a local QDateTime looks up the time zone, which a large
// result would pay for every cell. False for any other text, which takes the general parser.
bool appendPlainDateTime(CellStore& out, const char* t, int length)
{
    auto digits = [t](int at, int count) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    if (length < 10 || t[4] != '-' || t[7] != '-')
        return false;
    const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    int h = 0, mi = 0, s = 0, ms = 0;
    if (length > 10) {
        if (length < 19 || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':')
            return false;
        h = digits(11, 2), mi = digits(14, 2), s = digits(17, 2);
        if (length > 19) {
            const int fraction = length - 20;
            if (t[19] != '.' || fraction < 1 || fraction > 3)
                return false;
            ms = digits(20, fraction);
            for (int i = fraction; i < 3 && ms >= 0; ++i)
                ms *= 10;
        }
    }
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || ms < 0)
        return false;
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid())
        return false;
    out.appendLocalDateTime(date, time.msecsSinceStartOfDay());
    return true;
}

// Appends one cell of the current row, typed by the column's declared type.
void appendCell(CellStore& out, sqlite3_stmt* st, int col, FieldType type)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL: out.appendNull(); return;
    case SQLITE_INTEGER:
        if (type == FieldType::Float)
            out.appendFloat(double(sqlite3_column_int64(st, col)));
        else if (type == FieldType::Boolean)
            out.appendBool(sqlite3_column_int64(st, col) != 0);
        else
            out.appendInt(sqlite3_column_int64(st, col));
        return;
    case SQLITE_FLOAT:
        if (type == FieldType::Integer)
            out.appendInt(sqlite3_column_int64(st, col));
        else
            out.appendFloat(sqlite3_column_double(st, col));
        return;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        const int length = sqlite3_column_bytes(st, col);
        if (type == FieldType::DateTime) {
            if (!appendPlainDateTime(out, text, length))
                out.appendDateTime(parseDateTime(text, length));
        } else if (type == FieldType::Float || type == FieldType::Integer) {
            // A number stored as text in a numeric column (SQLite keeps what it was given).
            bool ok = false;
            const double v = QByteArray::fromRawData(text, length).toDouble(&ok);
            if (!ok)
                out.appendText(text, size_t(length));
            else if (type == FieldType::Integer)
                out.appendInt(qint64(v));
            else
                out.appendFloat(v);
        } else {
            out.appendText(text, size_t(length));
        }
        return;
    }
    case SQLITE_BLOB:
        out.appendBlob(static_cast<const char*>(sqlite3_column_blob(st, col)), size_t(sqlite3_column_bytes(st, col)));
        return;
    }
    out.appendNull();
}

FieldType typeOfValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return FieldType::Integer;
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::QString: return FieldType::Text;
    default: return FieldType::Unknown;
    }
}

} // namespace

SqliteDb::SqliteDb(const QString& path, Mode mode)
    : m_path(path)
{
    const int flags = SQLITE_OPEN_READWRITE | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(QStringLiteral("%1: %2").arg(text, path));
    }
    sqlite3_busy_timeout(m_db, 10000);
    // Up to 64 MB of pages stay in memory between statements (SQLite's default keeps 2 MB): a search reads
    // the rows of its 1,000 products and their prices, stock and pictures from memory instead of the file.
    sqlite3_exec(m_db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    sqlite3_extended_result_codes(m_db, 1);
    erp::registerFunctions(m_db);
}

SqliteDb::~SqliteDb()
{
    for (const Kept& k : m_kept)
        sqlite3_finalize(k.statement);
    if (m_db)
        sqlite3_close_v2(m_db);
}

namespace {

constexpr size_t kKeptStatements = 64;
// Longer texts are mostly made for one call (a list of ids written into it) and would only push out the
// statements that do come again.
constexpr qsizetype kKeptTextLimit = 4096;

} // namespace

sqlite3_stmt* SqliteDb::kept(const QByteArray& sql)
{
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
        if (it->sql.size() == sql.size() && it->sql == sql) {
            sqlite3_stmt* st = it->statement;
            if (sqlite3_stmt_busy(st))
                return nullptr; // in use by a call further up (a function of the statement's own): not shared
            std::rotate(std::prev(it.base()), it.base(), m_kept.end()); // the most recently used goes last
            return st;
        }
    }
    return nullptr;
}

bool SqliteDb::keep(const QByteArray& sql, sqlite3_stmt* statement)
{
    // Neither a second copy of a text kept already nor the pushing out of a statement in use.
    if (std::any_of(m_kept.cbegin(), m_kept.cend(), [&sql](const Kept& k) { return k.sql == sql; }))
        return false;
    if (m_kept.size() >= kKeptStatements && sqlite3_stmt_busy(m_kept.front().statement))
        return false;
    if (m_kept.size() >= kKeptStatements) {
        sqlite3_finalize(m_kept.front().statement);
        m_kept.erase(m_kept.begin());
    }
    m_kept.push_back({sql, statement});
    return true;
}

void SqliteDb::fail(const QString& context) const
{
    QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (!context.isEmpty())
        text += QStringLiteral(" (") + context + u')';
    throw DatabaseError(text);
}

FieldType SqliteDb::typeOfDeclared(const QByteArray& declared)
{
    const QByteArray d = declared.toUpper();
    if (d.isEmpty())
        return FieldType::Unknown;
    if (d.contains("BIT") || d.contains("BOOL"))
        return FieldType::Boolean;
    if (d.contains("INT"))
        return FieldType::Integer;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB"))
        return FieldType::Text;
    if (d.contains("DATE") || d.contains("TIME"))
        return FieldType::DateTime;
    if (d.contains("BLOB") || d.contains("IMAGE") || d.contains("BINARY"))
        return FieldType::Blob;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("DEC") || d.contains("NUM")
        || d.contains("MONEY"))
        return FieldType::Float;
    return FieldType::Unknown;
}

QString SqliteDb::dateTimeText(const QDateTime& value)
{
    // Written by hand: formatting through the locale costs more than the insert the value goes with.
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    if (d.year() < 1 || d.year() > 9999)
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    char text[20];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return QString::fromLatin1(text, 19);
}

ResultSet SqliteDb::run(const QString& sql, const QVector<QVariant>& binds, int* changes)
{
    ResultSet result;
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    int bindIndex = 0;
    bool haveColumns = false;
    while (tail < end) {
        // A text of one statement is kept prepared; a script's statements are prepared one by one.
        const bool whole = tail == utf8.constData() && utf8.size() <= kKeptTextLimit;
        sqlite3_stmt* st = whole ? kept(utf8) : nullptr;
        bool keeping = st != nullptr;
        if (st) {
            tail = end;
        } else {
            if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &st, &tail) != SQLITE_OK)
                fail(QString());
            if (!st)
                continue; // whitespace or comment
            const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
            keeping = whole && std::all_of(tail, end, blank) && keep(utf8, st);
        }
        struct Finalizer {
            sqlite3_stmt* s;
            bool kept;
            ~Finalizer()
            {
                if (!kept) {
                    sqlite3_finalize(s);
                    return;
                }
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        } finalizer{st, keeping};

        const int nParams = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= nParams; ++i, ++bindIndex) {
            if (bindIndex >= binds.size())
                throw DatabaseError(QStringLiteral("Parametre değeri eksik (%1. parametre)").arg(bindIndex + 1));
            const QVariant& v = binds[bindIndex];
            int rc = SQLITE_OK;
            if (v.isNull() || !v.isValid()) {
                rc = sqlite3_bind_null(st, i);
            } else {
                switch (v.typeId()) {
                case QMetaType::Bool: rc = sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::UShort: rc = sqlite3_bind_int64(st, i, v.toLongLong()); break;
                case QMetaType::Double:
                case QMetaType::Float: rc = sqlite3_bind_double(st, i, v.toDouble()); break;
                case QMetaType::QDate:
                    rc = sqlite3_bind_text(st, i, dateTimeText(QDateTime(v.toDate(), QTime(0, 0))).toUtf8().constData(),
                                           -1, SQLITE_TRANSIENT);
                    break;
                case QMetaType::QDateTime:
                    rc = sqlite3_bind_text(st, i, dateTimeText(v.toDateTime()).toUtf8().constData(), -1,
                                           SQLITE_TRANSIENT);
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QString s = v.toString();
                    rc = sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                }
                }
            }
            if (rc != SQLITE_OK)
                fail(QString());
        }

        // The first step comes before the columns are read: a kept statement prepared before a change of the
        // tables is prepared again by that step, and only then has the columns the tables have now.
        int rc = sqlite3_step(st);
        const int nCols = sqlite3_column_count(st);
        ResultSet current;
        if (nCols > 0) {
            current.columns.resize(nCols);
            for (int c = 0; c < nCols; ++c) {
                ColumnInfo& info = current.columns[c];
                info.name = QString::fromUtf8(sqlite3_column_name(st, c));
                info.type = typeOfDeclared(QByteArray(sqlite3_column_decltype(st, c)));
                if (const char* table = sqlite3_column_table_name(st, c))
                    info.table = QString::fromUtf8(table);
            }
        }
        std::vector<FieldType> types(static_cast<size_t>(nCols));
        for (int c = 0; c < nCols; ++c)
            types[size_t(c)] = current.columns[c].type;
        current.compact = true;
        for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
            for (int c = 0; c < nCols; ++c)
                appendCell(current.store, st, c, types[size_t(c)]);
        }
        if (rc != SQLITE_DONE)
            fail(QString());
        if (nCols > 0) {
            // Expression columns take the type of their first value.
            const int rows = current.rowCount();
            for (int c = 0; c < nCols; ++c) {
                if (current.columns[c].type != FieldType::Unknown)
                    continue;
                for (int r = 0; r < rows; ++r) {
                    const QVariant v = current.at(r, c);
                    if (!v.isNull()) {
                        current.columns[c].type = typeOfValue(v);
                        break;
                    }
                }
            }
            result = std::move(current);
            haveColumns = true;
        } else if (!haveColumns) {
            result = ResultSet();
        }
        if (changes)
            *changes = sqlite3_changes(m_db);
    }
    return result;
}

ResultSet SqliteDb::query(const QString& sql, const QVector<QVariant>& binds)
{
    return run(sql, binds, nullptr);
}

int SqliteDb::execute(const QString& sql, const QVector<QVariant>& binds)
{
    int changes = 0;
    run(sql, binds, &changes);
    return changes;
}

void SqliteDb::script(const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        throw DatabaseError(text);
    }
}

qint64 SqliteDb::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}
