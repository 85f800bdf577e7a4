/*
 * Implements the picture dialog. open finds the calling window's current row by its source tag and
 * sets the shared campaign flag from that tag. It then has the single instance load the row's
 * picture through ProductPicture and shows the dialog modally only when a picture was found.
 * Double-clicking the picture toggles between fit and stretch.
 */
#include "catalogue/TGorsel.h"

#include "app/WindowRegistry.h"
#include "catalogue/ProductPicture.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/PictureView.h"

#include <QLabel>
#include <QVBoxLayout>

TGorsel* Gorsel = nullptr;

TGorsel::TGorsel(QWidget* parent)
    : GlobalWindow(parent)
    , m_pictureData(std::make_unique<ProductPicture>(DM ? DM->VelmData : nullptr))
{
    setObjectName(QStringLiteral("Gorsel"));
    setWindowTitle(QStringLiteral("Ürüne Ait Görsel"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(1008, 609);

    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("Görseli Büyütmek İçin Üzerinde Çift Tıklayınız."));
    hint->setObjectName(QStringLiteral("hint"));
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    layout->addWidget(hint);
    m_picture = new PictureView;
    m_picture->setObjectName(QStringLiteral("picture"));
    layout->addWidget(m_picture, 1);
    ErrorBox::connect(m_picture, &PictureView::doubleClicked, this, &TGorsel::ImageDblClick);
}

TGorsel::~TGorsel() = default;

void TGorsel::open(const QString& source)
{
    DataSet* row = WindowRegistry::sourceRow(source);
    // Without the single instance, or without a row for the tag, nothing is loaded or shown.
    if (!Gorsel || !row)
        return;
    // Any tag other than "FIRSAT" clears the flag; LoadPreviewPicture then uses it to choose the
    // grid that gives the record id.
    ProductPicture::setCampaign(source == QStringLiteral("FIRSAT"));
    if (Gorsel->loadPicture(row->fieldByName(QStringLiteral("ID")).value(),
                            row->fieldByName(QStringLiteral("PROGRAM_ADI")).value()))
        showModal();
}

bool TGorsel::loadPicture(const QVariant& productId, const QVariant& pictureName)
{
    // The return value is not needed: when no record is found, the dataset is left closed, so the
    // check below also covers that case.
    m_pictureData->LoadPreviewPicture(productId, pictureName, ProductPicture::campaign());
    const DataSet* ds = m_pictureData->dataSet();
    // A NULL LASTIMAGE is nothing to show: the window stays closed, without a message.
    if (!ds->isOpen() || ds->recNo() < 0 || m_pictureData->picture().isEmpty()) {
        m_picture->clear();
        return false;
    }
    // Every load starts in Fit mode, whatever mode the last double-click left.
    m_picture->setPictureData(m_pictureData->picture());
    m_picture->setMode(PictureView::Mode::Fit);
    return true;
}

void TGorsel::ImageDblClick()
{
    m_picture->setMode(m_picture->mode() == PictureView::Mode::Fit ? PictureView::Mode::Stretch
                                                                   : PictureView::Mode::Fit);
}
