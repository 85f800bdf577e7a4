#pragma once

#include "toolkit/GlobalWindow.h"

class DataGrid;
class QAction;
class QDateEdit;
class QLabel;
class QPushButton;
class QStatusBar;
class Statement;

class TExtreForm;
extern TExtreForm* ExtreForm;

// The account statement window ("Cari Hesap Ekstresi"), embedded in the main window's work area and built
// afresh per click: the dealer's movements between two dates in the "TL" ledger, or "TL2" while the green
// "G" that F11 toggles is shown; the invoice total in the status bar; the invoice lines of a domestic sales
// invoice behind "Detaylar"; the detailed and summary statements to PDF or Excel.
class TExtreForm : public GlobalWindow<TExtreForm, ExtreForm, QWidget>
{
    Q_OBJECT
public:
    explicit TExtreForm(QWidget* parent = nullptr);

    void FormShow() override;
    void SorgulaClick();
    void FormKeyDown(int key);
    void DetaylarClick(int dataRow);
    void PdfDetayliClick();
    void PdfDetaysizClick();
    void ExcelDetayliClick();
    void ExcelDetaysizClick();
    // A click on an overdue bucket: the grid shows only that bucket's open rows; a second click shows all.
    void VadeDilimiClick(int bucket);

    Statement* statement() const { return m_statement; }
    DataGrid* grid() const { return m_grid; }
    QDateEdit* startEdit() const { return m_start; }
    QDateEdit* endEdit() const { return m_end; }
    QPushButton* queryButton() const { return m_query; }
    QPushButton* pdfButton() const { return m_pdf; }
    QPushButton* excelButton() const { return m_excel; }
    QAction* pdfDetailedAction() const { return m_pdfDetailed; }
    QAction* pdfSummaryAction() const { return m_pdfSummary; }
    QAction* excelDetailedAction() const { return m_excelDetailed; }
    QAction* excelSummaryAction() const { return m_excelSummary; }
    QLabel* ledgerMarker() const { return m_marker; }
    QLabel* statusText() const { return m_status; }
    bool secondLedger() const;
    QPushButton* bucketButton(int bucket) const { return m_buckets[bucket]; }
    QLabel* overdueTotal() const { return m_overdueTotal; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid();
    QWidget* buildBuckets();
    void showBuckets();

    Statement* m_statement;
    DataGrid* m_grid = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QPushButton* m_query = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_excel = nullptr;
    QAction* m_pdfDetailed = nullptr;
    QAction* m_pdfSummary = nullptr;
    QAction* m_excelDetailed = nullptr;
    QAction* m_excelSummary = nullptr;
    QLabel* m_marker = nullptr;
    QLabel* m_status = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QPushButton* m_buckets[5] = {};
    QLabel* m_overdueTotal = nullptr;
};
