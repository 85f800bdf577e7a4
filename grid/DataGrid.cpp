/*
 * A table widget that shows a DataSource's dataset through a GridModel and keeps the view's
 * current row and the dataset's current record in step. The constructor wires the view, header,
 * row header, footer, filter panel and a GridKeys keyboard handler together; GridKeys sees the
 * grid only through lambdas over the model and view. After rows are rebuilt, column visibility,
 * widths and the sort indicator are applied again. Two zero-interval single-shot timers defer
 * work: following the dataset after a burst of record moves, and re-measuring grown row heights.
 * m_syncing stops the two-way current-row sync from feeding back into itself. One detail grid can
 * be shown inside an expanded master row. Copy and export turn the selection or the grid into
 * text, HTML or a workbook.
 */
#include "grid/DataGrid.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "grid/GridColumnMenu.h"
#include "grid/GridDelegate.h"
#include "grid/GridFilterDialogs.h"
#include "grid/GridFilterUi.h"
#include "grid/GridFooter.h"
#include "grid/GridHeader.h"
#include "grid/GridKeys.h"
#include "grid/GridTable.h"
#include "grid/GridView.h"
#include "grid/RowHeader.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/GridTexts.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/TurkishText.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QVBoxLayout>

// ---------------------------------------------------------------- DataGrid

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
{
    m_view = new GridView(this);
    m_header = new GridHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    auto* delegate = new GridDelegate(m_model, this);
    // GridKeys works in view rows through these callbacks. A view row whose dataRow is negative is
    // not a data row and is reported as such.
    GridKeys::Table table;
    table.listedRows = [this] { return m_model->rowCount(); };
    table.isDataRow = [this](int row) { return m_model->dataRow(row) >= 0; };
    table.shownText = [this](int row, int column) { return m_model->displayText(m_model->dataRow(row), column); };
    table.columnTotal = [this] { return m_model->columnCount(); };
    // Logical column indexes in the order the header shows them, with hidden ones left out, so
    // keyboard moves follow columns the user has dragged.
    table.columnOrder = [this] {
        QList<int> order;
        const QHeaderView* h = m_view->horizontalHeader();
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                order << h->logicalIndex(v);
        return order;
    };
    table.focusedCell = [this] {
        const QModelIndex cur = m_view->currentIndex();
        // (-1, -1) when the view has no current cell.
        return cur.isValid() ? qMakePair(cur.row(), cur.column()) : qMakePair(-1, -1);
    };
    table.cellEditable = [this](int row, int column) {
        return bool(m_model->flags(m_model->index(row, column)) & Qt::ItemIsEditable);
    };
    table.focusCell = [this](int row, int column) {
        m_view->setCurrentIndex(m_model->index(row, column));
        m_view->scrollTo(m_model->index(row, column));
    };
    m_keys = std::make_unique<GridKeys>(
        std::move(table),
        GridKeys::Actions{[this] { copySelection(); }, [this] { Q_EMIT enterPressed(); }, [this] { deleteFocused(); }});
    m_view->setKeys(m_keys.get());
    // A horizontal scroll repaints the footer so its totals stay under their columns. A vertical
    // scroll in grow mode re-measures the rows that have come into view.
    m_view->setScrolled([this](int dx, int dy) {
        if (dx != 0)
            m_footer->update();
        if (dy != 0 && m_growRows)
            m_heightTimer.start();
    });
    // An Enter that commits an open editor is passed on to GridKeys as if it had been pressed in
    // the grid.
    delegate->setEnterCommitted([this] { m_keys->enter(); });
    m_view->setItemDelegate(delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected for a copy; the current row is still the one the dataset follows.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setAlternatingRowColors(false);
    m_view->setCornerButtonEnabled(false);
    auto* rows = new RowHeader(m_model, m_view);
    // Clicking the expander of the expanded row collapses it; clicking any other row's expander
    // expands that row.
    ErrorBox::connect(rows, &RowHeader::expanderClicked, this,
                      [this](int row) { setExpanded(row, m_model->expandedRow() != row); });
    m_view->setVerticalHeader(rows);
    rows->setSectionResizeMode(QHeaderView::Interactive);
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    // Hidden until addDetailLevel shows it for the expanders.
    rows->hide();
    m_columnMenu = new GridColumnMenu(this, m_model, m_header);
    m_columnMenu->exportOffered = &DataGrid::canExportWorkbook;
    ErrorBox::connect(m_columnMenu, &GridColumnMenu::visibilityChosen, this, &DataGrid::setColumnVisible);
    ErrorBox::connect(m_columnMenu, &GridColumnMenu::copyChosen, this, &DataGrid::copySelection);
    ErrorBox::connect(m_columnMenu, &GridColumnMenu::exportChosen, this, &DataGrid::exportToExcel);
    // Columns without a field do not sort. Clicking the column already sorted ascending sorts it
    // descending; any other click sorts ascending.
    ErrorBox::connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (!m_model->columns()[column].hasField())
            return;
        const Qt::SortOrder order = m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        sortByColumn(column, order);
    });

    m_footer = new GridFooter(m_model, m_view, this);
    // Hidden until setFooterVisible shows it.
    m_footer->hide();

    // Created after the footer: the filter panel's buttons come after it in the tab order.
    m_filterUi = new GridFilterUi(this, m_model, m_header);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_filterUi->panel());

    // A loop over the dataset's rows moves its current row many times in one go; the grid follows once,
    // when the loop is done, instead of scrolling to every row on the way.
    m_followTimer.setSingleShot(true);
    // Interval 0 runs the slot when control is back in the event loop, after the code that moved
    // the record has finished. Repeated starts before then give one run.
    m_followTimer.setInterval(0);
    connect(&m_followTimer, &QTimer::timeout, this, &DataGrid::followDataSet);
    m_heightTimer.setSingleShot(true);
    m_heightTimer.setInterval(0);
    connect(&m_heightTimer, &QTimer::timeout, this, &DataGrid::updateVisibleRowHeights);

    // The detail grid sits inside a container given to the view with setIndexWidget, and the view
    // owns that container. Taking the grid back into this widget before a reset keeps it from
    // going away with the container.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::rescueDetail);
    connect(m_model, &GridModel::rowsRebuilt, this, &DataGrid::afterRowsRebuilt);
    connect(m_model, &GridModel::summariesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_growRows)
            m_heightTimer.start();
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A width the dealer drags stays through later searches and filters.
        if (!m_applyingWidths && logical < m_model->columnCount() && size > 0)
            m_model->column(logical).width = size;
        m_footer->update();
        if (m_growRows)
            m_heightTimer.start();
    });
    connect(m_header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { viewCurrentChanged(current); });
    // Resizes of the viewport reach eventFilter, which fits the columns and row heights again.
    m_view->viewport()->installEventFilter(this);
    setFocusProxy(m_view);
}

DataGrid::~DataGrid()
{
    // Takes the detail grid back out of the view before the members are destroyed.
    rescueDetail();
}

QTableView* DataGrid::view() const
{
    return m_view;
}

QWidget* DataGrid::footer() const
{
    return m_footer;
}

QWidget* DataGrid::filterPanel() const
{
    return m_filterUi->panel();
}

QLabel* DataGrid::filterPanelLabel() const
{
    return m_filterUi->panelText();
}

// ---------------------------------------------------------------- binding

void DataGrid::setDataSource(DataSource* source)
{
    // Setting the same source again does nothing. The old source's connections to this grid are
    // dropped, so its record moves no longer reach it.
    if (source == m_model->source())
        return;
    if (DataSource* old = m_model->source())
        disconnect(old, nullptr, this, nullptr);
    m_model->setSource(source);
    if (source)
        connect(source, &DataSource::currentRowChanged, this, [this] { m_followTimer.start(); });
    // -1 stands for no record when there is no dataset or it is closed.
    syncFromDataSet(dataSet() && dataSet()->isOpen() ? dataSet()->recNo() : -1);
}

DataSource* DataGrid::dataSource() const
{
    return m_model->source();
}

DataSet* DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::afterRowsRebuilt()
{
    rebuildColumns();
    DataSet* ds = dataSet();
    syncFromDataSet(ds && ds->isOpen() ? ds->recNo() : -1);
    if (m_growRows)
        m_heightTimer.start();
    m_footer->update();
    m_view->viewport()->update();
}

void DataGrid::followDataSet()
{
    m_followTimer.stop();
    DataSet* ds = dataSet();
    syncFromDataSet(ds && ds->isOpen() ? ds->recNo() : -1);
}

void DataGrid::syncFromDataSet(int dataRow)
{
    // Set while the view's current cell is being moved on behalf of the dataset, or while the
    // dataset is being moved on behalf of the view. This stops the resulting currentChanged from
    // sending the move back again.
    if (m_syncing)
        return;
    // An expanded row that belongs to another record is collapsed first.
    if (m_model->expandedRow() >= 0 && m_model->dataRow(m_model->expandedRow()) != dataRow)
        setExpanded(m_model->expandedRow(), false);
    const int v = m_model->viewRow(dataRow);
    const QModelIndex cur = m_view->currentIndex();
    if (v < 0 || (cur.isValid() && cur.row() == v))
        return;
    // Keeps the current column. Without one, the loop takes the first visible column; with no
    // visible column, nothing moves.
    int column = cur.isValid() ? cur.column() : -1;
    for (int c = 0; column < 0 && c < m_model->columnCount(); ++c)
        if (!m_view->isColumnHidden(c))
            column = c;
    if (column < 0)
        return;
    m_syncing = true;
    m_view->setCurrentIndex(m_model->index(v, column));
    m_syncing = false;
}

void DataGrid::viewCurrentChanged(const QModelIndex& current)
{
    // GridKeys hears of every cell move, including ones to rows that are not data rows; those then
    // stop here without a signal.
    m_keys->cellMoved();
    const int row = current.isValid() ? m_model->dataRow(current.row()) : -1;
    if (row < 0)
        return;
    if (m_model->expandedRow() >= 0 && m_model->expandedRow() != current.row())
        QTimer::singleShot(0, this, [this] {
            const QModelIndex cur = m_view->currentIndex();
            if (m_model->expandedRow() >= 0 && cur.isValid() && m_model->dataRow(cur.row()) >= 0
                && cur.row() != m_model->expandedRow())
                setExpanded(m_model->expandedRow(), false);
        });
    // Only a move the user made moves the dataset; errors from moveTo go through
    // ErrorBox::guarded. currentRowChanged is emitted either way.
    if (!m_syncing) {
        DataSet* ds = dataSet();
        if (ds && ds->isOpen() && ds->recNo() != row) {
            m_syncing = true;
            ErrorBox::guarded([&] { ds->moveTo(row); });
            m_syncing = false;
        }
    }
    Q_EMIT currentRowChanged(row);
}

int DataGrid::rowCount() const
{
    return m_model->dataRowCount();
}

int DataGrid::dataRowAt(int viewRow) const
{
    return m_model->dataRow(viewRow);
}

int DataGrid::currentDataRow() const
{
    const QModelIndex cur = m_view->currentIndex();
    return cur.isValid() ? m_model->dataRow(cur.row()) : -1;
}

void DataGrid::setCurrentDataRow(int dataRow)
{
    const int v = m_model->viewRow(dataRow);
    if (v < 0)
        return;
    const QModelIndex cur = m_view->currentIndex();
    int column = cur.isValid() ? cur.column() : 0;
    // Keeps the current column (0 without one). If that column is hidden, the loop takes the first
    // visible column.
    for (int c = 0; m_view->isColumnHidden(column) && c < m_model->columnCount(); ++c)
        column = c;
    m_view->setCurrentIndex(m_model->index(v, column));
}

QString DataGrid::cellText(int viewRow, int column) const
{
    const int row = m_model->dataRow(viewRow);
    // Empty for a view row that is not a data row.
    return row < 0 ? QString() : m_model->displayText(row, column);
}

// ---------------------------------------------------------------- columns

GridColumn& DataGrid::addColumn(const QString& field, const QString& caption, GridColumn::Kind kind)
{
    // The list is copied, extended and set back on the model. The returned reference points to the
    // model's copy, so changes to it reach the grid.
    QVector<GridColumn> columns = m_model->columns();
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    // Check box and image columns start 50 pixels wide; the others keep GridColumn's default
    // width.
    if (kind == GridColumn::Kind::CheckBox || kind == GridColumn::Kind::Image)
        c.width = 50;
    columns << c;
    m_model->setColumns(columns);
    return m_model->column(int(columns.size()) - 1);
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

GridColumn& DataGrid::column(int index)
{
    return m_model->column(index);
}

int DataGrid::columnIndex(const QString& name) const
{
    // Looks for a field name first (case-insensitive), then for a caption (exact); -1 when neither
    // matches.
    const auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].caption == name)
            return i;
    return -1;
}

void DataGrid::setColumnCaption(int index, const QString& caption)
{
    m_model->column(index).caption = caption;
    m_model->columnsChanged();
    m_footer->update();
}

// Stores the flag, hides the section, spreads the widths again (in fill mode the others take up
// the space), repaints the footer and refreshes the column chooser.
void DataGrid::setColumnVisible(int index, bool visible)
{
    m_model->column(index).visible = visible;
    m_view->setColumnHidden(index, !visible);
    applyColumnWidths();
    m_footer->update();
    m_columnMenu->reloadChooser();
}

bool DataGrid::isColumnVisible(int index) const
{
    return !m_view->isColumnHidden(index);
}

void DataGrid::columnsChanged()
{
    m_model->columnsChanged();
    rebuildColumns();
}

void DataGrid::rebuildColumns()
{
    // Applies the columns' visible flags and widths to the view and shows the sort indicator only
    // while the model is sorted.
    const auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        m_view->setColumnHidden(i, !columns[i].visible);
    applyColumnWidths();
    if (m_model->sortColumn() >= 0) {
        m_header->setSortIndicatorShown(true);
        m_header->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    } else {
        m_header->setSortIndicatorShown(false);
    }
}

void DataGrid::applyColumnWidths()
{
    // m_applyingWidths stays true until the function returns, on every path.
    const QScopedValueRollback guard(m_applyingWidths, true);
    const auto& columns = m_model->columns();
    if (!m_fillWidth) {
        // Without fill, each visible column simply gets its stored width.
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].visible)
                m_header->resizeSection(i, columns[i].width);
        return;
    }
    // Every column keeps room for its caption and filter button; what is left over (or missing) is shared in
    // proportion to the room each column has beyond that. When even the captions do not fit, the columns keep
    // their own widths and the grid scrolls.
    const QFontMetrics headerFm = m_header->fontMetrics();
    const int filterRoom = m_header->filterButtons ? GridHeader::FilterButtonWidth + 4 : 0;
    QList<int> least(columns.size(), 0);
    qint64 total = 0;
    qint64 leastTotal = 0;
    int last = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].visible)
            continue;
        // Room for the caption text plus 16 pixels of padding, or 10 pixels for an empty caption.
        const int caption = columns[i].caption.isEmpty() ? 10 : headerFm.horizontalAdvance(columns[i].caption) + 16;
        least[i] = caption + filterRoom;
        // total adds each column's designed width, but never less than its least.
        total += qMax(columns[i].width, least[i]);
        leastTotal += least[i];
        last = i;
    }
    const int available = m_view->viewport()->width();
    // Nothing to do with no visible column, or before the viewport has a width.
    if (last < 0 || available <= 0)
        return;
    // Without room for the captions the grid scrolls, so its scroll bar is back.
    m_view->setHorizontalScrollBarPolicy(leastTotal > available ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (leastTotal > available) { // the grid scrolls anyway: each column as designed
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].visible)
                m_header->resizeSection(i, qMax(columns[i].width, least[i]));
        return;
    }
    // Worked example: available 500; two columns with least 100 each and widths 150 and 300. total
    // is 450, leastTotal 200, slack 250 and room 300. The first column gets 100 + 50 × 300 / 250 =
    // 160; the last gets 500 − 160 = 340.
    const qint64 slack = total - leastTotal;
    const qint64 room = qMax<qint64>(available - leastTotal, 0);
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].visible)
            continue;
        const qint64 extra = qMax(columns[i].width, least[i]) - least[i];
        // When slack is 0 (every column at its least), room is split evenly, divided by the total
        // number of columns.
        int w = least[i] + int(slack > 0 ? extra * room / slack : room / columns.size());
        // The last visible column takes whatever remains, so integer rounding leaves no gap at the
        // right edge.
        if (i == last && room > 0)
            w = qMax(available - used, least[i]);
        used += w;
        m_header->resizeSection(i, w);
    }
}

void DataGrid::fitColumnsToContents()
{
    const QFontMetrics fm = m_view->fontMetrics();
    const QFontMetrics headerFm = m_header->fontMetrics();
    // Measures at most the first 1000 view rows.
    const int rows = qMin(m_model->rowCount(), 1000); // a sample is enough to size a column
    auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        GridColumn& c = m_model->column(i);
        // Starts from the caption, its padding and the filter button, then widens by kind. Text
        // columns use their display texts and footer summary. The result is capped at 600 pixels
        // and then applied.
        int w =
            headerFm.horizontalAdvance(c.caption) + 16 + (m_header->filterButtons ? GridHeader::FilterButtonWidth : 0);
        switch (c.kind) {
        case GridColumn::Kind::CheckBox: w = qMax(w, 28); break;
        case GridColumn::Kind::Image: w = qMax(w, c.imageSize.width() + 10); break;
        case GridColumn::Kind::Button:
            w = qMax(w, fm.horizontalAdvance(c.buttonText) + (c.buttonIcon.isNull() ? 0 : c.imageSize.width()) + 24);
            break;
        default:
            for (int r = 0; r < rows; ++r) {
                const int row = m_model->dataRow(r);
                if (row >= 0)
                    w = qMax(w, fm.horizontalAdvance(m_model->displayText(row, i)) + 12);
            }
            w = qMax(w, m_footer->fontMetrics().horizontalAdvance(m_model->summaryText(i)) + 14);
        }
        c.width = qMin(w, 600);
    }
    applyColumnWidths();
}

// ---------------------------------------------------------------- look

void DataGrid::setEmptyText(const QString& text)
{
    m_emptyText = text;
    m_view->viewport()->update();
}

QString DataGrid::emptyText() const
{
    // Falls back to the toolkit's standard no-data text when none has been set.
    return m_emptyText.isEmpty() ? gridText(GridText::NoDataInfoText) : m_emptyText;
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool DataGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

QString DataGrid::footerText(int column) const
{
    return m_model->summaryText(column);
}

void DataGrid::setFilterButtonsVisible(bool visible)
{
    m_header->filterButtons = visible;
    m_header->viewport()->update();
}

void DataGrid::setRowHeight(int pixels)
{
    // A fixed height turns off growing rows and stops users from resizing rows.
    m_fixedRowHeight = pixels;
    m_growRows = false;
    m_view->verticalHeader()->setDefaultSectionSize(pixels);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void DataGrid::setRowsGrowWithText(bool grow)
{
    // Word wrap and resizable rows; the heights themselves are measured on the next event loop
    // turn.
    m_growRows = grow;
    m_view->setWordWrap(grow);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_heightTimer.start();
}

// Measures only the rows on screen. Each gets the base height, raised to the tallest wrapped text
// plus 8 or an image height plus 4; check box and button columns do not count. Example: text
// wrapping to three 15-pixel lines gives 53, used if above the base.
void DataGrid::updateVisibleRowHeights()
{
    if (!m_growRows || m_model->rowCount() == 0)
        return;
    QHeaderView* rows = m_view->verticalHeader();
    const int base = m_fixedRowHeight > 0 ? m_fixedRowHeight : rows->defaultSectionSize();
    const QFontMetrics fm = m_view->fontMetrics();
    // Heights change which rows are on screen; a few passes settle it.
    for (int pass = 0; pass < 3; ++pass) {
        const int first = qMax(m_view->rowAt(0), 0);
        // rowAt gives -1 when the viewport reaches below the last row; then measuring runs to the
        // last model row.
        int last = m_view->rowAt(m_view->viewport()->height() - 1);
        if (last < 0)
            last = m_model->rowCount() - 1;
        bool changed = false;
        for (int v = first; v <= last; ++v) {
            const int row = m_model->dataRow(v);
            if (row < 0)
                continue;
            int h = base;
            for (int c = 0; c < m_model->columnCount(); ++c) {
                const GridColumn& col = m_model->columns()[c];
                if (m_view->isColumnHidden(c) || col.kind == GridColumn::Kind::CheckBox
                    || col.kind == GridColumn::Kind::Button)
                    continue;
                if (col.kind == GridColumn::Kind::Image) {
                    h = qMax(h, col.imageSize.height() + 4);
                    continue;
                }
                const QString text = m_model->displayText(row, c);
                if (text.isEmpty())
                    continue;
                // The column width less 8 (at least 10) bounds the wrap width; the height of
                // 100000 leaves the height unlimited.
                const QRect r =
                    fm.boundingRect(QRect(0, 0, qMax(m_view->columnWidth(c) - 8, 10), 100000), Qt::TextWordWrap, text);
                h = qMax(h, r.height() + 8);
            }
            if (rows->sectionSize(v) != h) {
                rows->resizeSection(v, h);
                changed = true;
            }
        }
        if (!changed)
            break;
    }
}

void DataGrid::setColumnsFillWidth(bool fill)
{
    m_fillWidth = fill;
    // In fill mode the columns share the viewport's width, so no horizontal scroll bar is shown
    // until the captions no longer fit.
    m_view->setHorizontalScrollBarPolicy(fill ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    applyColumnWidths();
}

void DataGrid::setIncrementalSearch(bool on, int column)
{
    m_keys->setIncrementalSearch(on, column);
}

void DataGrid::resetIncrementalSearch()
{
    m_keys->resetSearch();
}

bool DataGrid::commitEdit()
{
    return static_cast<GridDelegate*>(m_view->itemDelegate())->commitOpenEditor();
}

void DataGrid::setEnterMovesToNextCell(bool on)
{
    m_keys->setEnterMovesToNextCell(on);
}

void DataGrid::setContextMenu(QMenu* menu)
{
    m_view->setCellMenu(menu);
}

void DataGrid::setDeletingAllowed(bool allowed)
{
    m_keys->setDeletingAllowed(allowed);
}

// Only asks for confirmation. The deleting itself is left to whoever handles deleteConfirmed with
// the data row.
void DataGrid::deleteFocused()
{
    const int row = currentDataRow();
    if (row < 0)
        return;
    if (Dialogs::question(gridText(GridText::DeletingFocusedConfirmationText), QString(), Dialogs::Icon::Question))
        Q_EMIT deleteConfirmed(row);
}

void DataGrid::setRowColors(std::function<std::optional<GridModel::RowColors>(int)> colors)
{
    m_model->rowColors = std::move(colors);
    m_view->viewport()->update();
}

void DataGrid::setCellHint(std::function<QString(int, int)> hint)
{
    m_model->cellHint = std::move(hint);
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid's own resizes and its viewport's resizes (see eventFilter) both fit the columns
    // again, since the viewport can change width without the grid, for example when a vertical
    // scroll bar appears.
    if (m_fillWidth)
        applyColumnWidths();
    if (m_growRows)
        m_heightTimer.start();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        if (m_fillWidth)
            applyColumnWidths();
        if (m_growRows)
            m_heightTimer.start();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- filtering

void DataGrid::setFilter(const FilterNode& filter)
{
    m_model->setFilter(filter);
}

FilterNode DataGrid::filter() const
{
    return m_model->filter();
}

void DataGrid::setColumnFilter(int column, const FilterNode& node)
{
    m_model->setColumnFilter(column, node);
}

void DataGrid::clearFilter()
{
    m_model->clearFilter();
}

QString DataGrid::filterText() const
{
    return m_model->filterText();
}

QAbstractItemView* DataGrid::openFilterDropDown(int column)
{
    return m_filterUi->openDropDown(column);
}

std::unique_ptr<CustomFilterDialog> DataGrid::createCustomFilterDialog(int column)
{
    return m_filterUi->createCustomFilterDialog(column);
}

std::unique_ptr<FilterBuilderDialog> DataGrid::createFilterBuilder()
{
    return m_filterUi->createFilterBuilder();
}

void DataGrid::sortByColumn(int column, Qt::SortOrder order)
{
    m_model->sort(column, order);
}

// ---------------------------------------------------------------- column chooser

ColumnChooser* DataGrid::showColumnChooser()
{
    return m_columnMenu->showChooser();
}

// ---------------------------------------------------------------- detail level

DataGrid* DataGrid::addDetailLevel(DataSource* detail)
{
    // There is only one level: a detail grid cannot have its own detail (logic_error). The detail
    // grid is created once; later calls only rebind its source.
    if (m_isDetail)
        throw std::logic_error(gridText(GridText::RecursiveLevels).toStdString());
    if (!m_detail) {
        m_detail = new DataGrid(this);
        m_detail->m_isDetail = true;
        m_detail->hide();
        // The row header carries the expanders, so it is shown once a level exists.
        m_view->verticalHeader()->show();
    }
    m_detail->setDataSource(detail);
    return m_detail;
}

int DataGrid::expandedRow() const
{
    return m_model->expandedRow();
}

// Takes the detail grid back from the container inside the view and hides it, and removes the span
// of the expanded row.
void DataGrid::rescueDetail()
{
    if (m_detail && m_detail->parentWidget() != this) {
        m_detail->hide();
        m_detail->setParent(this);
    }
    if (m_model->expandedRow() >= 0)
        m_view->clearSpans();
}

void DataGrid::setExpanded(int viewRow, bool expanded)
{
    if (!m_detail)
        return;
    const int current = m_model->expandedRow();
    // Any expanded row is collapsed first, unless this call expands the row that is already
    // expanded.
    if (current >= 0 && (!expanded || current != viewRow)) {
        rescueDetail();
        m_model->setExpandedRow(-1);
        if (viewRow > current)
            --viewRow; // the detail row above has gone
    }
    // Nothing more when collapsing, or when this row was already the expanded one.
    if (!expanded || current == viewRow)
        return;
    const int row = m_model->dataRow(viewRow);
    if (row < 0)
        return;
    // The detail dataset follows the master's current row.
    setCurrentDataRow(row);
    m_model->setExpandedRow(viewRow);
    const int host = m_model->detailViewRow();
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(RowHeader::ExpanderWidth, 2, 2, 4);
    layout->addWidget(m_detail);
    m_detail->show();
    int first = 0;
    // The first visible column, but never past the last column.
    while (first + 1 < m_model->columnCount() && m_view->isColumnHidden(first))
        ++first;
    // The container spans from that column to the last one; with a single column left, no span is
    // needed.
    if (m_model->columnCount() - first > 1)
        m_view->setSpan(host, first, 1, m_model->columnCount() - first);
    m_view->setIndexWidget(m_model->index(host, first), container);
    // As high as its rows need, up to the level's height.
    QTableView* inner = m_detail->view();
    // The header, one default-height row for each detail row (at least one), both frames, the
    // footer if shown and 8 pixels. Example: 24 + 3 × 22 + 2 + 8 = 100, capped at m_detailHeight.
    const int needed = inner->horizontalHeader()->sizeHint().height()
                       + qMax(m_detail->rowCount(), 1) * inner->verticalHeader()->defaultSectionSize()
                       + 2 * inner->frameWidth() + (m_detail->isFooterVisible() ? m_detail->footer()->height() : 0) + 8;
    m_view->verticalHeader()->resizeSection(host, qMin(needed, m_detailHeight));
    m_view->scrollTo(m_model->index(host, 0));
}

// ---------------------------------------------------------------- copy and export

namespace {

// One exporter for the whole process, shared by every grid. It is set with setWorkbookExport, and
// while it is empty export is not offered.
DataGrid::WorkbookExport& workbookExport()
{
    static DataGrid::WorkbookExport exporter;
    return exporter;
}

// A cell as spreadsheets read pasted text: one holding a tab, a line break or a quote goes in quotes.
QString clipboardCell(const QString& text)
{
    if (!text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(u'"'))
        return text;
    // Inner quotes are doubled: a"b becomes "a""b".
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The digits of a display pattern's first section, without its text: "#,##0.00 TL" -> "#,##0.00".
QString digitsPattern(const QString& pattern)
{
    // Quoted text is skipped and the first ';' ends the scan. Example: "0.00;(0.00)" gives "0.00",
    // and a pattern with no 0 or # gives an empty string.
    QString out;
    bool quoted = false;
    for (const QChar ch : pattern) {
        if (ch == u'"' || ch == u'\'')
            quoted = !quoted;
        else if (!quoted && ch == u';')
            break;
        else if (!quoted && (ch == u'0' || ch == u'#' || ch == u',' || ch == u'.'))
            out += ch;
    }
    return out.contains(u'0') || out.contains(u'#') ? out : QString();
}

// The selected cells of the visible columns, the captions first: the cells as the grid shows them, and as a
// spreadsheet reads them pasted (numbers as the locale writes them, without the pattern's text).
struct CopiedCells {
    QStringList captions;
    std::vector<QStringList> shown;
    std::vector<QStringList> plain;
};

// Rows come from every selection range, leaving out non-data rows, sorted and without duplicates.
// Columns are the shown columns, in view order, that appear in any range. A cell in those rows and
// columns that is not itself selected stays blank, so the columns stay aligned.
CopiedCells copiedCells(const GridModel& model, const QTableView& view)
{
    const QItemSelectionModel* selection = view.selectionModel();
    std::vector<int> rows;
    // Sized to the model's column count; the ranges' column indexes are used to index it.
    std::vector<bool> selectedColumn(size_t(model.columnCount()), false);
    for (const QItemSelectionRange& range : selection->selection()) {
        for (int v = range.top(); v <= range.bottom(); ++v)
            if (model.dataRow(v) >= 0)
                rows.push_back(v);
        for (int c = range.left(); c <= range.right(); ++c)
            selectedColumn[size_t(c)] = true;
    }
    CopiedCells out;
    if (rows.empty())
        return out;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<int> columns;
    for (int c : GridTable::shownColumns(model, view))
        if (selectedColumn[size_t(c)]) {
            columns.push_back(c);
            out.captions << GridTable::captionOf(model.columns()[c]);
        }
    for (int v : rows) {
        const int row = model.dataRow(v);
        QStringList shown, plain;
        for (int c : columns) {
            if (!selection->isSelected(model.index(v, c))) {
                shown << QString();
                plain << QString();
                continue;
            }
            const QString text = model.displayText(row, c);
            shown << text;
            const QVariant value = model.rawValue(row, c);
            // Non-numbers and check box columns are pasted as shown; numbers are written again
            // with only the pattern's digits.
            if (!GridModel::isNumber(value) || model.columns()[c].kind == GridColumn::Kind::CheckBox) {
                plain << text;
                continue;
            }
            const QString digits = digitsPattern(model.columns()[c].displayPattern);
            QString number = digits.isEmpty() ? QString() : NumberFormat::formatFloat(digits, value.toDouble());
            if (number.isEmpty()) // a pattern of "#" only writes nothing for zero; a pasted blank would not add up
                number = NumberFormat::shortest(value.toDouble());
            plain << number;
        }
        out.shown.push_back(shown);
        out.plain.push_back(plain);
    }
    return out;
}

// Captions first, then one line per row; lines end in CR LF.
QString tabSeparated(const QStringList& captions, const std::vector<QStringList>& rows)
{
    QString out;
    const auto line = [&out](const QStringList& cells) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += u'\t';
            out += clipboardCell(cells[i]);
        }
        out += QStringLiteral("\r\n");
    };
    line(captions);
    for (const QStringList& row : rows)
        line(row);
    return out;
}

// Captions and cells are HTML-escaped, and the cells keep their shown text with the pattern.
QString htmlTable(const QStringList& captions, const std::vector<QStringList>& rows)
{
    QString out = QStringLiteral("<table><tr>");
    for (const QString& c : captions)
        out += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>");
    for (const QStringList& row : rows) {
        out += QStringLiteral("<tr>");
        for (const QString& c : row)
            out += QStringLiteral("<td>") + c.toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

} // namespace

QString DataGrid::selectedText() const
{
    const CopiedCells cells = copiedCells(*m_model, *view());
    return cells.plain.empty() ? QString() : tabSeparated(cells.captions, cells.plain);
}

QString DataGrid::selectedHtml() const
{
    const CopiedCells cells = copiedCells(*m_model, *view());
    return cells.shown.empty() ? QString() : htmlTable(cells.captions, cells.shown);
}

void DataGrid::copySelection()
{
    const CopiedCells cells = copiedCells(*m_model, *view());
    if (cells.plain.empty())
        return;
    // The clipboard takes ownership of the data passed to setMimeData.
    auto* data = new QMimeData;
    data->setText(tabSeparated(cells.captions, cells.plain));
    data->setHtml(htmlTable(cells.captions, cells.shown));
    QGuiApplication::clipboard()->setMimeData(data);
}

void DataGrid::setWorkbookExport(WorkbookExport exporter)
{
    workbookExport() = std::move(exporter);
}

bool DataGrid::canExportWorkbook()
{
    return bool(workbookExport());
}

void DataGrid::exportToExcel()
{
    if (!canExportWorkbook())
        return;
    // A value still open in an editor is committed first, so it is part of the export.
    commitEdit();
    workbookExport()(table());
}

GridTable DataGrid::table() const
{
    GridPart detail;
    if (m_detail)
        detail = {m_detail->model(), m_detail->view()};
    // The sheet is named after the window the dealer exports from: the nearest one with a title (an embedded
    // window has its toolbar button's).
    QString title;
    // Walks up the parents to the first one with a title, but no further than the first window,
    // whatever its title.
    for (const QWidget* w = parentWidget(); w && title.isEmpty(); w = w->isWindow() ? nullptr : w->parentWidget())
        title = w->windowTitle();
    return GridTable({m_model, view()}, isFooterVisible(), detail, title);
}

std::unique_ptr<QMenu> DataGrid::createHeaderMenu()
{
    return m_columnMenu->createMenu();
}
