/*
 * Adapts a DataSet to a Qt table model: rows are the dataset's filtered rows, columns are its
 * fields, and an edit through setData is posted to the dataset at once. The constructor maps
 * dataset signals onto model resets, so aboutToReset begins one reset and the next opened, closed
 * or filterChanged ends it. A rowChanged refreshes that whole row, and currentChanged is passed on
 * as currentRowChanged.
 */
#include "data/DataSource.h"

#include "data/DataSet.h"

DataSource::DataSource(const QString& name, DataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    setObjectName(name);
    // m_resetting keeps begin and end paired: a second aboutToReset before the end starts no
    // nested reset, and an end signal with no reset begun does nothing.
    auto begin = [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    };
    auto end = [this] {
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    };
    connect(dataSet, &DataSet::aboutToReset, this, begin);
    connect(dataSet, &DataSet::opened, this, end);
    connect(dataSet, &DataSet::closed, this, end);
    connect(dataSet, &DataSet::filterChanged, this, end);
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        // A negative row (no current row) has no model index to refresh.
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataSet, &DataSet::currentChanged, this, &DataSource::currentRowChanged);
}

int DataSource::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->isOpen())
        return 0;
    return m_dataSet->recordCount();
}

int DataSource::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->isOpen())
        return 0;
    return m_dataSet->fieldCount();
}

QVariant DataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // While the current row is being edited, its cells show the unposted edit buffer rather than
    // the fetched values.
    if (m_dataSet->isEditing() && index.row() == m_dataSet->recNo())
        return m_dataSet->currentValue(index.column());
    return m_dataSet->value(index.row(), index.column());
}

bool DataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_dataSet->isFieldEditable(index.column()))
        return false;
    // Each accepted edit is a full move, edit, set and post; if setting or posting throws, the
    // edit is cancelled before the exception reaches the caller.
    m_dataSet->moveTo(index.row());
    m_dataSet->edit();
    try {
        m_dataSet->setValue(index.column(), value);
        m_dataSet->post();
    } catch (...) {
        m_dataSet->cancel();
        throw;
    }
    return true;
}

Qt::ItemFlags DataSource::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_dataSet->isFieldEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_dataSet && section < m_dataSet->fieldCount())
        return m_dataSet->fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

int DataSource::fieldColumn(const QString& fieldName) const
{
    return m_dataSet ? m_dataSet->fieldIndex(fieldName) : -1;
}
