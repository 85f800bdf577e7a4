#pragma once

#include "orders/QuickOrder.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// "Listeden Ekle": the dealer pastes a list of part codes and quantities or opens a CSV, text or XLSX file, checks
// every line in the preview (picking a product where a code names several, correcting a quantity in place; a
// product listed twice and a quantity far above the usual are marked) and adds the lines found to the basket. The lines
// not added stay, to be corrected or copied back out.
class TQuickOrderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQuickOrderForm(QWidget* parent = nullptr);

    // The preview's columns, in order.
    enum Column { Given, Code, Name, Brand, NetPrice, Stock, Quantity, Status, Note, ColumnCount };

    // Handlers.
    void btnKontrolClick(); // "Kontrol Et": reads the pasted lines and looks them up
    void btnDosyaClick();   // "Dosya Aç": reads a CSV or XLSX file and looks its lines up
    void btnSepeteClick();  // "Sepete Ekle"
    void btnKopyalaClick(); // "Eklenmeyenleri Kopyala": the lines still listed, to the clipboard

    const QuickOrder& order() const { return m_order; }
    QPlainTextEdit* pasteBox() const { return m_paste; }
    QTableWidget* preview() const { return m_preview; }
    QLabel* footer() const { return m_footer; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* fileButton() const { return m_file; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* copyButton() const { return m_copy; }

signals:
    // Lines went into the basket: its windows list it again.
    void basketChanged();

private:
    void lookUp(const QuickOrderList::List& list);
    void fillPreview();
    void fillRow(int row);
    void updateFooter();
    void quantityEdited(QTableWidgetItem* item);

    QuickOrder m_order;
    QPlainTextEdit* m_paste = nullptr;
    QTableWidget* m_preview = nullptr;
    QLabel* m_footer = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_file = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_copy = nullptr;
    bool m_filling = false; // the preview is being filled: its item changes are not the dealer's edits
};
