/*
 * Runs a parameterised query through the connection's engine and keeps its rows as a flat cell
 * array, row after row of the fetched columns. Calculated columns live in a parallel array, and an
 * optional filter lists the source rows that stay visible. A cursor (first, next, prior, last,
 * moveTo) picks the current row, which Field reads and writes by column index. edit, setValue and
 * post copy that row into a buffer and write the changed columns back with one UPDATE. setMaster
 * ties a detail dataset's parameter to a master's current row and reopens the detail on each move.
 */
#include "data/DataSet.h"

#include "data/Connection.h"
#include "data/SqlText.h"

#include <QLocale>
#include <QSet>

// ---------------------------------------------------------------- Field

QString Field::name() const
{
    return m_ds->fieldName(m_index);
}

FieldType Field::type() const
{
    return m_ds->fieldType(m_index);
}

QVariant Field::value() const
{
    return m_ds->currentValue(m_index);
}

// Doubles get the locale's decimal point, date-times at midnight show only the date, and booleans
// become "True" or "False".
QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double: {
        // Shortest fixed notation with no grouping: 1234.5 becomes "1234.5" and, under a comma
        // locale, "1234,5".
        QString text = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        return text.replace(u'.', QLocale().decimalPoint());
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Any value whose time is exactly 00:00 is shown as a date only, even a real timestamp at
        // midnight.
        return dt.time() == QTime(0, 0) ? QLocale().toString(dt.date(), QLocale::ShortFormat)
                                        : QLocale().toString(dt, QLocale::ShortFormat);
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    // Doubles are truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // A value that does not convert, such as the text "abc", throws with the value and the field's
    // name.
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' geçerli bir tamsayı değil (%2 alanı)").arg(v.toString(), name()));
    return n;
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' geçerli bir sayı değil (%2 alanı)").arg(v.toString(), name()));
    return d;
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    // For strings only "true" in any case or "1", after trimming, count as true, so "yes" or "2"
    // is false. Other types are true when nonzero as a double.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || s == u"1";
    }
    return v.toDouble() != 0.0;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDateTime();
    // A date-only value becomes that date at midnight.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

void Field::setValue(const QVariant& value)
{
    m_ds->setValue(m_index, value);
}

QString Field::displayFormat() const
{
    return m_ds->displayFormat(name());
}

void Field::setDisplayFormat(const QString& pattern)
{
    m_ds->setDisplayFormat(name(), pattern);
}

QVariant RowRef::value(const QString& fieldName) const
{
    const int index = m_ds.fieldIndex(fieldName);
    // fail throws, so sourceValue never receives -1.
    if (index < 0)
        m_ds.fail(QStringLiteral("'%1' alanı bulunamadı").arg(fieldName));
    return m_ds.sourceValue(m_row, index);
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(const QString& name, Connection* connection, Kind kind, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_connection(connection)
{
    setObjectName(name);
}

DataSet::~DataSet() = default;

void DataSet::fail(const QString& text) const
{
    throw DatabaseError(name() + QStringLiteral(": ") + text);
}

Engine& DataSet::engine()
{
    if (!m_connection)
        fail(QStringLiteral("bağlantı tanımlı değil"));
    Engine& engine = m_connection->engine();
    engine.setCommandTimeout(m_commandTimeout);
    return engine;
}

// Rebuilds the parameter list from the names in the text: each name once, compared
// case-insensitively, in order of first use. A value set earlier under the same name is kept, and
// names no longer in the text are dropped. For example, old A=1 and B=2 with new text using :B,
// :C, :b gives B=2 and C empty.
void DataSet::setSql(const QString& text)
{
    m_sql = text;
    const ParsedSql parsed = parseSqlParameters(text);
    QVector<Param> params;
    for (const QString& n : parsed.names) {
        bool seen = false;
        for (const Param& p : params)
            seen = seen || p.name.compare(n, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        Param p;
        p.name = n;
        for (const Param& old : m_params)
            if (old.name.compare(n, Qt::CaseInsensitive) == 0)
                p = old;
        params << p;
    }
    m_params = params;
}

bool DataSet::hasParam(const QString& name) const
{
    for (const Param& p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant DataSet::param(const QString& name) const
{
    for (const Param& p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    // fail throws, so the function never falls off its end.
    fail(QStringLiteral("'%1' parametresi bulunamadı").arg(name));
}

void DataSet::setParam(const QString& name, const QVariant& value)
{
    for (Param& p : m_params) {
        // The length first: a procedure has fifty parameters and an order sets them for every line.
        if (p.name.size() == name.size() && p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    // A name the SQL does not use throws rather than adding a parameter.
    fail(QStringLiteral("'%1' parametresi bulunamadı").arg(name));
}

void DataSet::clearParams()
{
    for (Param& p : m_params)
        p.value = QVariant();
}

QStringList DataSet::paramNames() const
{
    QStringList names;
    for (const Param& p : m_params)
        names << p.name;
    return names;
}

// Already open: nothing is run again. One bind is made per occurrence in the text, so a name used
// twice is bound twice.
void DataSet::open()
{
    if (m_open)
        return;
    if (m_sql.trimmed().isEmpty())
        fail(QStringLiteral("SQL metni boş"));
    const ParsedSql parsed = parseSqlParameters(m_sql);
    QVector<QVariant> binds;
    binds.reserve(parsed.names.size());
    for (const QString& n : parsed.names)
        binds << param(n);
    // engine() may open the connection itself and applies this set's command timeout.
    setResult(engine().query(parsed.positional, binds));
}

// Binds exactly as open() does but runs nothing, so batches can join several statements.
BoundQuery DataSet::boundStatement() const
{
    if (m_sql.trimmed().isEmpty())
        fail(QStringLiteral("SQL metni boş"));
    const ParsedSql parsed = parseSqlParameters(m_sql);
    BoundQuery statement{parsed.positional, {}};
    statement.binds.reserve(parsed.names.size());
    for (const QString& n : parsed.names)
        statement.binds << param(n);
    return statement;
}

void DataSet::openWith(ResultSet&& rows)
{
    setResult(std::move(rows));
}

// Runs the command and every set's query in one batch, SET NOCOUNT ON first. Results are matched
// from the end: with two sets and three results, one is skipped and the sets take results 1 and 2.
// Fewer results than sets throws.
void DataSet::execAndOpen(DataSet& command, const QVector<DataSet*>& sets)
{
    // Each statement on a line of its own: one may end in a "--" comment.
    const BoundQuery write = command.boundStatement();
    QString text = QStringLiteral("SET NOCOUNT ON;\n") + write.sql + QStringLiteral("\n;");
    QVector<QVariant> binds = write.binds;
    for (DataSet* ds : sets) {
        // Each set is closed before its text is taken, so its old rows are gone even if the batch
        // fails.
        ds->close();
        const BoundQuery read = ds->boundStatement();
        text += u'\n' + read.sql + QStringLiteral("\n;");
        binds << read.binds;
    }
    QVector<ResultSet> results = command.engine().batch(text, binds);
    // A procedure that returns rows of its own puts them first.
    if (results.size() < sets.size())
        command.fail(QStringLiteral("Sorgu sonuçları okunamadı: %1 sorgunun %2 sonucu geldi.")
                         .arg(sets.size())
                         .arg(results.size()));
    const qsizetype skip = results.size() - sets.size();
    for (qsizetype i = 0; i < sets.size(); ++i)
        sets[i]->setResult(std::move(results[skip + i]));
}

// Open sets are skipped. The rest go through one queryAll call on the first set's engine, with
// that set's command timeout, and the results are matched by position.
void DataSet::openAll(const QVector<DataSet*>& sets)
{
    QVector<DataSet*> opening;
    QVector<BoundQuery> statements;
    for (DataSet* ds : sets) {
        if (ds->m_open)
            continue;
        if (ds->m_sql.trimmed().isEmpty())
            ds->fail(QStringLiteral("SQL metni boş"));
        const ParsedSql parsed = parseSqlParameters(ds->m_sql);
        BoundQuery statement{parsed.positional, {}};
        for (const QString& n : parsed.names)
            statement.binds << ds->param(n);
        statements << statement;
        opening << ds;
    }
    if (opening.isEmpty())
        return;
    QVector<ResultSet> results = opening.first()->engine().queryAll(statements);
    for (int i = 0; i < opening.size(); ++i)
        opening[i]->setResult(std::move(results[i]));
}

// Unlike open(), an empty text is not rejected here; the engine's row count is returned.
int DataSet::execSql()
{
    const ParsedSql parsed = parseSqlParameters(m_sql);
    QVector<QVariant> binds;
    for (const QString& n : parsed.names)
        binds << param(n);
    return engine().execute(parsed.positional, binds);
}

// Required fields are checked before anything changes, so a missing one throws and leaves the
// previous result in place.
void DataSet::setResult(ResultSet&& result)
{
    for (const QString& required : m_requiredFields)
        if (result.columnIndex(required) < 0)
            fail(QStringLiteral("'%1' alanı bulunamadı").arg(required));

    Q_EMIT aboutToReset();
    m_columns = result.columns;
    m_fetchedColumns = int(m_columns.size());
    // Calculated columns follow the fetched ones, so any index at or above m_fetchedColumns is
    // calculated.
    for (const Calculated& c : m_calculated)
        m_columns << ColumnInfo{c.name, c.type, QString()};
    m_index.clear();
    for (int i = int(m_columns.size()) - 1; i >= 0; --i)
        m_index.insert(m_columns[i].name.toUpper(), i); // the first of equal names wins
    // A compact result hands over its store; otherwise each cell is copied.
    if (result.compact) {
        m_cells = std::move(result.store);
    } else {
        m_cells.clear();
        m_cells.reserve(result.cells.size());
        for (const QVariant& v : result.cells)
            m_cells.append(v);
    }
    m_open = true;
    m_editing = false;
    const int rows = sourceRowCount();
    // One slot per row per calculated field, all filled before the filter runs so a filter can
    // read them.
    m_calcCells.assign(size_t(rows) * size_t(m_calculated.size()), QVariant());
    for (int r = 0; r < rows && !m_calculated.isEmpty(); ++r)
        computeCalculated(r);
    applyFilter();
    // The cursor starts on the first row; an empty result leaves it at -1 with eof set.
    m_current = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    Q_EMIT opened();
    Q_EMIT currentChanged(m_current);
}

// A pending edit is dropped unposted. The closed signal also closes detail sets linked through
// setMaster.
void DataSet::close()
{
    if (!m_open)
        return;
    Q_EMIT aboutToReset();
    m_open = false;
    m_editing = false;
    m_cells.clear();
    m_calcCells.clear();
    m_visible.clear();
    m_columns.clear();
    m_index.clear();
    m_fetchedColumns = 0;
    m_current = -1;
    m_bof = m_eof = true;
    Q_EMIT closed();
    Q_EMIT currentChanged(-1);
}

int DataSet::sourceRowCount() const
{
    if (!m_open || m_fetchedColumns == 0)
        return 0;
    // For example, 30 cells with 3 fetched columns give 10 rows.
    return int(m_cells.size() / size_t(m_fetchedColumns));
}

int DataSet::recordCount() const
{
    // With a filter only the rows it accepted count.
    return m_filter ? int(m_visible.size()) : sourceRowCount();
}

QVariant DataSet::sourceValue(int sourceRow, int field) const
{
    // With 3 fetched and 2 calculated columns, field 4 of row 5 is calculated slot 5*2+1 = 11.
    if (field < m_fetchedColumns)
        return m_cells.at(size_t(sourceRow) * size_t(m_fetchedColumns) + size_t(field));
    return m_calcCells[size_t(sourceRow) * size_t(m_calculated.size()) + size_t(field - m_fetchedColumns)];
}

QVariant DataSet::value(int row, int field) const
{
    return sourceValue(sourceRow(row), field);
}

QVariant DataSet::currentValue(int field) const
{
    if (!m_open || m_current < 0 || field < 0 || field >= m_columns.size())
        return QVariant();
    // While editing, fetched columns come from the buffer, so unsaved changes show; calculated
    // ones keep their last computed value.
    if (m_editing && field < m_fetchedColumns)
        return m_editBuffer[size_t(field)];
    return value(m_current, field);
}

int DataSet::fieldIndex(const QString& name) const
{
    return m_index.value(name.toUpper(), -1);
}

Field DataSet::fieldByName(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        fail(QStringLiteral("'%1' alanı bulunamadı").arg(name));
    return Field(this, index);
}

void DataSet::setCurrent(int row)
{
    // A pending edit is posted even when the row does not change; if post throws, the cursor stays
    // where it was.
    if (m_editing)
        post();
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentChanged(row);
}

void DataSet::first()
{
    setCurrent(recordCount() > 0 ? 0 : -1);
    m_bof = true;
    m_eof = recordCount() == 0;
}

void DataSet::next()
{
    // At the last row the cursor stays put and eof is set, so a loop of first(), !eof(), next()
    // visits each row once.
    if (m_current + 1 < recordCount()) {
        setCurrent(m_current + 1);
        m_bof = false;
    } else {
        if (m_editing)
            post();
        m_eof = true;
    }
}

void DataSet::prior()
{
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_eof = false;
    } else {
        if (m_editing)
            post();
        m_bof = true;
    }
}

void DataSet::last()
{
    // On an empty set this makes the current row -1.
    setCurrent(recordCount() - 1);
    m_eof = true;
    m_bof = recordCount() == 0;
}

void DataSet::moveTo(int row)
{
    // Rows out of range are ignored without an error.
    if (row < 0 || row >= recordCount())
        return;
    setCurrent(row);
    m_bof = m_eof = false;
}

// Without an update table a column is editable when the driver named its table. With one, any
// non-key column of that table or of no named table is editable.
bool DataSet::isFieldEditable(int field) const
{
    if (field < 0 || field >= m_fetchedColumns)
        return false;
    const QString& table = m_columns[field].table;
    if (m_updateTable.isEmpty())
        return !table.isEmpty();
    return m_columns[field].name.compare(m_keyField, Qt::CaseInsensitive) != 0
           && (table.isEmpty() || table.compare(m_updateTable, Qt::CaseInsensitive) == 0);
}

void DataSet::setUpdateTable(const QString& table, const QString& keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

void DataSet::edit()
{
    if (m_editing)
        return;
    // Copies the current row's fetched cells into the buffer and clears the change marks.
    if (!m_open || m_current < 0)
        fail(QStringLiteral("düzenlenecek kayıt yok"));
    const size_t base = size_t(sourceRow(m_current)) * size_t(m_fetchedColumns);
    m_editBuffer.clear();
    for (int i = 0; i < m_fetchedColumns; ++i)
        m_editBuffer.push_back(m_cells.at(base + size_t(i)));
    m_changed.assign(size_t(m_fetchedColumns), false);
    m_editing = true;
}

void DataSet::setValue(int field, const QVariant& value)
{
    if (!m_editing)
        fail(QStringLiteral("kayıt düzenleme modunda değil"));
    // Calculated and out-of-range fields throw, naming the column when the index is valid.
    if (field < 0 || field >= m_fetchedColumns)
        fail(QStringLiteral("'%1' hesaplanan bir alan; değeri yazılamaz")
                 .arg(field >= 0 && field < m_columns.size() ? m_columns[field].name : QString::number(field)));
    m_editBuffer[size_t(field)] = value;
    m_changed[size_t(field)] = true;
}

// Drops the buffer's changes without writing anything.
void DataSet::cancel()
{
    m_editing = false;
}

// Finds the table to write to and the key column. The table is the update table, or the single
// table named by the changed columns. The key is m_keyField, or ID without an update table. Throws
// for a changed key, an unknown table, mixed tables or a missing key column.
DataSet::UpdateTarget DataSet::updateTarget() const
{
    UpdateTarget target{m_updateTable, -1};
    const QString key = m_updateTable.isEmpty() ? QStringLiteral("ID") : m_keyField;
    for (int i = 0; i < m_fetchedColumns; ++i) {
        const QString& table = m_columns[i].table;
        const bool isKey = m_columns[i].name.compare(key, Qt::CaseInsensitive) == 0;
        if (m_changed[size_t(i)]) {
            if (!m_updateTable.isEmpty() && isKey)
                fail(QStringLiteral("'%1' anahtar alanı değiştirilemez").arg(m_columns[i].name));
            if (m_updateTable.isEmpty() && table.isEmpty())
                fail(QStringLiteral("'%1' alanının hangi tabloya yazılacağı belli değil; kayıt güncellenemez")
                         .arg(m_columns[i].name));
            if (!table.isEmpty() && !target.table.isEmpty() && table.compare(target.table, Qt::CaseInsensitive) != 0)
                fail(m_updateTable.isEmpty()
                         ? QStringLiteral("değişen alanlar birden çok tabloya ait; kayıt güncellenemez")
                         : QStringLiteral("'%1' alanı %2 tablosuna ait değil; güncellenemez")
                               .arg(m_columns[i].name, m_updateTable));
            if (target.table.isEmpty())
                target.table = table;
        }
    }
    // The key is the column of that name; a driver that names tables must name the update table for it.
    for (int i = 0; i < m_fetchedColumns && target.keyColumn < 0; ++i)
        if (m_columns[i].name.compare(key, Qt::CaseInsensitive) == 0
            && (m_columns[i].table.isEmpty() || m_columns[i].table.compare(target.table, Qt::CaseInsensitive) == 0))
            target.keyColumn = i;
    if (target.keyColumn < 0)
        fail(QStringLiteral("sonuçta %1 tablosunun %2 alanı yok; kayıt güncellenemez").arg(target.table, key));
    return target;
}

void DataSet::post()
{
    if (!m_editing)
        return;
    // The hook runs while still editing, so it may still call setValue or throw to stop the post.
    if (beforePost)
        beforePost(*this);
    const bool anyChange = std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end();
    const int srow = sourceRow(m_current);
    const size_t base = size_t(srow) * size_t(m_fetchedColumns);
    if (anyChange) {
        const UpdateTarget target = updateTarget();
        QStringList sets;
        QVector<QVariant> binds;
        for (int i = 0; i < m_fetchedColumns; ++i) {
            if (!m_changed[size_t(i)])
                continue;
            sets << u'[' + m_columns[i].name + QStringLiteral("]=?");
            binds << m_editBuffer[size_t(i)];
        }
        // The key comes from the stored cells, so the WHERE clause uses the row's original key.
        const QVariant key = m_cells.at(base + size_t(target.keyColumn));
        binds << key;
        // With NAME and PRICE changed on table STOK keyed by ID, this gives "UPDATE [STOK] SET
        // [NAME]=?,[PRICE]=? WHERE [ID]=?", bound to the name, the price and the key.
        const QString sql = QStringLiteral("UPDATE [") + target.table + QStringLiteral("] SET ") + sets.join(u',')
                            + QStringLiteral(" WHERE [") + m_columns[target.keyColumn].name + QStringLiteral("]=?");
        // If no row matches, this throws with editing still on and the stored row unchanged.
        if (engine().execute(sql, binds) == 0)
            fail(QStringLiteral("güncellenecek kayıt bulunamadı (%1=%2)")
                     .arg(m_columns[target.keyColumn].name, key.toString()));
    }
    // Stored cells change only after the database write succeeds. With no change nothing is
    // written and editing just ends.
    for (int i = 0; i < m_fetchedColumns; ++i)
        if (m_changed[size_t(i)])
            m_cells.set(base + size_t(i), m_editBuffer[size_t(i)]);
    m_editing = false;
    if (!m_calculated.isEmpty())
        computeCalculated(srow);
    Q_EMIT rowChanged(m_current);
}

void DataSet::setDisplayFormat(const QString& fieldName, const QString& pattern)
{
    // An empty pattern removes the format; keys are upper-cased, so field names match in any case.
    if (pattern.isEmpty())
        m_displayFormats.remove(fieldName.toUpper());
    else
        m_displayFormats.insert(fieldName.toUpper(), pattern);
}

QString DataSet::displayFormat(const QString& fieldName) const
{
    return m_displayFormats.value(fieldName.toUpper());
}

void DataSet::setFilter(std::function<bool(const RowRef&)> predicate)
{
    // A pending edit is posted first, since the filter replaces the visible rows.
    if (m_editing)
        post();
    m_filter = std::move(predicate);
    // On a closed set the filter is only stored; setResult applies it at the next open.
    if (!m_open)
        return;
    Q_EMIT aboutToReset();
    applyFilter();
    m_current = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    Q_EMIT filterChanged();
    Q_EMIT currentChanged(m_current);
}

void DataSet::applyFilter()
{
    m_visible.clear();
    if (!m_filter)
        return;
    const int rows = sourceRowCount();
    for (int r = 0; r < rows; ++r)
        if (m_filter(RowRef(*this, r)))
            m_visible.push_back(r);
}

void DataSet::addCalculatedField(const QString& name, FieldType type, std::function<QVariant(const RowRef&)> calc)
{
    // The column appears at the next setResult, not in an already open result.
    m_calculated << Calculated{name, type, std::move(calc)};
}

void DataSet::computeCalculated(int srow)
{
    const size_t n = size_t(m_calculated.size());
    for (size_t i = 0; i < n; ++i)
        m_calcCells[size_t(srow) * n + i] = m_calculated[int(i)].calc(RowRef(*this, srow));
}

void DataSet::setMaster(DataSet* master, const QString& masterField, const QString& param)
{
    // Signals from the previous master are cut, so only one master drives this set.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_masterParam = param;
    if (!master)
        return;
    // Each master move runs followMaster, and closing the master closes this set.
    connect(master, &DataSet::currentChanged, this, &DataSet::followMaster);
    connect(master, &DataSet::closed, this, &DataSet::close);
}

void DataSet::followMaster()
{
    // A closed master, or one with no current row, closes the detail.
    if (!m_master || !m_master->isOpen() || m_master->recNo() < 0) {
        close();
        return;
    }
    const QVariant key = m_master->fieldByName(m_masterField).value();
    // Already open on the same key: the query is not run again.
    if (m_open && param(m_masterParam) == key)
        return;
    // Closing first is needed because open() does nothing on an open set.
    close();
    setParam(m_masterParam, key);
    open();
}
