#pragma once

#include "grid/GridColumn.h"
#include "grid/GridFilter.h"
#include "grid/GridModel.h"

#include <QTableView>
#include <QTimer>
#include <QWidget>

class DataSource;
class DataSet;
class QAbstractItemView;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class ColumnChooser;
class CustomFilterDialog;
class FilterBuilderDialog;
class GridTable;
class GridColumnMenu;
class GridFilterUi;
class GridFooter;
class GridHeader;
class GridKeys;
class GridView;
class TableSource;

// The data-browsing grid every list of the client uses: columns declared by field, a footer with
// summaries, filter drop-downs on the headers, the custom filter and filter builder dialogs, a filter panel,
// a column chooser, incremental search, per-cell hints and per-row colours, editing posted through the
// dataset, and one level of expandable detail rows.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Binding. The grid follows the dataset: reopening, the current row both ways, edits.
    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    DataSet* dataSet() const;

    // Columns
    // The column is in place at once; changes made to the returned column take effect at columnsChanged().
    GridColumn& addColumn(const QString& field, const QString& caption, GridColumn::Kind kind = GridColumn::Kind::Text);
    int columnCount() const;
    GridColumn& column(int index);
    int columnIndex(const QString& fieldOrCaption) const; // the first column with that field, else caption
    void setColumnCaption(int index, const QString& caption);
    void setColumnVisible(int index, bool visible);
    bool isColumnVisible(int index) const;
    void columnsChanged(); // after changing columns in place

    // Look and behaviour
    void setEmptyText(const QString& text); // empty: the grid texts' "no data" text
    QString emptyText() const;
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    QString footerText(int column) const;
    void setFilterButtonsVisible(bool visible);
    void setRowHeight(int pixels);       // fixed row height
    void setRowsGrowWithText(bool grow); // rows as high as their wrapped text, for the rows on screen
    void setColumnsFillWidth(bool fill);
    void fitColumnsToContents();
    void setIncrementalSearch(bool on, int column = -1); // -1: the focused column
    void setEnterMovesToNextCell(bool on);
    void setContextMenu(QMenu* menu); // shown on cells; not owned
    void setDeletingAllowed(bool allowed);
    void setRowColors(std::function<std::optional<GridModel::RowColors>(int dataRow)> colors);
    void setCellHint(std::function<QString(int dataRow, int column)> hint);

    // Rows and current row
    int rowCount() const; // rows listed (passing the grid filter)
    int dataRowAt(int viewRow) const;
    int currentDataRow() const; // -1 without one
    void setCurrentDataRow(int dataRow);
    // Posts what is typed in a cell editor still open and closes it. False when what was typed was refused (the
    // dealer has been told why); true when it was posted or nothing was open.
    bool commitEdit();
    QString cellText(int viewRow, int column) const;

    // Filtering and order
    void setFilter(const FilterNode& filter);
    FilterNode filter() const;
    void setColumnFilter(int column, const FilterNode& node); // empty node removes it
    void clearFilter();
    QString filterText() const;
    QAbstractItemView* openFilterDropDown(int column); // the drop-down's list; click an entry to choose it
    std::unique_ptr<CustomFilterDialog> createCustomFilterDialog(int column);
    std::unique_ptr<FilterBuilderDialog> createFilterBuilder();
    void sortByColumn(int column, Qt::SortOrder order);

    // Column chooser ("Özelleştirme")
    ColumnChooser* showColumnChooser();

    // Detail level: one level of expandable rows, each with a grid of its own over the detail data source.
    DataGrid* addDetailLevel(DataSource* detail);
    DataGrid* detailGrid() const { return m_detail; }
    bool isDetailLevel() const { return m_isDetail; }
    void setExpanded(int viewRow, bool expanded);
    int expandedRow() const;
    void setDetailHeight(int pixels) { m_detailHeight = pixels; }

    // Copying and exporting what the grid shows ("Kopyala", Ctrl+C, "Excel'e Aktar" on the header's menu).
    // The selected cells as tab-separated text under the columns' captions, rows ending with CR LF, as a
    // spreadsheet reads them pasted: numbers as the locale writes them without the pattern's text ("2.100,00"
    // for "2.100,00 TL"), everything else as shown. The rich form is a table of the texts as shown.
    QString selectedText() const;
    QString selectedHtml() const;
    void copySelection(); // to the clipboard, both forms
    // The workbook writer lives above the grid; start-up hands it in. Without one the header offers no export.
    using WorkbookExport = std::function<void(const TableSource& table)>;
    static void setWorkbookExport(WorkbookExport exporter);
    static bool canExportWorkbook();
    void exportToExcel();
    // The grid as the dealer sees it, as a table (what "Excel'e Aktar" writes).
    GridTable table() const;
    std::unique_ptr<QMenu> createHeaderMenu(); // the header's context menu

    // The parts, for windows that need more (fonts, header look) and for tests.
    QTableView* view() const;
    GridModel* model() const { return m_model; }
    QWidget* footer() const;
    QWidget* filterPanel() const;
    QLabel* filterPanelLabel() const;
    GridKeys* gridKeys() const { return m_keys.get(); }

public Q_SLOTS:
    // Puts the focused row on the dataset's current row; runs by itself once the dataset stops moving.
    void followDataSet();
    void updateVisibleRowHeights();
    void resetIncrementalSearch();

Q_SIGNALS:
    void currentRowChanged(int dataRow);
    void cellDoubleClicked(int dataRow, int column);
    void buttonClicked(int column, int dataRow);
    void enterPressed();
    void deleteConfirmed(int dataRow);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildColumns();
    void applyColumnWidths();
    void afterRowsRebuilt();
    void syncFromDataSet(int dataRow);
    void viewCurrentChanged(const QModelIndex& current);
    void deleteFocused();
    void rescueDetail();

    GridModel* m_model;
    GridView* m_view;
    GridHeader* m_header;
    GridFooter* m_footer;
    GridFilterUi* m_filterUi;
    GridColumnMenu* m_columnMenu;
    QString m_emptyText;
    bool m_fillWidth = false;
    bool m_applyingWidths = false;
    bool m_growRows = false;
    int m_fixedRowHeight = 0;
    std::unique_ptr<GridKeys> m_keys;
    bool m_syncing = false;
    QTimer m_heightTimer;
    QTimer m_followTimer;

    DataGrid* m_detail = nullptr;
    bool m_isDetail = false;
    int m_detailHeight = 220;
};
