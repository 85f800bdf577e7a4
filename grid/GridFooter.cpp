/*
 * Paints each visible column's summary text in a box under its header section. Box positions come
 * from the table's horizontal header, shifted into footer coordinates, so the boxes follow column
 * moves, resizing and horizontal scrolling; the texts come from the model's summaryText. A text
 * too wide for its section widens its box to the left over empty space, but never over the box
 * drawn before it.
 */
#include "grid/GridFooter.h"

#include "grid/GridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

GridFooter::GridFooter(GridModel* model, QTableView* view, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_view(view)
{
    // The fixed height leaves room for the 2-pixel top margin and the boxes of height() - 4 drawn
    // below.
    setFixedHeight(fontMetrics().height() + 8);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QHeaderView* header = m_view->horizontalHeader();
    // Section positions are in viewport coordinates; this offset turns them into footer
    // coordinates. With the viewport at x 30 in the parent and the footer at x 0, the offset is
    // 30.
    const int offset = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    int free = 0; // where the last summary's box ends: a wider text may take the empty cells before its column
    // Sections are walked in visual order so that free moves only rightwards and a widened box
    // stops at the one left of it.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= m_model->columnCount() || header->isSectionHidden(logical))
            continue;
        const QString text = m_model->summaryText(logical);
        if (text.isEmpty())
            continue;
        QRect r(offset + header->sectionViewportPosition(logical), 2, header->sectionSize(logical), height() - 4);
        const int needed = fontMetrics().horizontalAdvance(text) + 12;
        // For a 40-wide section at 100 to 139 and a text needing 70, the box starts at max(free,
        // 70), so it never overlaps the previous summary.
        if (r.width() < needed)
            r.setLeft(qMax(free, r.right() + 1 - needed));
        free = r.right() + 1;
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(1, 0, -2, -1));
        p.setPen(palette().color(QPalette::WindowText));
        const GridColumn& c = m_model->columns()[logical];
        // Only the horizontal bits of the column's alignment are used; the text is always centred
        // vertically. Sums and number columns default to the right.
        Qt::Alignment align = c.alignment ? c.alignment & Qt::AlignHorizontal_Mask : Qt::Alignment();
        if (!align)
            align = c.summary == GridColumn::Summary::Sum || c.kind == GridColumn::Kind::Number ? Qt::AlignRight
                                                                                                : Qt::AlignLeft;
        // The eliding width of r.width() - 9 matches the 4 and 5 pixels taken off the text
        // rectangle.
        p.drawText(r.adjusted(4, 0, -5, 0), int(align | Qt::AlignVCenter),
                   fontMetrics().elidedText(text, Qt::ElideRight, r.width() - 9));
    }
}
