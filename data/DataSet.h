#pragma once

#include "data/Connection.h"
#include "engine/Engine.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class Connection;
class DataSet;

// One field of a dataset's current row, read and written by name.
class Field
{
public:
    Field(DataSet* dataSet, int index)
        : m_ds(dataSet)
        , m_index(index)
    {
    }
    QString name() const;
    FieldType type() const;
    QVariant value() const; // null when there is no current row
    bool isNull() const { return value().isNull(); }
    QString asString() const;
    int asInteger() const { return int(asLargeInt()); }
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    void setValue(const QVariant& value); // the dataset must be in edit

    // The field's display pattern ("#,##0.00 TL"); see DataSet::setDisplayFormat.
    QString displayFormat() const;
    void setDisplayFormat(const QString& pattern);

private:
    DataSet* m_ds;
    int m_index;
};

// A view of one fetched row for filters and calculated fields.
class RowRef
{
public:
    RowRef(const DataSet& dataSet, int row)
        : m_ds(dataSet)
        , m_row(row)
    {
    }
    QVariant value(const QString& fieldName) const;
    int row() const { return m_row; }

private:
    const DataSet& m_ds;
    int m_row;
};

// A named dataset on the connection, used the way the ERP's other clients use theirs: close, set the SQL
// text, set parameters by name, open (the whole result is fetched: record counts are exact), walk the
// rows, read fields by name, edit and post rows back to the dataset's update table by its key.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Query, Command, Procedure };

    DataSet(const QString& name, Connection* connection, Kind kind = Kind::Query, QObject* parent = nullptr);
    ~DataSet() override;

    QString name() const { return objectName(); }
    Kind kind() const { return m_kind; }
    Connection* connection() const { return m_connection; }

    // SQL text (queries) or command text (datasets); parameters are read from the ":NAME" marks in it.
    // Values of parameters whose names stay are kept.
    void setSql(const QString& text);
    void setCommandText(const QString& text) { setSql(text); }
    QString sql() const { return m_sql; }

    bool hasParam(const QString& name) const;
    QVariant param(const QString& name) const;
    void setParam(const QString& name, const QVariant& value); // unknown names throw
    QStringList paramNames() const;
    void clearParams(); // every parameter's value to NULL

    // Command time-out of the dataset's statements, in seconds; the server gives up on one that runs longer
    // (the embedded engine runs in-process and ignores it).
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int commandTimeout() const { return m_commandTimeout; }

    virtual void open();
    // Opens query datasets of one connection together: their statements go as one request (Engine::queryAll),
    // where each open() would send its own. Those already open stay as they are.
    static void openAll(const QVector<DataSet*>& sets);
    // The statement open() or execSql() sends, with its values, for a request that carries other statements.
    BoundQuery boundStatement() const;
    // Takes the rows read for boundStatement() in such a request, as open() takes its own.
    void openWith(ResultSet&& rows);
    // execSql() of `command`, then open() of each of `sets`, as one request (Engine::batch): a write and the
    // reads after it cost one round trip.
    static void execAndOpen(DataSet& command, const QVector<DataSet*>& sets);
    void close();
    bool isOpen() const { return m_open; }
    // Runs the text without expecting rows; returns the number of rows changed.
    virtual int execSql();

    // Navigation over the rows that pass the filter.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void next();
    void prior();
    void last();
    int recNo() const { return m_current; } // 0-based; -1 without a current row
    void moveTo(int row);

    // Fields: fetched columns first, then calculated fields.
    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int index) const { return m_columns[index].name; }
    FieldType fieldType(int index) const { return m_columns[index].type; }
    int fieldIndex(const QString& name) const; // -1 when unknown
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field fieldByName(const QString& name); // unknown names throw
    Field field(int index) { return Field(this, index); }
    QVariant value(int row, int field) const; // row among the filtered rows
    QVariant currentValue(int field) const;   // the edit buffer while editing

    // The table edited rows are written back to, and its key field in the result. Named by the dataset
    // because the result cannot be relied on to say it: SQL Server's driver reports no table for plain
    // columns. Changed fields are written under their result names; a field the driver does report from
    // another table is refused. Without it, the table the driver reports for the changed fields is used,
    // with key `ID`; when there is none, posting is refused.
    void setUpdateTable(const QString& table, const QString& keyField = QStringLiteral("ID"));
    QString updateTable() const { return m_updateTable; }
    QString keyField() const { return m_keyField; }

    // Editing the current row.
    void edit();
    void setValue(int field, const QVariant& value);
    void post();
    void cancel();
    bool isEditing() const { return m_editing; }
    bool isFieldEditable(int field) const; // a fetched field that posting can write back
    std::function<void(DataSet&)> beforePost;

    // Display patterns of fields by name ("#,##0.00 TL": see NumberFormat), for the windows that show the
    // values. Kept across re-opens and changes of text, as a persistent field keeps its own; empty: none.
    void setDisplayFormat(const QString& fieldName, const QString& pattern);
    QString displayFormat(const QString& fieldName) const;

    // Client-side filter; the rows stay fetched, only those passing are visible.
    void setFilter(std::function<bool(const RowRef&)> predicate);
    void clearFilter() { setFilter({}); }
    bool isFiltered() const { return bool(m_filter); }

    // A calculated field, computed for every fetched row and after every post.
    void addCalculatedField(const QString& name, FieldType type, std::function<QVariant(const RowRef&)> calc);

    // Columns the result must carry (the dataset's persistent fields); opening a result without one fails.
    void setRequiredFields(const QStringList& names) { m_requiredFields = names; }
    QStringList requiredFields() const { return m_requiredFields; }

    // Master–detail: whenever the master's current row changes, this dataset is re-opened with its
    // parameter `param` set to the master's field `masterField`.
    void setMaster(DataSet* master, const QString& masterField, const QString& param);

    // Raw access for models and reports: a fetched row's value by fetched-row index.
    int sourceRowCount() const;
    int sourceRow(int row) const { return m_visible.empty() && !m_filter ? row : m_visible[size_t(row)]; }
    QVariant sourceValue(int sourceRow, int field) const;

Q_SIGNALS:
    void aboutToReset(); // the rows or fields are about to change as a whole
    void opened();
    void closed();
    void filterChanged();
    void currentChanged(int row);
    void rowChanged(int row);

protected:
    [[noreturn]] void fail(const QString& text) const;
    Engine& engine(); // the connection's engine, set up for this dataset's next statement
    void setResult(ResultSet&& result);
    QVector<Param> m_params;

private:
    void applyFilter();
    void computeCalculated(int sourceRow);
    void setCurrent(int row);
    void followMaster();
    struct UpdateTarget {
        QString table;
        int keyColumn = -1;
    };
    UpdateTarget updateTarget() const;

    Kind m_kind;
    QPointer<Connection> m_connection;
    QString m_sql;
    int m_commandTimeout = 30;
    bool m_open = false;
    QString m_updateTable;
    QString m_keyField;
    QHash<QString, QString> m_displayFormats; // upper-case field name -> pattern

    QVector<ColumnInfo> m_columns; // fetched columns, then calculated ones
    int m_fetchedColumns = 0;
    CellStore m_cells;                 // fetched rows
    std::vector<QVariant> m_calcCells; // calculated values per row
    QHash<QString, int> m_index;       // upper-case name -> field
    std::vector<int> m_visible;        // filtered row -> fetched row
    std::function<bool(const RowRef&)> m_filter;

    struct Calculated {
        QString name;
        FieldType type;
        std::function<QVariant(const RowRef&)> calc;
    };
    QVector<Calculated> m_calculated;
    QStringList m_requiredFields;

    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    bool m_editing = false;
    std::vector<QVariant> m_editBuffer;
    std::vector<bool> m_changed;

    QPointer<DataSet> m_master;
    QString m_masterField, m_masterParam;

    friend class Field;
    friend class RowRef;
};
