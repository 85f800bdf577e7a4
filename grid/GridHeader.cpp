/*
 * A horizontal header that draws a small arrow button at the right end of sections and turns a
 * left click on it into filterButtonClicked in place of the ordinary press. Painting and
 * hit-testing use the same rules, so a click lands only where a button was drawn: filterButtons
 * on, a section at least twice FilterButtonWidth wide, and offersFilter unset or true for the
 * column. isFiltered changes only the button's colours.
 */
#include "grid/GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QRect GridHeader::buttonRect(const QRect& section) const
{
    // With FilterButtonWidth 14 the button is 12 wide, ending one pixel inside the section's right
    // edge and inset 2 pixels top and bottom.
    return QRect(section.right() - FilterButtonWidth, section.top() + 2, FilterButtonWidth - 2, section.height() - 4);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    // The painter state is restored after the base painting so the section's settings do not carry
    // over into the arrow.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!filterButtons || rect.width() < FilterButtonWidth * 2 || (offersFilter && !offersFilter(logicalIndex)))
        return;
    const QRect b = buttonRect(rect);
    const bool active = isFiltered && isFiltered(logicalIndex);
    QStyleOption opt;
    opt.initFrom(this);
    // The arrow gets a 10-pixel-tall area centred in the button, inset 2 pixels on each side: a
    // 20-tall button loses 5 at top and bottom.
    opt.rect = b.adjusted(2, b.height() / 2 - 5, -2, -(b.height() / 2 - 5));
    if (active)
        opt.palette.setColor(QPalette::ButtonText, QColor(0, 90, 200));
    painter->save();
    if (active)
        painter->fillRect(b, QColor(0, 90, 200, 40));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, painter, this);
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent* e)
{
    if (filterButtons && e->button() == Qt::LeftButton) {
        const int logical = logicalIndexAt(e->position().toPoint());
        if (logical >= 0 && (!offersFilter || offersFilter(logical))) {
            // The section is rebuilt from its viewport position and size so that buttonRect gives
            // the same area paintSection drew.
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
            if (section.width() >= FilterButtonWidth * 2 && buttonRect(section).contains(e->position().toPoint())) {
                Q_EMIT filterButtonClicked(logical);
                // Returning without the base handler keeps a click on the button from sorting the
                // column or starting a drag.
                e->accept();
                return;
            }
        }
    }
    QHeaderView::mousePressEvent(e);
}
