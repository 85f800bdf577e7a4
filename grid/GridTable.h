#pragma once

#include "toolkit/TableSource.h"

#include <vector>

class GridModel;
struct GridColumn;
class QTableView;

// A grid's model and the view showing it.
struct GridPart {
    const GridModel* model = nullptr;
    const QTableView* view = nullptr;
};

// A grid as the dealer sees it, as a table for a workbook: the visible columns in their on-screen order
// and widths (pictures and buttons left out), the rows the filter lets through in the grid's order, the
// expanded detail rows under their master row, and the footer's counts and sums. Read the grid while it
// stays as it was when this was made.
class GridTable : public TableSource
{
public:
    // `detail`: the detail grid, when the master grid has a row expanded. `footer`: the grid shows its footer.
    // `title`: the window's, naming the sheet and the suggested file.
    GridTable(GridPart grid, bool footer, GridPart detail = {}, const QString& title = QString());

    int columnCount(int level = 0) const override;
    Column column(int index, int level = 0) const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    int rowLevel(int row) const override;
    bool isCaptionRow(int row) const override;
    Footer footer(int column) const override;
    QString title() const override { return m_title; }

    // The model columns shown, in their on-screen order: what a copy or an export takes from a grid.
    static std::vector<int> shownColumns(const GridModel& model, const QTableView& view);
    // A cell's value as a table holds it (see TableSource::value).
    static QVariant cellValue(const GridModel& model, int dataRow, int column);
    // The caption a copy or an export writes over a column (a status picture's text caption).
    static QString captionOf(const GridColumn& column);

private:
    struct Level {
        GridPart grid;
        std::vector<int> columns; // model columns shown
    };
    // Where a table row comes from: the level and its view row (-1: the detail level's caption row).
    std::pair<int, int> locate(int row) const;

    Level m_levels[2];
    int m_masterRows = 0;
    int m_expanded = -1;   // master table row whose detail rows follow it, -1 without
    int m_detailRows = 0;  // caption row included
    bool m_footer = false; // the grid shows its footer
    QString m_title;
    struct CachedRow {
        int row = -1;
        int level = 0;
        int dataRow = -1;
        bool caption = false;
    };
    mutable CachedRow m_cached;
};
