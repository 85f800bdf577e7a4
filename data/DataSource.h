#pragma once

#include "data/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

// The model grids, labels and reports bind to: the rows of a dataset that pass its filter, its fields as
// columns. Edits made through the model are posted to the dataset at once.
class DataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    DataSource(const QString& name, DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int fieldColumn(const QString& fieldName) const; // -1 when the dataset has no such field

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    QPointer<DataSet> m_dataSet;
    bool m_resetting = false;
};
