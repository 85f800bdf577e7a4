#pragma once

#include "basket/BasketLines.h"

#include <QDockWidget>

class DataGrid;
class QMenu;

// The search window's basket ("Sepetim") as a dockable panel: the basket lines with their total, and per
// line a quantity change and a delete, from the line's buttons or the context menu.
class BasketPanel : public QDockWidget
{
    Q_OBJECT
public:
    explicit BasketPanel(QWidget* parent = nullptr);

    // Shows the panel, reading the basket first when nobody has read it yet. The first time it shows
    // floating it goes to its place at the bottom of the screen; after that where the dealer left it.
    void reveal();
    // Both act on the focused line and list the basket again.
    void changeQuantity() { m_lines->changeQuantity(); }
    void deleteLine() { m_lines->deleteLine(); }

    // Where the panel first goes: its place at the bottom of the screen, moved and cut to lie within `area`
    // (the screen's working area; a smaller screen than the one it was laid out for).
    static QRect firstPlace(const QRect& area);

    BasketLines* lines() const { return m_lines; }
    DataGrid* grid() const { return m_lines->grid(); }
    QMenu* menu() const { return m_lines->menu(); }

private:
    BasketLines* m_lines = nullptr;
    bool m_placed = false;
};
