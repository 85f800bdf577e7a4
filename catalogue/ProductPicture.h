#pragma once

#include <QByteArray>
#include <QVariant>

#include <memory>

class Connection;
class DataSet;

// A product's picture as the product and picture windows show it. The client does not read pictures from
// the catalogue: the ERP's PVN_USERPREVIEW stages the product's picture in LASTIMAGE of this dealer's user
// slot row of KRV_B2BUSERS, which is read back on the window's own picture dataset. An advertised product
// shows the advertisement's picture from REKLAM_MEDIA instead.
class ProductPicture
{
public:
    explicit ProductPicture(Connection* connection);
    ~ProductPicture();

    // The picture control's dataset; its column LASTIMAGE is the picture.
    DataSet* dataSet() const { return m_picture.get(); }

    // The campaign flag: set while the product comes from the campaign list, clear for the search results.
    static bool campaign();
    static void setCampaign(bool set);

    // Stages the product's picture and opens the dealer's slot row. The product is looked up in the grid the
    // campaign flag names. False when the product has no picture record: the dataset is then left closed,
    // though the procedure has run all the same.
    bool LoadPreviewPicture(const QVariant& productId, const QVariant& pictureName, bool campaign);
    // The advertisement's own picture (REKLAM_MEDIA.ID), read as LASTIMAGE.
    void loadAdvert(int mediaId);

    // LASTIMAGE of the open row; empty when the dataset is closed, has no row or the column is NULL.
    QByteArray picture() const;

private:
    std::unique_ptr<DataSet> m_picture;
    std::unique_ptr<DataSet> m_stage;  // PVN_USERPREVIEW
    std::unique_ptr<DataSet> m_record; // the product's picture record in USER_PROGRAM
};
