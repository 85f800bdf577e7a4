#include "report/ReportSource.h"

#include "data/DataSet.h"

DataSetSource::DataSetSource(DataSet* dataSet)
    : m_ds(dataSet)
    , m_savedRow(dataSet ? dataSet->recNo() : -1)
{
}

DataSetSource::~DataSetSource()
{
    // Leaving the dataset where the window had it; a linked detail follows back.
    if (m_ds && m_ds->isOpen() && m_savedRow >= 0 && m_savedRow < m_ds->recordCount()) {
        try {
            m_ds->moveTo(m_savedRow);
        } catch (...) {
            // The detail's re-query failed; the report is finished and the window keeps its rows.
        }
    }
}

int DataSetSource::rowCount() const
{
    return m_ds && m_ds->isOpen() ? m_ds->recordCount() : 0;
}

int DataSetSource::fieldIndex(const QString& name) const
{
    return m_ds ? m_ds->fieldIndex(name) : -1;
}

QVariant DataSetSource::value(int row, int field) const
{
    return m_ds->value(row, field);
}

void DataSetSource::select(int row)
{
    if (m_ds && m_ds->isOpen())
        m_ds->moveTo(row);
}
