#pragma once

#include "toolkit/GlobalWindow.h"

#include <QVariant>

class DataGrid;
class QGroupBox;
class QLabel;
class QPushButton;

class TStokAnaliz;
extern TStokAnaliz* StokAnaliz;

// The purchase-history window ("Ürünle İlgili Geçmiş Hareketlerim"): the dealer's past purchases of the
// product of the calling window's current row. Created once and shown modally per opening.
class TStokAnaliz : public GlobalWindow<TStokAnaliz, StokAnaliz, QDialog>
{
    Q_OBJECT
public:
    explicit TStokAnaliz(QWidget* parent = nullptr);

    // The caller's part: the tag ("SEARCH", "FIRSAT", "SEPET") names where the product comes from; the
    // window is shown modally. A caller without a current row shows nothing.
    static void open(const QString& tag);

    // The caller's tag, kept until the next caller writes another.
    void setSourceTag(const QString& tag);
    QString sourceTag() const;

    void FormShow() override;
    void TekrarSiparisClick(); // "Tekrar Sipariş": the current history line's product and quantity

    QVariant productId() const { return m_productId; }
    DataGrid* grid() const { return m_grid; }
    QGroupBox* group() const { return m_group; }
    QLabel* note() const { return m_note; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* reorderButton() const { return m_reorder; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitNameColumn();

    QLabel* m_source = nullptr; // hidden
    QVariant m_productId;
    QGroupBox* m_group = nullptr;
    DataGrid* m_grid = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_reorder = nullptr;
};
