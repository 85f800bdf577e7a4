#include "grid/GridView.h"

#include "grid/DataGrid.h"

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
        const QRect r(0, 8, viewport()->width(), fontMetrics().height() + 8);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, m_grid->emptyText());
    }
}

void GridView::keyPressEvent(QKeyEvent* e)
{
    const bool editing = state() == QAbstractItemView::EditingState;
    if (!editing) {
        if (e->matches(QKeySequence::Copy)) {
            m_grid->copySelection();
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            m_grid->enterKey();
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Delete && m_grid->m_deleting) {
            m_grid->deleteFocused();
            e->accept();
            return;
        }
        if (m_grid->m_searchOn) {
            const QModelIndex cur = currentIndex();
            const bool editable = cur.isValid() && (cur.flags() & Qt::ItemIsEditable);
            if (e->key() == Qt::Key_Escape) {
                m_grid->resetIncrementalSearch();
            } else if (e->key() == Qt::Key_Backspace && !m_grid->m_search.isEmpty()) {
                const QString text = m_grid->m_search.chopped(1);
                m_grid->m_search.clear();
                if (!text.isEmpty())
                    m_grid->incrementalSearch(text);
                e->accept();
                return;
            } else if (!editable && !e->text().isEmpty() && e->text().at(0).isPrint()
                       && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                m_grid->incrementalSearch(e->text());
                e->accept();
                return;
            }
        }
    }
    QTableView::keyPressEvent(e);
}

void GridView::mouseReleaseEvent(QMouseEvent* e)
{
    const QModelIndex index = indexAt(e->position().toPoint());
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && index.isValid()) {
        const GridModel* m = m_grid->model();
        const int row = m->dataRow(index.row());
        if (row >= 0 && m->columns()[index.column()].kind == GridColumn::Kind::Button)
            Q_EMIT m_grid->buttonClicked(index.column(), row);
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex index = indexAt(e->position().toPoint());
    QTableView::mouseDoubleClickEvent(e);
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
    if (!m_grid->m_contextMenu || !index.isValid() || m_grid->model()->dataRow(index.row()) < 0)
        return;
    setCurrentIndex(index);
    m_grid->m_contextMenu->exec(e->globalPos());
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0)
        m_grid->footer()->update();
    if (dy != 0 && m_grid->m_growRows)
        m_grid->m_heightTimer.start();
}

void GridView::moveToNextCell()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    QHeaderView* h = horizontalHeader();
    for (int v = h->visualIndex(cur.column()) + 1; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical)) {
            setCurrentIndex(model()->index(cur.row(), logical));
            return;
        }
    }
    for (int row = cur.row() + 1; row < model()->rowCount(); ++row) {
        if (m_grid->model()->dataRow(row) < 0)
            continue;
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (!h->isSectionHidden(logical)) {
                setCurrentIndex(model()->index(row, logical));
                return;
            }
        }
    }
}
