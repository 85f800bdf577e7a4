#pragma once

#include <QWidget>

class DataGrid;
class QMenu;

// The dealer's basket lines: the grid on the data module's `BasketGet` with the total in its footer, and the
// actions on a line. The search window's basket panel and the basket window both show it, each as its host
// asks: the search window lists the basket with the plain VAT part and the dealer's group 1 and changes a
// quantity through a question; the basket window lists it with the discounted VAT part and group 5, edits
// quantities and marks in the grid and sends the marked lines.
class BasketLines : public QWidget
{
    Q_OBJECT
public:
    enum class Host { Search, Basket };
    explicit BasketLines(Host host, QWidget* parent = nullptr);

    Host host() const { return m_host; }
    // Lists the basket again with the host's listing.
    void reload();
    // Whether there is a focused line to act on.
    bool hasLine() const;

    // Actions on the focused line; each lists the basket again.
    void changeQuantity(); // asks until the answer is a number; cancel keeps the line
    void deleteLine();     // after the dealer confirms; the main window recounts on its timer
    void removeLine();     // the basket window's menu: confirmed with its own question, recounted at once
    void mark();
    void unmark();
    void showHistory(); // the product's purchase history

    // The basket window's actions on every line.
    void recalculate(); // "Yeniden Hesapla"
    void markAll();     // "Tümünü Seç"

    DataGrid* grid() const { return m_grid; }
    QMenu* menu() const { return m_menu; }

    // The grid's columns in each host, in order.
    enum SearchColumn { Code, Name, Quantity, Price, Amount, Time, ChangeButton, DeleteButton };
    enum BasketColumn { OrderTime, OrderCode, OrderName, OrderQuantity, OrderPrice, OrderAmount, Mark };

private:
    void addColumns();
    void buildMenu();
    void lineButtonClicked(int column);

    Host m_host;
    DataGrid* m_grid = nullptr;
    QMenu* m_menu = nullptr;
};
