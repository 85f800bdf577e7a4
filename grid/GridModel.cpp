/*
 * Presents a DataSource's dataset as a filtered, sorted table with an optional detail row, footer
 * summaries and distinct values for the filter drop-downs. Three row numberings meet here: the
 * data row in the dataset, the list row as an index into m_rows, and the view row, which is the
 * list row shifted by one after the expanded row. m_rows maps list rows to data rows and m_viewOf
 * maps back; rebuildRows and applyOrder rebuild both, and resolveFields refreshes m_fields (column
 * to field index) before every rebuild. The filter is stored as a group, and per-column filters
 * are its children under an AND root.
 */
#include "grid/GridModel.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "platform/Clock.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/GridTexts.h"
#include "toolkit/NumberFormat.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

// Integer and Float are numbers, DateTime is a date and Boolean is a boolean; every other field
// type is treated as text.
ValueKind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::Float: return ValueKind::Number;
    case FieldType::DateTime: return ValueKind::Date;
    case FieldType::Boolean: return ValueKind::Boolean;
    default: return ValueKind::Text;
    }
}

// A string is true when it trims to "1" or equals "true" in any case, so " 1 " and "TRUE" are true
// and "0" is false; any other value is true when it is non-zero as a number or a true bool.
bool truthy(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed() == u"1" || v.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return v.toDouble() != 0.0 || (v.typeId() == QMetaType::Bool && v.toBool());
}

} // namespace

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

GridModel::~GridModel() = default;

DataSet* GridModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void GridModel::setSource(DataSource* source)
{
    // Setting the same source again does nothing, so the view is not reset.
    if (source == m_source)
        return;
    beginResetModel();
    // Every connection from the old source to this model is dropped so its signals no longer reach
    // the model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_expanded = -1;
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &GridModel::sourceAboutToReset);
        connect(source, &QAbstractItemModel::modelReset, this, &GridModel::sourceReset);
        connect(source, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged);
        // When the source is destroyed the model detaches from it, so m_source is not left
        // pointing at a deleted object.
        connect(source, &QObject::destroyed, this, [this] { setSource(nullptr); });
    }
    // Fields are resolved before rows because filtering, sorting and summaries all read m_fields.
    resolveFields();
    rebuildRows();
    endResetModel();
    Q_EMIT rowsRebuilt();
}

void GridModel::setColumns(const QVector<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    rebuildRows();
    endResetModel();
    Q_EMIT rowsRebuilt();
}

// For changes to column settings that keep the row set: the header, every cell and the summaries
// are refreshed without a reset, and rows are neither refiltered nor resorted.
void GridModel::columnsChanged()
{
    resolveFields();
    computeSummaries();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GridModel::fieldOf(int column) const
{
    // -1 for a column out of range or one whose field did not resolve.
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

void GridModel::resolveFields()
{
    m_fields.clear();
    DataSet* ds = dataSet();
    for (const GridColumn& c : m_columns)
        m_fields << (ds && ds->isOpen() && c.hasField() ? ds->fieldIndex(c.field) : -1);
}

void GridModel::sourceAboutToReset()
{
    // m_resetting keeps beginResetModel to one call when the source announces a reset twice.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void GridModel::sourceReset()
{
    // A reset that arrives without an announcement opens the model reset itself, so begin and end
    // always pair up.
    if (!m_resetting)
        beginResetModel();
    m_resetting = false;
    m_expanded = -1;
    resolveFields();
    rebuildRows();
    endResetModel();
    Q_EMIT rowsRebuilt();
}

void GridModel::sourceDataChanged(const QModelIndex& from, const QModelIndex& to)
{
    // Each changed source row is mapped to its view row and filtered-out rows are skipped. Rows
    // are not refiltered here, so a row whose new value fails the filter stays listed until the
    // next rebuild.
    for (int r = from.row(); r <= to.row(); ++r) {
        const int v = viewRow(r);
        if (v >= 0)
            Q_EMIT dataChanged(index(v, 0), index(v, columnCount() - 1));
    }
    computeSummaries();
}

// ---------------------------------------------------------------- rows

int GridModel::listRow(int viewRow) const
{
    if (viewRow < 0)
        return -1;
    // With m_expanded at 3, view row 4 is the detail row (-1), view row 5 is list row 4 and view
    // row 2 stays 2.
    if (m_expanded >= 0 && viewRow > m_expanded) {
        if (viewRow == m_expanded + 1)
            return -1;
        --viewRow;
    }
    return viewRow < int(m_rows.size()) ? viewRow : -1;
}

int GridModel::dataRow(int viewRow) const
{
    const int l = listRow(viewRow);
    return l < 0 ? -1 : m_rows[size_t(l)];
}

int GridModel::viewRow(int dataRow) const
{
    if (dataRow < 0 || dataRow >= int(m_viewOf.size()))
        return -1;
    const int l = m_viewOf[size_t(dataRow)];
    if (l < 0)
        return -1;
    // The inverse of listRow: with m_expanded at 3, list row 4 is view row 5 and list row 3 stays
    // 3.
    return m_expanded >= 0 && l > m_expanded ? l + 1 : l;
}

void GridModel::rebuildRows()
{
    m_rows.clear();
    const int n = m_source ? m_source->rowCount() : 0;
    if (n > 0) {
        // Only a filter with conditions is evaluated; otherwise every dataset row is listed in
        // dataset order.
        if (m_filter.hasConditions()) {
            DataSet* ds = dataSet();
            FilterSource src;
            // A field the dataset does not know resolves to nullopt; a known one carries its index
            // and the value kind of its type.
            src.resolve = [this, ds](const QString& field) -> std::optional<FilterSource::FieldInfo> {
                const int index = ds->fieldIndex(field);
                if (index < 0)
                    return std::nullopt;
                return FilterSource::FieldInfo{index, kindOf(ds->fieldType(index))};
            };
            src.value = [ds](int row, int field) { return ds->value(row, field); };
            // Text conditions see the text a cell shows when a column displays the field, the
            // first such column winning; otherwise the raw value, with numbers in their shortest
            // form.
            src.text = [this, ds](int row, int field) {
                for (int c = 0; c < m_fields.size(); ++c)
                    if (m_fields[c] == field)
                        return displayText(row, c);
                const QVariant v = ds->value(row, field);
                return isNumber(v) ? NumberFormat::shortest(v.toDouble()) : v.toString();
            };
            // Today is read once per rebuild, so every row is judged against the same date.
            src.today = Clock::today();
            const FilterEvaluator eval(m_filter, std::move(src));
            m_rows.reserve(size_t(n));
            for (int r = 0; r < n; ++r)
                if (eval.matches(r))
                    m_rows.push_back(r);
        } else {
            m_rows.resize(size_t(n));
            std::iota(m_rows.begin(), m_rows.end(), 0);
        }
    }
    // Ordering follows filtering and also rebuilds m_viewOf; summaries come last because they run
    // over the listed rows.
    applyOrder();
    computeSummaries();
}

void GridModel::applyOrder()
{
    DataSet* ds = dataSet();
    const int field = fieldOf(m_sortColumn);
    // Without a sort column or a resolved field, m_rows keeps its current order.
    if (ds && field >= 0 && !m_rows.empty()) {
        const int n = m_source->rowCount();
        const bool desc = m_sortOrder == Qt::DescendingOrder;
        if (kindOf(ds->fieldType(field)) == ValueKind::Text) {
            // Keys are indexed by data row over the whole dataset; only listed rows are filled.
            std::vector<QString> keys(static_cast<size_t>(n));
            for (int r : m_rows)
                keys[size_t(r)] = ds->value(r, field).toString();
            // The comparison is flipped for descending rather than the result reversed, so with
            // stable_sort rows with equal keys keep dataset order in both directions.
            std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
                const int c = turkishCompare(keys[size_t(a)], keys[size_t(b)]);
                return desc ? c > 0 : c < 0;
            });
        } else {
            // Blanks first, as the dealer sees them at the top of an ascending list.
            std::vector<double> keys(static_cast<size_t>(n));
            for (int r : m_rows) {
                const QVariant v = ds->value(r, field);
                keys[size_t(r)] = v.isNull()                           ? -std::numeric_limits<double>::infinity()
                                  : v.typeId() == QMetaType::QDateTime ? double(v.toDateTime().toMSecsSinceEpoch())
                                                                       : v.toDouble();
            }
            std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
                return desc ? keys[size_t(b)] < keys[size_t(a)] : keys[size_t(a)] < keys[size_t(b)];
            });
        }
    }
    // Rows not listed map to -1 in m_viewOf, which viewRow passes on.
    m_viewOf.assign(size_t(m_source ? m_source->rowCount() : 0), -1);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_viewOf[size_t(m_rows[i])] = int(i);
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    m_expanded = -1;
    m_sortColumn = column;
    m_sortOrder = order;
    // A sort column below 0 refilters from the dataset because applyOrder alone would leave m_rows
    // in the previous sorted order.
    if (column < 0)
        rebuildRows(); // back to the dataset's order
    else
        applyOrder();
    endResetModel();
    Q_EMIT rowsRebuilt();
}

void GridModel::clearSort()
{
    sort(-1);
}

// ---------------------------------------------------------------- filtering

void GridModel::setFilter(const FilterNode& filter)
{
    beginResetModel();
    m_expanded = -1;
    // A single condition is wrapped in an AND group, so the root is always a group, which
    // setFieldFilter and fieldFilter rely on.
    m_filter = filter.isGroup() ? filter : FilterNode::group(FilterBool::And, {filter});
    rebuildRows();
    endResetModel();
    Q_EMIT filterChanged();
    Q_EMIT rowsRebuilt();
}

void GridModel::setColumnFilter(int column, const FilterNode& node)
{
    // The column index is not checked; callers pass a column in range.
    const GridColumn& c = columns()[column];
    if (c.hasField())
        setFieldFilter(c.field, node);
}

void GridModel::setFieldFilter(const QString& field, const FilterNode& node)
{
    // An AND root is kept and edited; an OR root with conditions becomes the only child of a new
    // AND group, and a root without conditions starts afresh.
    FilterNode root = m_filter.isGroup() && m_filter.boolOp == FilterBool::And
                          ? m_filter
                          : (m_filter.hasConditions() ? FilterNode::group(FilterBool::And, {m_filter}) : FilterNode());
    auto& items = root.children;
    // Every child limited to this field is removed before the new node is added: AND{Brand = X,
    // Price > 5} with Brand set to IsNull becomes AND{Price > 5, Brand IsNull}. A node without
    // conditions only removes.
    items.erase(std::remove_if(items.begin(), items.end(), [&](const FilterNode& c) { return c.onlyField(field); }),
                items.end());
    if (node.hasConditions())
        items.push_back(node);
    setFilter(root);
}

std::optional<FilterNode> GridModel::fieldFilter(const QString& field) const
{
    // Only direct children of an AND root count as a field's filter, and the first one limited to
    // the field is returned.
    if (m_filter.boolOp != FilterBool::And)
        return std::nullopt;
    for (const FilterNode& c : m_filter.children)
        if (c.onlyField(field))
            return c;
    return std::nullopt;
}

ValueKind GridModel::valueKind(const QString& field) const
{
    DataSet* ds = dataSet();
    const int index = ds ? ds->fieldIndex(field) : -1;
    // A field the dataset does not know is treated as text.
    return index < 0 ? ValueKind::Text : kindOf(ds->fieldType(index));
}

QString GridModel::captionOfField(const QString& field) const
{
    // The first column on the field with a caption wins, compared without case; otherwise the
    // field name itself is used.
    for (const GridColumn& c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0 && !c.caption.isEmpty())
            return c.caption;
    return field;
}

QString GridModel::filterText() const
{
    return describeFilter(m_filter, [this](const QString& f) { return captionOfField(f); });
}

std::vector<GridModel::DistinctValue> GridModel::distinctValues(int column) const
{
    std::vector<DistinctValue> out;
    DataSet* ds = dataSet();
    const int field = fieldOf(column);
    if (!ds || field < 0)
        return out;
    // Values are gathered from every row of the source, not only the rows the filter lists.
    const int n = m_source->rowCount();
    switch (kindOf(ds->fieldType(field))) {
    case ValueKind::Text: {
        // Few distinct texts (brands, units) are collected in a hash; once a column proves to have many
        // (codes, names), sorting every text and dropping equal neighbours is cheaper. Texts equal but for
        // case are one entry, as the equality filter treats them.
        std::vector<QString> texts;
        QSet<QString> seen;
        bool many = false;
        for (int r = 0; r < n && !many; ++r) {
            const QVariant v = ds->value(r, field);
            if (!v.isNull())
                seen.insert(v.toString());
            // The hash stops growing once it passes 2048 entries, and the whole column is then
            // collected again into the vector.
            many = seen.size() > 2048;
        }
        if (many) {
            texts.reserve(size_t(n));
            for (int r = 0; r < n; ++r) {
                const QVariant v = ds->value(r, field);
                if (!v.isNull())
                    texts.push_back(v.toString());
            }
        } else {
            texts.assign(seen.cbegin(), seen.cend());
        }
        std::sort(texts.begin(), texts.end(),
                  [](const QString& a, const QString& b) { return turkishCompare(a, b) < 0; });
        texts.erase(std::unique(texts.begin(), texts.end(),
                                [](const QString& a, const QString& b) { return turkishCompare(a, b) == 0; }),
                    texts.end());
        out.reserve(texts.size());
        // Texts that are blank after trimming are not offered.
        for (QString& s : texts)
            if (!s.trimmed().isEmpty())
                out.push_back({s, s});
        break;
    }
    case ValueKind::Number: {
        std::vector<double> values;
        values.reserve(size_t(n));
        for (int r = 0; r < n; ++r) {
            const QVariant v = ds->value(r, field);
            if (!v.isNull())
                values.push_back(v.toDouble());
        }
        std::sort(values.begin(), values.end());
        // Numbers are deduplicated by exact equality after sorting.
        values.erase(std::unique(values.begin(), values.end()), values.end());
        const GridColumn& c = m_columns[column];
        out.reserve(values.size());
        for (double d : values)
            out.push_back({d, c.displayPattern.isEmpty() ? NumberFormat::shortest(d)
                                                         : NumberFormat::formatFloat(c.displayPattern, d)});
        break;
    }
    case ValueKind::Date: {
        std::vector<QDateTime> values;
        for (int r = 0; r < n; ++r) {
            const QVariant v = ds->value(r, field);
            if (!v.isNull())
                values.push_back(v.toDateTime());
        }
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        const GridColumn& c = m_columns[column];
        for (const QDateTime& d : values) {
            // Dates follow the column's format like displayText: a midnight time shows the date
            // only.
            QString text = !c.dateFormat.isEmpty()   ? QLocale().toString(d, c.dateFormat)
                           : d.time() == QTime(0, 0) ? QLocale().toString(d.date(), QLocale::ShortFormat)
                                                     : QLocale().toString(d, QLocale::ShortFormat);
            out.push_back({d, text});
        }
        break;
    }
    // A boolean column always offers 0 and 1, whatever its data holds, matching how displayText
    // shows booleans.
    case ValueKind::Boolean:
        out.push_back({false, QStringLiteral("0")});
        out.push_back({true, QStringLiteral("1")});
        break;
    }
    return out;
}

// ---------------------------------------------------------------- footer

void GridModel::computeSummaries()
{
    // Every column restarts empty; columns without a summary stay empty, and the footer skips
    // empty texts.
    m_summaries.fill(QString(), m_columns.size());
    DataSet* ds = dataSet();
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumn& col = m_columns[c];
        const QString pattern = col.summaryPattern.isEmpty() ? col.displayPattern : col.summaryPattern;
        if (col.summary == GridColumn::Summary::Count) {
            // Count is the number of listed rows after filtering; the detail row is not counted.
            const double count = double(m_rows.size());
            m_summaries[c] =
                pattern.isEmpty() ? QString::number(m_rows.size()) : NumberFormat::formatFloat(pattern, count);
        } else if (col.summary == GridColumn::Summary::Sum) {
            const int field = fieldOf(c);
            if (!ds || field < 0 || m_rows.empty())
                continue; // no rows: an empty sum
            double sum = 0.0;
            for (int r : m_rows)
                sum += ds->value(r, field).toDouble(); // a blank counts as 0
            // With stored 10, edit buffer 15 and sum 100, the sum shows 105; an edited row the
            // filter hides is left out.
            if (ds->isEditing()) {
                // the row being edited shows its edit buffer
                const int cur = ds->recNo();
                if (cur >= 0 && cur < int(m_viewOf.size()) && m_viewOf[size_t(cur)] >= 0)
                    sum += ds->currentValue(field).toDouble() - ds->value(cur, field).toDouble();
            }
            m_summaries[c] = pattern.isEmpty() ? NumberFormat::shortest(sum) : NumberFormat::formatFloat(pattern, sum);
        }
    }
    Q_EMIT summariesChanged();
}

QString GridModel::summaryText(int column) const
{
    return column >= 0 && column < m_summaries.size() ? m_summaries[column] : QString();
}

// ---------------------------------------------------------------- detail level

void GridModel::setExpandedRow(int viewRowToExpand)
{
    // The open detail row is removed with its own notification before a new one is inserted, so
    // the view sees two plain row changes.
    if (m_expanded >= 0) {
        const int host = m_expanded + 1;
        beginRemoveRows(QModelIndex(), host, host);
        m_expanded = -1;
        endRemoveRows();
    }
    // A row out of range, such as -1, only closes the detail row.
    if (viewRowToExpand >= 0 && viewRowToExpand < int(m_rows.size())) {
        beginInsertRows(QModelIndex(), viewRowToExpand + 1, viewRowToExpand + 1);
        m_expanded = viewRowToExpand;
        endInsertRows();
    }
}

// ---------------------------------------------------------------- cells

QVariant GridModel::rawValue(int dataRow, int column) const
{
    DataSet* ds = dataSet();
    const int field = fieldOf(column);
    if (!ds || field < 0 || dataRow < 0)
        return QVariant();
    // The record being edited shows its edit buffer rather than the stored value.
    if (ds->isEditing() && dataRow == ds->recNo())
        return ds->currentValue(field);
    return ds->value(dataRow, field);
}

QString GridModel::displayText(int dataRow, int column) const
{
    const GridColumn& c = m_columns[column];
    const QVariant v = rawValue(dataRow, column);
    if (v.isNull())
        return QString();
    // Numbers use the column's display pattern; without one, doubles get their shortest form and
    // integers their plain digits.
    if (isNumber(v)) {
        if (!c.displayPattern.isEmpty())
            return NumberFormat::formatFloat(c.displayPattern, v.toDouble());
        if (v.typeId() == QMetaType::Double)
            return NumberFormat::shortest(v.toDouble());
        return v.toString();
    }
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime d = v.toDateTime();
        if (!c.dateFormat.isEmpty())
            return QLocale().toString(d, c.dateFormat);
        return d.time() == QTime(0, 0) ? QLocale().toString(d.date(), QLocale::ShortFormat)
                                       : QLocale().toString(d, QLocale::ShortFormat);
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // For single-line columns CRLF and LF become spaces and the result is trimmed.
    if (c.singleLine)
        return v.toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').trimmed();
    return v.toString();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The open detail row adds one row to the listed rows.
    return int(m_rows.size()) + (m_expanded >= 0 ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = dataRow(index.row());
    // The detail row maps to no data row, so it returns nothing in every role.
    if (row < 0)
        return QVariant();
    const int column = index.column();
    const GridColumn& c = m_columns[column];
    switch (role) {
    case Qt::DisplayRole:
        // Check box, image and button columns show no text; check boxes use the check state and
        // images the decoration.
        if (c.kind == GridColumn::Kind::CheckBox || c.kind == GridColumn::Kind::Image
            || c.kind == GridColumn::Kind::Button)
            return QVariant();
        return displayText(row, column);
    case Qt::EditRole: return rawValue(row, column);
    case Qt::CheckStateRole:
        if (c.kind != GridColumn::Kind::CheckBox)
            return QVariant();
        return truthy(rawValue(row, column)) ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (c.kind == GridColumn::Kind::Image) {
            const QVariant v = rawValue(row, column);
            // The image is looked up by the value's text; a blank value uses the empty key.
            return c.images.value(v.isNull() ? QString() : v.toString());
        }
        return QVariant();
    case Qt::TextAlignmentRole: {
        if (c.alignment)
            return QVariant::fromValue(c.alignment);
        // An explicit alignment wins; then numbers go right, check boxes, images and buttons
        // centre, and everything else left.
        if (c.kind == GridColumn::Kind::Number || isNumber(rawValue(row, column)))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (c.kind == GridColumn::Kind::CheckBox || c.kind == GridColumn::Kind::Image
            || c.kind == GridColumn::Kind::Button)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        if (rowColors) {
            // rowColors may leave either colour invalid, and that role then falls back to the
            // view's default.
            if (const auto colors = rowColors(row)) {
                const QColor color = role == Qt::BackgroundRole ? colors->background : colors->text;
                if (color.isValid())
                    return color;
            }
        }
        return QVariant();
    case Qt::ToolTipRole: return cellHint ? cellHint(row, column) : QVariant();
    case Qt::UserRole: return rawValue(row, column);
    default: return QVariant();
    }
}

bool GridModel::post(int dataRow, int column, const QVariant& value)
{
    if (!m_source)
        return false;
    // A refused post (the database's text) goes to the error box and the edit stays unposted.
    bool posted = false;
    ErrorBox::guarded(
        [&] { posted = m_source->setData(m_source->index(dataRow, fieldOf(column)), value, Qt::EditRole); });
    return posted;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Rejects detail rows and read-only cells, which carry neither the editable nor the checkable
    // flag.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int row = dataRow(index.row());
    const int column = index.column();
    DataSet* ds = dataSet();
    const FieldType type = ds->fieldType(fieldOf(column));
    if (role == Qt::CheckStateRole) {
        const bool on = value.toInt() == Qt::Checked;
        // A Boolean field gets true or false; any other field behind a check box gets 1 or 0.
        return post(row, column, type == FieldType::Boolean ? QVariant(on) : QVariant(on ? 1 : 0));
    }
    if (role != Qt::EditRole)
        return false;
    QVariant typed = value;
    const QString text = value.toString().trimmed();
    if (type == FieldType::Integer || type == FieldType::Float) {
        double d = 0;
        // For number fields a blank clears the value; a text read as 12.5 for an Integer field
        // truncates to 12, differs from 12.5 and is refused.
        if (text.isEmpty()) {
            typed = QVariant();
        } else if (NumberFormat::readNumber(text, &d)) {
            typed = type == FieldType::Integer ? QVariant(qlonglong(d)) : QVariant(d);
            if (type == FieldType::Integer && double(qlonglong(d)) != d) {
                Dialogs::error(gridText(GridText::DialogInvalidValue));
                return false;
            }
        } else {
            Dialogs::error(gridText(GridText::DialogInvalidValue));
            return false;
        }
    }
    // Fields other than numbers receive the value as given, untrimmed.
    return post(row, column, typed);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int row = dataRow(index.row());
    // The detail row is enabled but not selectable or editable; an invalid index keeps the base
    // flags.
    if (!index.isValid() || row < 0)
        return index.isValid() ? Qt::ItemIsEnabled : f;
    const GridColumn& c = m_columns[index.column()];
    DataSet* ds = dataSet();
    // Editing needs both the column's editable setting and the dataset allowing the field to be
    // edited.
    const bool editable = c.editable && ds && ds->isFieldEditable(fieldOf(index.column()));
    if (editable && c.kind == GridColumn::Kind::CheckBox)
        f |= Qt::ItemIsUserCheckable;
    else if (editable && c.kind != GridColumn::Kind::Button && c.kind != GridColumn::Kind::Image)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].caption;
        return QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool GridModel::isNumber(const QVariant& v)
{
    // Decided by variant type alone, so a string holding digits is not a number.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}
