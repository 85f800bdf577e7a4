#pragma once

#include "toolkit/GlobalWindow.h"

class DataGrid;
class QAction;
class QMenu;
class QPushButton;

class TMyOrdersForm;
extern TMyOrdersForm* MyOrdersForm;

// The open-orders window ("Siparişlerim"), embedded in the main window's work area and built afresh per
// click: the dealer's open orders, each expandable to its lines, notes typed into both levels, the line
// menu that opens the line-note dialog, and the order report of the current order.
class TMyOrdersForm : public GlobalWindow<TMyOrdersForm, MyOrdersForm, QWidget>
{
    Q_OBJECT
public:
    explicit TMyOrdersForm(QWidget* parent = nullptr);

    void FormShow() override;
    void RaporGoruntuleClick();
    void PdfAktarClick();
    void ExcelAktarClick();
    void YazdirClick();
    void AciklamaNotEkleClick();    // the line menu's "Açıklama-Not Ekleyin"
    void TekrarSiparisClick();      // "Tekrar Sipariş": every line of the current order
    void SatirTekrarSiparisClick(); // the line menu's "Tekrar Sipariş": the marked lines (or the current one)

    DataGrid* grid() const { return m_grid; }
    DataGrid* lineGrid() const { return m_lines; }
    QMenu* lineMenu() const { return m_lineMenu; }
    QAction* noteAction() const { return m_noteAction; }
    QAction* lineReorderAction() const { return m_lineReorder; }
    QPushButton* reorderButton() const { return m_reorder; }
    QPushButton* previewButton() const { return m_preview; }
    QPushButton* pdfButton() const { return m_pdf; }
    QPushButton* excelButton() const { return m_excel; }
    QPushButton* printButton() const { return m_print; }

private:
    void buildGrid();

    DataGrid* m_grid = nullptr;
    DataGrid* m_lines = nullptr;
    QMenu* m_lineMenu = nullptr;
    QAction* m_noteAction = nullptr;
    QAction* m_lineReorder = nullptr;
    QPushButton* m_reorder = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_excel = nullptr;
    QPushButton* m_print = nullptr;
};
