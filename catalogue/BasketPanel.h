#pragma once

#include <QDockWidget>

class DataGrid;
class QMenu;

// The dealer's basket as a dockable panel ("Sepetim"): the lines of the data module's `BasketGet` with their
// total, and per line a quantity change and a delete, from the line's buttons or the context menu.
class BasketPanel : public QDockWidget
{
    Q_OBJECT
public:
    explicit BasketPanel(QWidget* parent = nullptr);

    // Shows the panel, reading the basket first when nobody has read it yet. The first time it shows
    // floating it goes to its place at the bottom of the screen; after that where the dealer left it.
    void reveal();
    // Both act on the focused line and list the basket again.
    void changeQuantity(); // asks until the answer is a number; cancel keeps the line
    void deleteLine();     // after the dealer confirms

    DataGrid* grid() const { return m_grid; }
    QMenu* menu() const { return m_menu; }

private:
    void lineButtonClicked(int column);

    DataGrid* m_grid = nullptr;
    QMenu* m_menu = nullptr;
    bool m_placed = false;
};
