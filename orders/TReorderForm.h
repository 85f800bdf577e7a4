#pragma once

#include "app/Reorder.h"
#include "orders/QuickOrder.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// "Tekrar Sipariş": the lines of an earlier order or purchase, looked up as the quick order looks its lines up,
// listed for the dealer to change quantities (the quantity cell takes typing; Enter adds, Esc closes) and added
// to the basket through the quick order's own adding path.
class TReorderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReorderForm(QWidget* parent = nullptr);

    enum Column { Code, Name, NetPrice, Quantity, Status, ColumnCount };

    // Looks the lines up; false when the dealer cancelled the look-up.
    bool load(const QList<Reorder::Line>& lines);
    // The registered handler: loads, shows the dialog modally, adds when the dealer says so.
    static void run(const QList<Reorder::Line>& lines);

    void btnSepeteClick(); // "Sepete Ekle"

    const QuickOrder& order() const { return m_order; }
    QTableWidget* table() const { return m_table; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }
    // Why a line was not or will not be added; empty for a line that can be added.
    static QString reason(const QuickOrder::Line& line);

signals:
    void basketChanged();

private:
    void showLines();
    void quantityEdited(QTableWidgetItem* item);

    QuickOrder m_order;
    QTableWidget* m_table = nullptr;
    QLabel* m_footer = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_filling = false;
};
