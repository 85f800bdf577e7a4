/*
 * Presents a grid, and the detail grid expanded under one of its rows, as one flat table for a
 * writer. The constructor fixes each level's exported columns, the master row count and where the
 * detail block sits. locate maps a flat row to a level and an index inside it. value turns that
 * index back into a model data row and formats the cell through cellValue. The detail block is a
 * caption row followed by the detail's data rows, placed right after the expanded master row.
 */
#include "grid/GridTable.h"

#include "grid/GridModel.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// A string counts as true only when it is "1" after trimming or "true" in any case; any other
// value is true when it is numerically nonzero or a true bool.
bool truthy(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed() == u"1" || v.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return v.toDouble() != 0.0 || (v.typeId() == QMetaType::Bool && v.toBool());
}

bool shownAsText(const GridColumn& c)
{
    return c.kind != GridColumn::Kind::Image && c.kind != GridColumn::Kind::Button;
}

bool shownColumn(const QHeaderView& header, int logical)
{
    return !header.isSectionHidden(logical);
}

} // namespace

// Columns come out in the header's visual order, so moved columns export where the user sees them.
// Hidden columns and button columns are always left out.
std::vector<int> GridTable::shownColumns(const GridModel& model, const QTableView& view)
{
    std::vector<int> out;
    const QHeaderView* header = view.horizontalHeader();
    const auto& columns = model.columns();
    // A status picture's text goes out where no shown text column of its field already carries it.
    const auto textShown = [&](const QString& field) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == field && shownAsText(columns[c]) && shownColumn(*header, c))
                return true;
        return false;
    };
    // An image column is kept only when it has a text caption and a field, and no shown text
    // column of that field exists. This avoids writing the same text twice.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= columns.size() || !shownColumn(*header, logical))
            continue;
        const GridColumn& c = columns[logical];
        if (shownAsText(c)
            || (c.kind == GridColumn::Kind::Image && !c.textCaption.isEmpty() && c.hasField() && !textShown(c.field)))
            out.push_back(logical);
    }
    return out;
}

QString GridTable::captionOf(const GridColumn& column)
{
    return column.kind == GridColumn::Kind::Image ? column.textCaption : column.caption;
}

// Numbers, bools, dates and multi-line strings keep their raw value so the writer can format them.
// Single-line strings and other types use the grid's display text.
QVariant GridTable::cellValue(const GridModel& model, int dataRow, int column)
{
    const GridColumn& c = model.columns()[column];
    const QVariant v = model.rawValue(dataRow, column);
    if (v.isNull())
        return {};
    if (c.kind == GridColumn::Kind::CheckBox)
        return truthy(v);
    if (c.kind == GridColumn::Kind::Image)
        return model.displayText(dataRow, column);
    if (GridModel::isNumber(v) || v.typeId() == QMetaType::Bool)
        return v;
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QString:
        if (!c.singleLine)
            return v;
        [[fallthrough]];
    default: return model.displayText(dataRow, column);
    }
}

GridTable::GridTable(GridPart grid, bool footer, GridPart detail, const QString& title)
    : m_title(title)
{
    m_levels[0] = {grid, shownColumns(*grid.model, *grid.view)};
    const GridModel* model = grid.model;
    m_masterRows = model->dataRowCount();
    m_footer = footer;
    // The detail level is only used when a row is expanded and both the detail's model and view
    // are given.
    if (model->expandedRow() >= 0 && detail.model && detail.view) {
        m_levels[1] = {detail, shownColumns(*detail.model, *detail.view)};
        // m_expanded is a list index, not a view row, so it counts master data rows only.
        // m_detailRows adds one for the detail's caption row.
        m_expanded = model->listRow(model->expandedRow());
        m_detailRows = 1 + detail.model->dataRowCount();
    }
}

int GridTable::columnCount(int level) const
{
    return int(m_levels[level == 0 ? 0 : 1].columns.size());
}

TableSource::Column GridTable::column(int index, int level) const
{
    const Level& l = m_levels[level == 0 ? 0 : 1];
    const int logical = l.columns[size_t(index)];
    const GridColumn& c = l.grid.model->columns()[logical];
    Column out;
    out.caption = captionOf(c);
    // A status picture's column is as narrow as its picture; its text needs the room of a text column.
    out.width = c.kind == GridColumn::Kind::Image ? std::max(l.grid.view->columnWidth(logical), 90)
                                                  : l.grid.view->columnWidth(logical);
    out.numberPattern = c.displayPattern;
    out.dateFormat = c.dateFormat;
    return out;
}

int GridTable::rowCount() const
{
    return m_masterRows + m_detailRows;
}

// Example: with m_expanded 2 and m_detailRows 4, rows 0–2 are master rows 0–2. Row 3 is the
// caption, giving (1, -1). Rows 4–6 are detail rows 0–2. Row 7 is master row 3.
std::pair<int, int> GridTable::locate(int row) const
{
    if (m_expanded < 0 || row <= m_expanded)
        return {0, row};
    if (row <= m_expanded + m_detailRows)
        return {1, row - m_expanded - 2}; // the first is the caption row (-1)
    return {0, row - m_detailRows};
}

int GridTable::rowLevel(int row) const
{
    return locate(row).first;
}

bool GridTable::isCaptionRow(int row) const
{
    const auto [level, index] = locate(row);
    return level == 1 && index < 0;
}

QVariant GridTable::value(int row, int column) const
{
    // A writer reads a row's cells one after another: where the row comes from is worked out once.
    if (row != m_cached.row) {
        const auto [level, index] = locate(row);
        const GridModel& model = *m_levels[level].grid.model;
        // A master row's list index is its view row but past the expanded row, where the detail's host row sits.
        const int viewRow = level == 1 || m_expanded < 0 || index <= m_expanded ? index : index + 1;
        // A negative index marks the caption row, which has no data row.
        m_cached = {row, level, index < 0 ? -1 : model.dataRow(viewRow), index < 0};
    }
    const Level& l = m_levels[m_cached.level];
    const int logical = l.columns[size_t(column)];
    const GridModel& model = *l.grid.model;
    if (m_cached.caption)
        return captionOf(model.columns()[logical]);
    return m_cached.dataRow < 0 ? QVariant() : cellValue(model, m_cached.dataRow, logical);
}

TableSource::Footer GridTable::footer(int column) const
{
    const GridModel& model = *m_levels[0].grid.model;
    const int logical = m_levels[0].columns[size_t(column)];
    const GridColumn& c = model.columns()[logical];
    Footer out;
    // When the footer is off, an empty Footer is returned.
    if (!m_footer)
        return out;
    out.pattern = c.summaryPattern.isEmpty() ? c.displayPattern : c.summaryPattern;
    if (c.summary == GridColumn::Summary::Count) {
        out.summary = Summary::Count;
        out.value = model.dataRowCount();
    } else if (c.summary == GridColumn::Summary::Sum) {
        out.summary = Summary::Sum;
        // The sum walks the view rows. The detail host row maps to data row -1 and is skipped, so
        // only listed data rows are added.
        const int rows = model.rowCount();
        for (int v = 0; v < rows; ++v) {
            const int dataRow = model.dataRow(v);
            if (dataRow >= 0)
                out.value += model.rawValue(dataRow, logical).toDouble();
        }
    }
    return out;
}
