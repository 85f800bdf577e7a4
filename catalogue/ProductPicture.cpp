#include "catalogue/ProductPicture.h"

#include "app/AppState.h"
#include "app/WindowRegistry.h"
#include "data/DataSet.h"

namespace {
bool campaignFlag = false;
}

ProductPicture::ProductPicture(Connection* connection)
    : m_picture(std::make_unique<DataSet>(QStringLiteral("Picture"), connection))
    , m_stage(std::make_unique<DataSet>(QStringLiteral("PictureStage"), connection))
    , m_record(std::make_unique<DataSet>(QStringLiteral("PictureRecord"), connection))
{
    // The four values go by position: the ERP's own names of the procedure's parameters are not the client's.
    m_stage->setSql(QStringLiteral("EXEC PVN_USERPREVIEW :CARIID, :SIRANO, :STOKID, :PROGRAM_ADI"));
    m_record->setSql(QStringLiteral("SELECT * FROM USER_PROGRAM WHERE RECORDID=:RID AND PARAMETRE=:PAR"));
}

ProductPicture::~ProductPicture() = default;

bool ProductPicture::campaign()
{
    return campaignFlag;
}

void ProductPicture::setCampaign(bool set)
{
    campaignFlag = set;
}

bool ProductPicture::LoadPreviewPicture(const QVariant& productId, const QVariant& pictureName, bool campaign)
{
    m_picture->close();
    m_stage->setParam(QStringLiteral("CARIID"), AppState::dealerId());
    m_stage->setParam(QStringLiteral("SIRANO"), AppState::userSlot());
    m_stage->setParam(QStringLiteral("STOKID"), productId.toInt());
    m_stage->setParam(QStringLiteral("PROGRAM_ADI"), pictureName.isNull() ? QVariant() : pictureName.toString());

    DataSet* grid = WindowRegistry::sourceRow(campaign ? QStringLiteral("FIRSAT") : QStringLiteral("SEARCH"));
    m_record->setParam(QStringLiteral("RID"), grid ? grid->fieldByName(QStringLiteral("ID")).value() : productId);
    m_record->setParam(QStringLiteral("PAR"), 1);
    m_picture->setSql(QStringLiteral("SELECT LASTIMAGE FROM KRV_B2BUSERS WHERE CARIID=:ID AND SIRANO=:SN"));
    m_picture->setParam(QStringLiteral("ID"), AppState::dealerId());
    m_picture->setParam(QStringLiteral("SN"), AppState::userSlot());
    // The staging and both reads in one request: the staged picture is read even when the product turns out to
    // have none (the slot then holds NULL), one round trip for the window's picture.
    DataSet::execAndOpen(*m_stage, {m_record.get(), m_picture.get()});
    if (m_record->recordCount() == 0) {
        m_picture->close();
        return false;
    }
    return true;
}

void ProductPicture::loadAdvert(int mediaId)
{
    m_picture->close();
    m_picture->setSql(QStringLiteral("SELECT STOKID, PICTURE AS LASTIMAGE FROM REKLAM_MEDIA WHERE ID=:ID"));
    m_picture->setParam(QStringLiteral("ID"), mediaId);
    m_picture->open();
}

QByteArray ProductPicture::picture() const
{
    if (!m_picture->isOpen() || m_picture->recNo() < 0)
        return QByteArray();
    return m_picture->fieldByName(QStringLiteral("LASTIMAGE")).value().toByteArray();
}
