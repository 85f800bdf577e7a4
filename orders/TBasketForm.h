#pragma once

#include "toolkit/GlobalWindow.h"

#include <QVariant>

class BasketLines;
class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class TBasketForm;
extern TBasketForm* BasketForm;

// The basket window ("Sepetim"), embedded in the main window: the dealer's basket lines with their total,
// the delivery method, a note, and "Sipariş Gönder", which sends the marked lines as an order.
class TBasketForm : public GlobalWindow<TBasketForm, BasketForm, QWidget>
{
    Q_OBJECT
public:
    explicit TBasketForm(QWidget* parent = nullptr);

    // Handlers.
    void FormShow() override;           // lists the basket; the delivery methods once per window
    void cxGrid1DBTableView1KeyPress(); // Enter in the grid: "Yeniden Hesapla"
    void cxButton1Click();              // "Yeniden Hesapla"
    void cxButton2Click();              // "Tümünü Seç"
    void cxButton3Click();              // "Sipariş Gönder"
    void cxButton4Click();              // "Sil": the focused line
    void i1Click();                     // "İşaretle"
    void N1Click();                     // "İşareti Kaldır"
    void S1Click();                     // menu "Sil"
    void StokAnalizi1Click();           // "Stok Analizi"
    void btnListeClick();               // "Listeden Ekle": a list of codes and quantities into the basket

    // The tag (GRUP.ID) of the chosen delivery method; null when there is none to choose.
    QVariant deliveryMethod() const;

    BasketLines* lines() const { return m_lines; }
    QButtonGroup* deliveryGroup() const { return m_delivery; }
    QGroupBox* deliveryBox() const { return m_deliveryBox; }
    QPlainTextEdit* noteBox() const { return m_note; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* recalculateButton() const { return m_recalculate; }
    QPushButton* selectAllButton() const { return m_selectAll; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* fromListButton() const { return m_fromList; }

private:
    BasketLines* m_lines = nullptr;
    QGroupBox* m_deliveryBox = nullptr;
    QButtonGroup* m_delivery = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_recalculate = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_fromList = nullptr;
};
