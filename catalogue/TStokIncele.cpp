/*
 * Modal product-detail window that shows the row a source window points at and adds it to the
 * basket. open() replaces the global instance, stores the source tag, advert ID and picture, and
 * runs exec. FormShow fills the labels from the source row through fieldText and chooses a picture
 * according to the source. "Sepete Ekle" reads the quantity and hands the row to BasketStore.
 * Every close passes through done, which clears the campaign flag and starts a single-shot timer;
 * its handler updates the main window's basket caption and deletes the window once it is no longer
 * the global one.
 */
#include "catalogue/TStokIncele.h"

#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "catalogue/ProductPicture.h"
#include "catalogue/QuantitySpinBox.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/PictureView.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

// Set by create() in open and cleared there when an old window must finish on its own.
TStokIncele* StokIncele = nullptr;

namespace {

// SourceTag is compared with these tags; the search window opens with "SEARCH" and its advert
// click with "REKLAM".
const QString Search = QStringLiteral("SEARCH");
const QString Campaign = QStringLiteral("FIRSAT");
const QString Advert = QStringLiteral("REKLAM");

// The boxes of "Ürün Bilgileri": caption and the source row's column.
struct InfoBox {
    const char16_t* caption;
    const char16_t* field;
};
// Labels are found by caption, so captions must be unique; the order only sets the order of the
// boxes on screen.
constexpr InfoBox InfoBoxes[] = {
    {u"Ürün Kodu :", u"KOD"},    {u"Ürün Adı :", u"ADI"},           {u"Markası :", u"MARKA"},
    {u"Fiyatı :", u"DOVIZLITL"}, {u"Oem Numarası :", u"OZELALAN1"},
};
const QString DiscountCaption = QStringLiteral("İskonto Oranı :");
const QString NetCaption = QStringLiteral("Net Fiyatı :");

// A value as its dataset formats it; empty for a column the dataset lacks.
QString fieldText(DataSet& row, const QString& name)
{
    // A numeric value with a display format is formatted with it, and a Double without one gets
    // NumberFormat::shortest. Anything else is shown as text, and a missing column or null value
    // shows as empty.
    if (!row.hasField(name))
        return QString();
    const Field f = row.fieldByName(name);
    const QVariant v = f.value();
    if (v.isNull())
        return QString();
    const bool number =
        v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    if (number && !f.displayFormat().isEmpty())
        return NumberFormat::formatFloat(f.displayFormat(), v.toDouble());
    if (v.typeId() == QMetaType::Double)
        return NumberFormat::shortest(v.toDouble());
    return v.toString();
}

QLabel* boundLabel()
{
    auto* label = new QLabel;
    // Tahoma 15 px bold in the system's hot-light colour. All in the style sheet: a style sheet of the
    // widget's own would otherwise put back the inherited font.
    label->setStyleSheet(
        QStringLiteral("QLabel { color: #0066CC; font-family: Tahoma; font-size: 15px; font-weight: bold; }"));
    // The text can be selected with the mouse, so codes can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TStokIncele::TStokIncele(QWidget* parent)
    : GlobalWindow(parent)
    , m_pictureData(std::make_unique<ProductPicture>(DM ? DM->VelmData : nullptr))
{
    setObjectName(QStringLiteral("StokIncele"));
    setWindowTitle(QStringLiteral("Ürün İncele"));
    // A single border without title-bar buttons: the title strip is drawn here (window managers add buttons to
    // any frame they draw).
    setWindowFlags(Qt::Dialog);
    setModal(true);
    buildLayout();
    setFixedSize(974 + 2, 444 + CaptionBar::Height + 2);
    // One shot per close: FormClose starts it, and Timer1Timer runs BasketCountDelayMs later.
    m_countTimer.setSingleShot(true);
    m_countTimer.setInterval(BasketCountDelayMs);
    ErrorBox::connect(&m_countTimer, &QTimer::timeout, this, &TStokIncele::Timer1Timer);
}

TStokIncele::~TStokIncele() = default;

void TStokIncele::buildLayout()
{
    auto* outer = new QVBoxLayout();
    outer->setContentsMargins(8, 8, 8, 8);
    CaptionBar::install(this, outer);
    auto* top = new QHBoxLayout;
    outer->addLayout(top, 1);

    auto* pictureGroup = new QGroupBox(QStringLiteral("Ürün Resmi"));
    pictureGroup->setFixedWidth(400);
    // The stack holds the "no picture" caption and the picture view; showPicture chooses which one
    // is visible.
    auto* panel = new QStackedLayout(pictureGroup);
    m_picture = new PictureView;
    m_picture->setObjectName(QStringLiteral("productPicture"));
    m_noPicture = new QLabel(QStringLiteral("Bu Ürünün Resmi Bulunmamaktadır"));
    m_noPicture->setObjectName(QStringLiteral("noPictureCaption"));
    m_noPicture->setAlignment(Qt::AlignCenter);
    m_noPicture->setWordWrap(true);
    QFont captionFont = m_noPicture->font();
    captionFont.setBold(true);
    m_noPicture->setFont(captionFont);
    panel->addWidget(m_noPicture);
    panel->addWidget(m_picture);
    top->addWidget(pictureGroup);

    auto* infoGroup = new QGroupBox(QStringLiteral("Ürün Bilgileri"));
    auto* infoLayout = new QVBoxLayout(infoGroup);
    infoLayout->setSpacing(2);
    // Each value label's objectName is its box caption, which is how valueLabel finds it later.
    const auto addBox = [this](QBoxLayout* layout, const QString& caption, int stretch) {
        auto* box = new QGroupBox(caption);
        auto* boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(8, 0, 8, 2);
        QLabel* value = boundLabel();
        value->setObjectName(caption);
        boxLayout->addWidget(value, 1);
        layout->addWidget(box, stretch);
        m_values << value;
        return box;
    };
    for (const InfoBox& b : InfoBoxes) {
        QGroupBox* box = addBox(infoLayout, QString::fromUtf16(b.caption), 1);
        // Each info box holds one label, which findChild returns so long text wraps.
        box->findChild<QLabel*>()->setWordWrap(true);
    }
    top->addWidget(infoGroup, 1);

    auto* orderGroup = new QGroupBox(QStringLiteral("Sipariş Detayları"));
    auto* orderLayout = new QHBoxLayout(orderGroup);
    addBox(orderLayout, DiscountCaption, 2);
    addBox(orderLayout, NetCaption, 3);
    auto* quantityBox = new QGroupBox(QStringLiteral("Sipariş Miktarı :"));
    auto* quantityLayout = new QHBoxLayout(quantityBox);
    quantityLayout->setContentsMargins(8, 0, 8, 2);
    m_quantity = new QuantitySpinBox;
    m_quantity->setObjectName(QStringLiteral("quantityBox"));
    m_quantity->setMinimumWidth(110);
    QFont quantityFont = m_quantity->font();
    quantityFont.setPixelSize(15);
    quantityFont.setBold(true);
    m_quantity->setFont(quantityFont);
    m_unit = new QLabel;
    m_unit->setObjectName(QStringLiteral("unitLabel"));
    m_unit->setMinimumWidth(50);
    quantityLayout->addWidget(m_quantity, 1);
    quantityLayout->addWidget(m_unit);
    orderLayout->addWidget(quantityBox, 3);

    m_add = new QPushButton(QStringLiteral("Sepete Ekle"));
    m_add->setObjectName(QStringLiteral("addButton"));
    // As the default button, "Sepete Ekle" is triggered by Enter anywhere that no other button
    // claims it.
    m_add->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("İptal"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // Enter or Space on a focused "İptal" closes the window; Enter elsewhere adds to the basket.
    m_cancel->setAutoDefault(true);
    for (QPushButton* b : {m_add, m_cancel}) {
        b->setMinimumSize(105, 40);
        orderLayout->addWidget(b, 0, Qt::AlignBottom);
    }
    outer->addWidget(orderGroup);

    ErrorBox::connect(m_add, &QPushButton::clicked, this, &TStokIncele::SepeteEkleClick);
    ErrorBox::connect(m_cancel, &QPushButton::clicked, this, &TStokIncele::IptalClick);
}

QLabel* TStokIncele::valueLabel(const QString& caption) const
{
    for (QLabel* l : m_values)
        if (l->objectName() == caption)
            return l;
    return nullptr;
}

void TStokIncele::open(const QString& source)
{
    // A plain opening has no advert ID and no picture, so FormShow loads pictures from the row.
    open(WindowRegistry::Opening{source, 0, QByteArray()});
}

void TStokIncele::open(const WindowRegistry::Opening& opening)
{
    const QString& source = opening.source;
    // With no row behind the source tag, no window is created.
    if (!WindowRegistry::sourceRow(source))
        return;
    // The previous window goes now, or after the basket caption it still owes (it ends itself once it is no
    // longer the global one).
    if (TStokIncele* old = StokIncele; old && !old->isVisible() && old->countTimer()->isActive())
        StokIncele = nullptr;
    destroy(); // before the parent is chosen: the old window may be the active one
    create(QApplication::activeWindow());
    // The campaign flag is set only for "FIRSAT" and is reset in FormClose.
    ProductPicture::setCampaign(source == Campaign);
    StokIncele->SourceTag = source;
    StokIncele->m_advertId = opening.advertId;
    StokIncele->m_tilePicture = opening.tilePicture;
    // exec blocks until done; SourceTag, the advert ID and the picture must be set before it, as
    // FormShow reads them.
    StokIncele->exec();
}

DataSet* TStokIncele::sourceRow() const
{
    return WindowRegistry::sourceRow(SourceTag);
}

void TStokIncele::FormShow()
{
    // The quantity starts at 1 and is selected, so typing replaces it.
    m_quantity->setText(QStringLiteral("1"));
    m_quantity->setFocus();
    m_quantity->selectAll();
    DataSet* row = sourceRow();
    if (!row)
        return;
    for (const InfoBox& b : InfoBoxes)
        valueLabel(QString::fromUtf16(b.caption))->setText(fieldText(*row, QString::fromUtf16(b.field)));
    // The discount is shown only for search rows. The net price comes from DOVIZLITL for campaign
    // rows and from ISKONTOLUSU otherwise.
    valueLabel(DiscountCaption)->setText(SourceTag == Search ? fieldText(*row, QStringLiteral("ISKONTO")) : QString());
    valueLabel(NetCaption)
        ->setText(fieldText(*row, SourceTag == Campaign ? QStringLiteral("DOVIZLITL") : QStringLiteral("ISKONTOLUSU")));
    m_unit->setText(fieldText(*row, QStringLiteral("BIRIM")));

    if (SourceTag == Advert) {
        // The caller brings the advertisement's picture it shows (a tile of the main window, the search window's
        // picture); it is read back only when none came.
        if (!m_tilePicture.isEmpty()) {
            // The loader's dataset is closed because the picture is taken from the opening and not
            // read back.
            m_pictureData->dataSet()->close();
            m_picture->setPictureData(m_tilePicture);
        } else {
            m_pictureData->loadAdvert(m_advertId);
            m_picture->setPictureData(m_pictureData->picture());
        }
    } else {
        // The row's ID and PROGRAM_ADI, with the campaign flag set in open, choose the preview
        // picture.
        m_pictureData->LoadPreviewPicture(row->fieldByName(QStringLiteral("ID")).value(),
                                          row->fieldByName(QStringLiteral("PROGRAM_ADI")).value(),
                                          ProductPicture::campaign());
        m_picture->setPictureData(m_pictureData->picture());
    }
    showPicture();
}

void TStokIncele::showPicture()
{
    // Assumes the picture view's parent is the picture group, whose layout is the stacked layout
    // built in buildLayout.
    auto* panel = static_cast<QStackedLayout*>(m_picture->parentWidget()->layout());
    panel->setCurrentWidget(m_picture->hasPicture() ? static_cast<QWidget*>(m_picture) : m_noPicture);
}

void TStokIncele::SepeteEkleClick()
{
    double quantity = 0;
    // Text that is not a number warns, puts focus back in the quantity box and keeps the window
    // open.
    if (!NumberFormat::readNumber(m_quantity->text(), &quantity)) {
        Dialogs::message(QStringLiteral("Lütfen Miktar Alanına Sayısal Değer Yazınız"), QString(),
                         Dialogs::Icon::Warning);
        m_quantity->setFocus();
        return;
    }
    DataSet* row = sourceRow();
    if (!row)
        return;
    // "FIRSAT" and "REKLAM" map to their own basket sources; any other tag, "SEARCH" included,
    // counts as a search.
    const BasketStore::Source source = SourceTag == Campaign ? BasketStore::Source::Campaign
                                       : SourceTag == Advert ? BasketStore::Source::Advertisement
                                                             : BasketStore::Source::Search;
    // Written: the basket listing is reloaded (text A, OZELGRUP1) by the store; declined: the window stays.
    if (BasketStore::session().AddToBasket(BasketStore::SourceRow::fromDataSet(*row), source, quantity))
        accept();
}

void TStokIncele::IptalClick()
{
    reject();
}

void TStokIncele::done(int result)
{
    // accept, reject and Escape all end here, so FormClose runs once for every close.
    QDialog::done(result);
    FormClose();
}

void TStokIncele::FormClose()
{
    ProductPicture::setCampaign(false);
    // The basket caption is refreshed after the timer's delay rather than at once.
    m_countTimer.start();
}

void TStokIncele::Timer1Timer()
{
    m_countTimer.stop();
    // The store supplies the new caption, and the main window shows it when it exists.
    const QString caption = BasketStore::session().UpdateBasketCount();
    if (B2BMain)
        B2BMain->setBasketCaption(caption);
    // A window that open has replaced as the global one deletes itself here, after its last
    // caption update.
    if (StokIncele != this)
        deleteLater();
}
