#pragma once

#include "toolkit/GlobalWindow.h"

#include <memory>

class PictureView;
class ProductPicture;

class TGorsel;
extern TGorsel* Gorsel;

// The picture window ("Ürüne Ait Görsel"): the focused product's picture alone. Created once and reused.
class TGorsel : public GlobalWindow<TGorsel, Gorsel, QDialog>
{
    Q_OBJECT
public:
    explicit TGorsel(QWidget* parent = nullptr);
    ~TGorsel() override;

    // "Ürün Görseli" of the search ("SEARCH") or campaign ("FIRSAT") window: the campaign flag follows the
    // tag, the picture is staged for the calling window's current row and shown modally; a product without
    // a picture shows nothing at all.
    static void open(const QString& source);
    // Loads the row's picture; true when there is one to show.
    bool loadPicture(const QVariant& productId, const QVariant& pictureName);

    void ImageDblClick(); // fit <-> stretch

    PictureView* picture() const { return m_picture; }
    ProductPicture* pictureData() const { return m_pictureData.get(); }

private:
    std::unique_ptr<ProductPicture> m_pictureData;
    PictureView* m_picture = nullptr;
};
