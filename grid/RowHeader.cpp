/*
 * Draws a grid's vertical header as a fixed 18-pixel expander strip. Each row with a data row gets
 * a box, with a minus while the model names it as the expanded row and a plus otherwise. A press
 * on such a row emits expanderClicked with its view row.
 */
#include "grid/RowHeader.h"

#include "grid/GridModel.h"

#include <QMouseEvent>
#include <QPainter>

RowHeader::RowHeader(GridModel* model, QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_model(model)
{
    setSectionsClickable(false);
    setFixedWidth(ExpanderWidth);
}

QSize RowHeader::sizeHint() const
{
    return QSize(ExpanderWidth, QHeaderView::sizeHint().height());
}

void RowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->fillRect(rect, palette().window());
    if (m_model->dataRow(logicalIndex) < 0)
        return; // the detail row itself
    // The 10-pixel box is centred sideways, with its centre 12 pixels below the row's top, or at
    // mid-height on rows under 24 pixels; a 40-pixel row puts its top 7 pixels down.
    const QRect box(rect.center().x() - 5, rect.top() + qMin(rect.height() / 2, 12) - 5, 10, 10);
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(box);
    painter->setPen(palette().color(QPalette::WindowText));
    painter->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
    if (m_model->expandedRow() != logicalIndex)
        painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
}

void RowHeader::mousePressEvent(QMouseEvent* e)
{
    const int row = logicalIndexAt(e->position().toPoint());
    if (row >= 0 && m_model->dataRow(row) >= 0)
        Q_EMIT expanderClicked(row);
    e->accept();
}
