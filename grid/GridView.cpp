/*
 * Routes the grid table's events to its owning DataGrid. It paints the grid's empty text over a
 * table with no rows and gives keys to GridKeys first. Left-button releases on button columns and
 * double clicks elsewhere become the grid's signals, and it opens the cell menu and sets the
 * pointing-hand cursor. Each mouse handler maps the view row through the model's dataRow; a
 * negative result marks a row without a data row, which gets no signal, menu or hand cursor.
 */
#include "grid/GridView.h"

#include "grid/DataGrid.h"
#include "grid/GridKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

GridView::GridView(DataGrid* grid)
    : QTableView(grid)
    , m_grid(grid)
{
    setMouseTracking(true);
}

void GridView::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    if (model() && model()->rowCount() == 0) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        // The text sits in a strip starting 8 pixels below the viewport's top, one font line plus
        // 8 pixels high, centred across the width, drawn after the base paint so it lies over the
        // empty table.
        const QRect r(0, 8, viewport()->width(), fontMetrics().height() + 8);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, m_grid->emptyText());
    }
}

void GridView::keyPressEvent(QKeyEvent* e)
{
    // GridKeys is told whether an editor is open; a key it takes is accepted and never reaches
    // QTableView's own navigation or editing.
    if (m_keys && m_keys->keyPress(*e, state() == QAbstractItemView::EditingState)) {
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void GridView::mouseReleaseEvent(QMouseEvent* e)
{
    const QModelIndex index = indexAt(e->position().toPoint());
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && index.isValid()) {
        const GridModel* m = m_grid->model();
        // The button signal takes (column, dataRow) while the double-click signal takes (dataRow,
        // column): the two orders differ.
        const int row = m->dataRow(index.row());
        if (row >= 0 && m->columns()[index.column()].kind == GridColumn::Kind::Button)
            Q_EMIT m_grid->buttonClicked(index.column(), row);
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex index = indexAt(e->position().toPoint());
    QTableView::mouseDoubleClickEvent(e);
    // A double click that opened an editor leaves the view in EditingState and raises nothing;
    // button cells report through the release handler instead.
    if (index.isValid() && e->button() == Qt::LeftButton && state() != QAbstractItemView::EditingState) {
        const GridModel* m = m_grid->model();
        const int row = m->dataRow(index.row());
        if (row >= 0 && m->columns()[index.column()].kind != GridColumn::Kind::Button)
            Q_EMIT m_grid->cellDoubleClicked(row, index.column());
    }
}

void GridView::mouseMoveEvent(QMouseEvent* e)
{
    QTableView::mouseMoveEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    const GridModel* m = m_grid->model();
    const bool hand = index.isValid() && m->dataRow(index.row()) >= 0 && m->columns()[index.column()].handCursor;
    if (hand)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void GridView::contextMenuEvent(QContextMenuEvent* e)
{
    const QModelIndex index = indexAt(e->pos());
    // Nothing happens without a menu, off the cells, or on a row without a data row; otherwise the
    // clicked cell becomes current before the menu runs.
    if (!m_cellMenu || !index.isValid() || m_grid->model()->dataRow(index.row()) < 0)
        return;
    setCurrentIndex(index);
    m_cellMenu->exec(e->globalPos());
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The callback runs after the base class has moved the contents, with the same offsets.
    if (m_scrolled)
        m_scrolled(dx, dy);
}
