#pragma once

#include "app/WindowRegistry.h"
#include "toolkit/GlobalWindow.h"

#include <QTimer>

#include <memory>

class DataSet;
class PictureView;
class ProductPicture;
class QLabel;
class QPushButton;
class QuantitySpinBox;

class TStokIncele;
extern TStokIncele* StokIncele;

// The product window ("Ürün İncele"): one product of the calling window's current row, its picture, and the
// one place a product is put into the basket. Built per opening (see open()).
class TStokIncele : public GlobalWindow<TStokIncele, StokIncele, QDialog>
{
    Q_OBJECT
public:
    static constexpr int BasketCountDelayMs = 1000;

    explicit TStokIncele(QWidget* parent = nullptr);
    ~TStokIncele() override;

    // The caller's part of an opening, for the source tag "SEARCH", "FIRSAT" or "REKLAM": a fresh window
    // replaces the global one, the campaign flag follows the tag, and the window is shown modally. A
    // caller without a current row opens nothing.
    static void open(const WindowRegistry::Opening& opening);
    static void open(const QString& source);

    QString SourceTag;
    // From the opening with "REKLAM": the advertising picture clicked, or the tile's own picture.
    int advertId() const { return m_advertId; }
    QByteArray tilePicture() const { return m_tilePicture; }

    // Handlers.
    void FormShow() override;
    void SepeteEkleClick(); // "Sepete Ekle", Enter
    void IptalClick();
    void FormClose();   // however the window closes
    void Timer1Timer(); // one second after closing: the basket caption

    // Parts, for tests.
    DataSet* sourceRow() const; // the calling window's current row, nullptr without one
    PictureView* picture() const { return m_picture; }
    QLabel* noPictureCaption() const { return m_noPicture; }
    QLabel* valueLabel(const QString& caption) const; // the bound label of a box, by the box's caption
    QLabel* unitLabel() const { return m_unit; }
    QuantitySpinBox* quantityBox() const { return m_quantity; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }
    QTimer* countTimer() { return &m_countTimer; }
    ProductPicture* pictureData() const { return m_pictureData.get(); }

public Q_SLOTS:
    void done(int result) override;

private:
    void buildLayout();
    void showPicture();

    std::unique_ptr<ProductPicture> m_pictureData;
    PictureView* m_picture = nullptr;
    QLabel* m_noPicture = nullptr;
    QList<QLabel*> m_values;
    QLabel* m_unit = nullptr;
    QuantitySpinBox* m_quantity = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer m_countTimer;
    int m_advertId = 0;
    QByteArray m_tilePicture;
};
