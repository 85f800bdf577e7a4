#pragma once

#include "grid/GridColumn.h"
#include "grid/GridFilter.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class DataSource;
class DataSet;

// The grid's model: the rows of a data source seen through the grid's own filter and sort order, kept as
// a vector of row numbers over the source. Cells are read from the dataset when painted; nothing is copied
// and the dataset's own rows and order are never touched (reports read the dataset directly).
//
// Rows here are "view rows". A "data row" is a row of the data source (the dataset's row among those that
// pass the dataset's own filter). With a detail level expanded, one extra view row follows its master row.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct RowColors {
        QColor background;
        QColor text;
    };
    struct DistinctValue {
        QVariant value;
        QString text;
    };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // A value the grid treats as a number: any integer or floating type (not a bool).
    static bool isNumber(const QVariant& v);

    void setSource(DataSource* source);
    DataSource* source() const { return m_source; }
    DataSet* dataSet() const;

    // Columns
    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int index) { return m_columns[index]; }
    void columnsChanged();         // after changing a column in place
    int fieldOf(int column) const; // the dataset field index of a column, -1 when it has none

    // Rows
    int dataRowCount() const { return int(m_rows.size()); } // rows passing the grid filter
    int dataRow(int viewRow) const;                         // -1 for the detail row and out of range
    int viewRow(int dataRow) const;                         // -1 when filtered out
    int listRow(int viewRow) const;                         // index among the listed data rows
    QVariant rawValue(int dataRow, int column) const;
    QString displayText(int dataRow, int column) const;

    // Filtering
    const FilterNode& filter() const { return m_filter; }
    void setFilter(const FilterNode& filter);
    void clearFilter() { setFilter(FilterNode()); }
    // Replaces what the filter says about one field (the column's drop-down and custom filter do this);
    // an empty node removes it.
    void setFieldFilter(const QString& field, const FilterNode& node);
    // The filter of a column's field; a column without a field has none.
    void setColumnFilter(int column, const FilterNode& node);
    std::optional<FilterNode> fieldFilter(const QString& field) const;
    bool isFiltered() const { return m_filter.hasConditions(); }
    ValueKind valueKind(const QString& field) const;
    QString captionOfField(const QString& field) const;
    QString filterText() const;
    std::vector<DistinctValue> distinctValues(int column) const;

    // Sorting (header clicks): the order of the view only.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void clearSort();
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Footer
    QString summaryText(int column) const;

    // Detail level: the view row after `viewRow` becomes the host of the detail grid; -1 collapses.
    void setExpandedRow(int viewRow);
    int expandedRow() const { return m_expanded; }
    int detailViewRow() const { return m_expanded < 0 ? -1 : m_expanded + 1; }

    // Look
    std::function<std::optional<RowColors>(int dataRow)> rowColors;
    std::function<QString(int dataRow, int column)> cellHint;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void filterChanged();
    void summariesChanged();
    void rowsRebuilt(); // after a reset of the source or a change of filter or order

private:
    void sourceAboutToReset();
    void sourceReset();
    void sourceDataChanged(const QModelIndex& from, const QModelIndex& to);
    void resolveFields();
    void rebuildRows();
    void applyOrder();
    void computeSummaries();
    bool post(int dataRow, int column, const QVariant& value);

    QPointer<DataSource> m_source;
    QVector<GridColumn> m_columns;
    QVector<int> m_fields;
    std::vector<int> m_rows;   // listed data rows, in view order
    std::vector<int> m_viewOf; // data row -> index in m_rows, -1 when filtered out
    FilterNode m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_expanded = -1;
    bool m_resetting = false;
    QVector<QString> m_summaries;
};
