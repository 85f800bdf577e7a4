#include "catalogue/TSearchForm.h"

#include "app/AppState.h"
#include "app/Application.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "catalogue/AdvertPictures.h"
#include "app/BasketStore.h"
#include "catalogue/SearchImages.h"
#include "catalogue/SearchQuery.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "toolkit/Dialogs.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/PictureShow.h"
#include "toolkit/ErrorBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TSearchForm* SearchForm = nullptr;

namespace
{

// Result grid columns, in order (0-based indexes of the 17 columns).
enum Col {
    ColStatusImage,
    ColCampaignImage,
    ColKod,
    ColAdi,
    ColOem,
    ColOem2,
    ColFiyat,
    ColSembol,
    ColStatusText,
    ColMarka,
    ColBirim,
    ColIskonto,
    ColIskonto2,
    ColNet,
    ColResim,
    ColBasket,
    ColCampaignText,
};

const char* const kCaptions[] = {
    "",
    "",
    "Ürün Kodu",
    "Ürün Adı",
    "Oem No",
    "Oem No 2",
    "Liste Fiyatı",
    "Döviz",
    "Stok Durumu",
    "Marka",
    "Birim",
    "1. İskonto Oranı %",
    "2. İskonto Oranı %",
    "Net Fiyat (KDV Dahil)",
    "Resim",
    "Sepete Ekle",
    "",
};

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

QLabel* criteriaLabel(const char* text)
{
    auto* label = new QLabel(u8(text));
    label->setFont(QFont(QStringLiteral("Tahoma"), 9));
    return label;
}

} // namespace


TSearchForm::TSearchForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    buildLayout();
}

TSearchForm::~TSearchForm()
{
    delete m_adverts; // stops the worker before the widgets go
    m_adverts = nullptr;
}

QLineEdit* TSearchForm::oemBox() const
{
    return m_criteria[0];
}
QLineEdit* TSearchForm::secondCodeBox() const
{
    return m_criteria[1];
}
QLineEdit* TSearchForm::makerCodeBox() const
{
    return m_criteria[2];
}
QLineEdit* TSearchForm::productCodeBox() const
{
    return m_criteria[3];
}
QLineEdit* TSearchForm::productNameBox() const
{
    return m_criteria[4];
}

void TSearchForm::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_host = new QMainWindow(this);
    m_host->setWindowFlags(Qt::Widget);
    m_host->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    outer->addWidget(m_host);

    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(Qt::Vertical);
    centralLayout->addWidget(splitter);
    m_host->setCentralWidget(central);

    // Top panel: criteria on the left, the advertising picture on the right.
    auto* top = new QWidget;
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);

    auto* criteria = new QGroupBox(u8("Arama Kriterleri"));
    auto* criteriaLayout = new QVBoxLayout(criteria);
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    m_brand = new QComboBox;
    m_model = new QComboBox;
    for (QComboBox* list : { m_brand, m_model }) {
        list->setEditable(false); // only the list's items
        list->setMinimumWidth(200);
    }
    for (auto*& box : m_criteria)
        box = new UpperCaseEdit(UpperCaseEdit::Mode::All);
    boxes->addWidget(criteriaLabel("Araç Markası       :"), 0, 0);
    boxes->addWidget(m_brand, 0, 1);
    boxes->addWidget(criteriaLabel("Kullanım Alanı      :"), 1, 0);
    boxes->addWidget(m_model, 1, 1);
    boxes->addWidget(criteriaLabel("OEM Kodu              :"), 2, 0);
    boxes->addWidget(m_criteria[0], 2, 1);
    boxes->addWidget(criteriaLabel("İkinci Kod         :"), 0, 2);
    boxes->addWidget(m_criteria[1], 0, 3);
    boxes->addWidget(criteriaLabel("Üretici Kodu     :"), 1, 2);
    boxes->addWidget(m_criteria[2], 1, 3);
    boxes->addWidget(criteriaLabel("Ürün Kodu        :"), 2, 2);
    boxes->addWidget(m_criteria[3], 2, 3);
    boxes->addWidget(criteriaLabel("Ürün Adı           :"), 3, 2);
    boxes->addWidget(m_criteria[4], 3, 3);
    auto* detailButton = new QPushButton(u8("Arama"));
    detailButton->setObjectName(QStringLiteral("detailSearchButton"));
    boxes->addWidget(detailButton, 4, 3, Qt::AlignRight);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);
    criteriaLayout->addLayout(boxes);

    auto* quick = new QGroupBox(u8("Ürün Ara"));
    auto* quickLayout = new QHBoxLayout(quick);
    m_searchBox = new UpperCaseEdit(UpperCaseEdit::Mode::Typed);
    QFont boxFont(QStringLiteral("Tahoma"));
    boxFont.setBold(true);
    boxFont.setPixelSize(21);
    m_searchBox->setFont(boxFont);
    m_searchBox->setMinimumWidth(320);
    quickLayout->addWidget(m_searchBox, 1);
    auto* searchButton = new QPushButton(u8("Arama"));
    searchButton->setObjectName(QStringLiteral("textSearchButton"));
    auto* detailsButton = new QPushButton(u8("Ürün  Detayları"));
    detailsButton->setObjectName(QStringLiteral("detailsButton"));
    auto* clearButton = new QPushButton(u8("Ekranı  Temizle"));
    clearButton->setObjectName(QStringLiteral("clearButton"));
    m_basketButton = new QPushButton(u8("Sepetim"));
    m_basketButton->setObjectName(QStringLiteral("basketButton"));
    for (QPushButton* b : { searchButton, detailsButton, clearButton, m_basketButton }) {
        b->setMinimumHeight(32);
        quickLayout->addWidget(b);
    }
    criteriaLayout->addWidget(quick);
    topLayout->addWidget(criteria, 3);

    auto* advert = new QWidget;
    auto* advertLayout = new QHBoxLayout(advert);
    advertLayout->setContentsMargins(0, 0, 0, 0);
    advertLayout->setSpacing(2);
    auto* prevButton = new QToolButton;
    prevButton->setObjectName(QStringLiteral("previousPictureButton"));
    prevButton->setIcon(SearchImages::arrow(true));
    auto* nextButton = new QToolButton;
    nextButton->setObjectName(QStringLiteral("nextPictureButton"));
    nextButton->setIcon(SearchImages::arrow(false));
    for (QToolButton* b : { prevButton, nextButton }) {
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    m_picture = new PictureShow;
    m_picture->setMinimumSize(300, 150);
    advertLayout->addWidget(prevButton);
    advertLayout->addWidget(m_picture, 1);
    advertLayout->addWidget(nextButton);
    topLayout->addWidget(advert, 2);
    splitter->addWidget(top);

    // "Hassas Arama": the results and the legend of the status images.
    auto* results = new QGroupBox(u8("Hassas Arama"));
    auto* resultsLayout = new QVBoxLayout(results);
    m_grid = new DataGrid;
    resultsLayout->addWidget(m_grid, 1);
    auto* legend = new QWidget;
    legend->setObjectName(QStringLiteral("legend"));
    auto* legendLayout = new QHBoxLayout(legend);
    legendLayout->setContentsMargins(4, 0, 4, 0);
    const std::pair<const char*, QIcon> legendItems[] = {
        { "Ürün Var", SearchImages::stockStatus(QStringLiteral("VAR")) },
        { "Ürün Yok", SearchImages::stockStatus(QStringLiteral("YOK")) },
        { "Sınırlı Sayıda", SearchImages::stockStatus(QStringLiteral("SINIRLI")) },
        { "Kapmanyalı", SearchImages::campaign() },
        { "Sipariş Üzerine", SearchImages::stockStatus(QStringLiteral("TEDARİK")) },
    };
    for (const auto& [text, icon] : legendItems) {
        auto* box = new QCheckBox(u8(text));
        box->setIcon(icon);
        box->setIconSize(QSize(20, 20));
        box->setChecked(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAttribute(Qt::WA_TransparentForMouseEvents); // a legend, not a choice
        legendLayout->addWidget(box);
    }
    legendLayout->addStretch(1);
    resultsLayout->addWidget(legend);
    splitter->addWidget(results);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    buildGrid();
    buildBasketPanel();

    m_adverts = new AdvertPictures(DM ? DM->VelmData : nullptr);
    connect(m_adverts, &AdvertPictures::pictureChanged, this, &TSearchForm::showAdvertPicture);

    auto guard = [](auto fn) { return [fn] { ErrorBox::guarded(fn); }; };
    connect(m_searchBox, &UpperCaseEdit::enterPressed, this, guard([this] { textSearch(); }));
    connect(searchButton, &QPushButton::clicked, this, guard([this] { textSearch(); }));
    connect(detailButton, &QPushButton::clicked, this, guard([this] { detailedSearch(); }));
    connect(detailsButton, &QPushButton::clicked, this, guard([this] { openProduct(); }));
    connect(clearButton, &QPushButton::clicked, this, guard([this] { clearScreen(); }));
    connect(m_basketButton, &QPushButton::clicked, this, [this] { showBasket(); });
    connect(m_brand, &QComboBox::currentIndexChanged, this, guard([this] { brandChanged(); }));
    connect(prevButton, &QToolButton::clicked, this, guard([this] { m_adverts->previous(); }));
    connect(nextButton, &QToolButton::clicked, this, guard([this] { m_adverts->next(); }));
    connect(m_picture, &PictureShow::clicked, this, guard([this] { advertClick(); }));
}

void TSearchForm::buildGrid()
{
    const GridColumn::Kind kinds[] = {
        GridColumn::Kind::Image,
        GridColumn::Kind::Image,
        GridColumn::Kind::Text,
        GridColumn::Kind::Text,
        GridColumn::Kind::Text,
        GridColumn::Kind::Text,
        GridColumn::Kind::Number,
        GridColumn::Kind::Text,
        GridColumn::Kind::Text,
        GridColumn::Kind::Text,
        GridColumn::Kind::Text,
        GridColumn::Kind::Number,
        GridColumn::Kind::Number,
        GridColumn::Kind::Number,
        GridColumn::Kind::Image,
        GridColumn::Kind::Button,
        GridColumn::Kind::Text,
    };
    const char* const fields[]
        = { "MIKTAR", "KAMPANYADURUMU", "KOD", "ADI", "OZELALAN1", "OZELALAN6", "FIYATI", "SEMBOL", "MIKTAR", "MARKA",
              "BIRIM", "ISKONTO", "ISKONTO2", "ISKONTOLUSU", "RESIMDURUM", "", "KAMPANYADURUMU" };
    const int widths[] = { 40, 34, 150, 320, 120, 120, 100, 50, 90, 130, 60, 135, 135, 150, 54, 112, 80 };
    for (int i = 0; i <= ColCampaignText; ++i) {
        GridColumn& c = m_grid->addColumn(u8(fields[i]), u8(kCaptions[i]), kinds[i]);
        c.width = widths[i];
    }
    GridColumn& status = m_grid->column(ColStatusImage);
    for (const char* s : { "TEDARİK", "SINIRLI", "VAR", "YOK" })
        status.images.insert(u8(s), SearchImages::stockStatus(u8(s)));
    status.imageSize = QSize(32, 32);
    status.alignment = Qt::AlignCenter;
    GridColumn& campaign = m_grid->column(ColCampaignImage);
    campaign.images.insert(QStringLiteral("KAMPANYALI"), SearchImages::campaign());
    campaign.imageSize = QSize(24, 24);
    campaign.alignment = Qt::AlignCenter;
    GridColumn& picture = m_grid->column(ColResim);
    picture.images.insert(u8("RESİM VAR"), SearchImages::pictureMark(true));
    picture.images.insert(u8("RESİM YOK"), SearchImages::pictureMark(false));
    picture.imageSize = QSize(16, 16);
    m_grid->column(ColFiyat).displayPattern = QStringLiteral("#,##0.00");
    m_grid->column(ColNet).displayPattern = QStringLiteral("#,##0.00 TL");
    m_grid->column(ColIskonto).displayPattern = QStringLiteral("#,##0.00");
    m_grid->column(ColIskonto2).displayPattern = QStringLiteral("#,##0.00");
    m_grid->column(ColKod).summary = GridColumn::Summary::Count;
    m_grid->column(ColBasket).buttonText = u8("Sepete Ekle");
    m_grid->column(ColBasket).buttonIcon = SearchImages::menuBasket();
    m_grid->column(ColCampaignText).offeredInChooser = false;
    m_grid->columnsChanged();

    QFont bold = m_grid->view()->font();
    bold.setBold(true);
    m_grid->view()->setFont(bold);
    m_grid->setEmptyText(u8("Arama Sonuçları"));
    m_grid->setFooterVisible(true);
    m_grid->setFilterButtonsVisible(true);
    m_grid->setRowsGrowWithText(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setDeletingAllowed(false);
    m_grid->setCellHint([this](int dataRow, int column) -> QString {
        DataSet* ds = shownDataSet();
        if (column != ColFiyat || !ds)
            return QString();
        const int net = ds->fieldIndex(QStringLiteral("ISKONTOLUSU"));
        if (net < 0)
            return QString();
        const QVariant v = ds->value(dataRow, net);
        return u8("Kdv Dahil Net Fiyat : ")
            + (v.isNull() ? QString() : NumberFormat::formatFloat(QStringLiteral("#,##0.00 TL"), v.toDouble()));
    });

    m_menu = new QMenu(this);
    m_menu->setStyleSheet(
        QStringLiteral("QMenu::icon { padding-left: 4px; } QMenu::item { padding: 6px 24px 6px 8px; }"));
    m_pictureAction = m_menu->addAction(SearchImages::menuPicture(), u8("Ürün Görseli"));
    QAction* basket = m_menu->addAction(SearchImages::menuBasket(), u8("Sepete Ekle"));
    QAction* history = m_menu->addAction(SearchImages::menuHistory(), u8("Stok Analizi"));
    m_menu->setProperty("iconSize", QSize(48, 48));
    m_menu->setStyleSheet(m_menu->styleSheet() + QStringLiteral(" QMenu { icon-size: 48px; }"));
    m_grid->setContextMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, [this] { ErrorBox::guarded([this] { updateContextMenu(); }); });
    connect(m_pictureAction, &QAction::triggered, this, [this] { ErrorBox::guarded([this] { openPicture(); }); });
    connect(basket, &QAction::triggered, this, [this] { ErrorBox::guarded([this] { openProduct(); }); });
    connect(history, &QAction::triggered, this, [this] { ErrorBox::guarded([this] { openHistory(); }); });
    connect(m_grid, &DataGrid::cellDoubleClicked, this,
        [this](int, int) { ErrorBox::guarded([this] { openProduct(); }); });
    connect(m_grid, &DataGrid::buttonClicked, this, [this](int column, int) {
        if (column == ColBasket)
            ErrorBox::guarded([this] { openProduct(); });
    });
}

void TSearchForm::buildBasketPanel()
{
    m_dock = new QDockWidget(u8("Sepetim"), m_host);
    m_dock->setObjectName(QStringLiteral("basketPanel"));
    m_dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_basketGrid = new DataGrid;
    struct Column {
        const char* field;
        const char* caption;
        GridColumn::Kind kind;
    };
    const Column columns[] = {
        { "KODU", "Ürün Kodu", GridColumn::Kind::Text },
        { "STOKADI", "Ürün Adı", GridColumn::Kind::Text },
        { "MIKTAR", "Miktar", GridColumn::Kind::Number },
        { "FIYAT", "Fiyat", GridColumn::Kind::Number },
        { "TUTAR", "Tutar", GridColumn::Kind::Number },
        { "SAAT", "Tarih-Saat", GridColumn::Kind::Date },
        { "", "Miktar Değiştir", GridColumn::Kind::Button },
        { "", "Sil", GridColumn::Kind::Button },
    };
    for (const Column& c : columns)
        m_basketGrid->addColumn(u8(c.field), u8(c.caption), c.kind);
    m_basketGrid->column(3).displayPattern = QStringLiteral("#,##0.00");
    m_basketGrid->column(4).displayPattern = QStringLiteral("#,##0.00");
    m_basketGrid->column(4).summary = GridColumn::Summary::Sum;
    m_basketGrid->column(4).summaryPattern = QStringLiteral("#.00 TL");
    m_basketGrid->column(5).dateFormat = QStringLiteral("dd.MM.yyyy HH:mm");
    m_basketGrid->column(6).buttonText = u8("Miktar Değiştir");
    m_basketGrid->column(7).buttonText = u8("Sil");
    m_basketGrid->columnsChanged();
    m_basketGrid->setColumnsFillWidth(true);
    m_basketGrid->setFooterVisible(true);
    m_basketGrid->setDeletingAllowed(false);
    if (DM)
        m_basketGrid->setDataSource(DM->BasketGetDs);
    m_dock->setWidget(m_basketGrid);
    m_host->addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    m_dock->setFloating(true);
    m_dock->hide();

    m_basketMenu = new QMenu(this);
    QAction* del = m_basketMenu->addAction(u8("Sil"));
    QAction* change = m_basketMenu->addAction(u8("Miktar Değiştir"));
    m_basketGrid->setContextMenu(m_basketMenu);
    connect(del, &QAction::triggered, this, [this] { ErrorBox::guarded([this] { deleteBasketLine(); }); });
    connect(change, &QAction::triggered, this, [this] { ErrorBox::guarded([this] { changeBasketQuantity(); }); });
    connect(m_basketGrid, &DataGrid::buttonClicked, this, [this](int column, int) {
        ErrorBox::guarded([this, column] {
            if (column == 6)
                changeBasketQuantity();
            else if (column == 7)
                deleteBasketLine();
        });
    });
}

void TSearchForm::applyColumnLook()
{
    for (int i = 0; i <= ColCampaignText; ++i)
        m_grid->setColumnCaption(i, u8(kCaptions[i]));
    for (int i = 0; i <= ColCampaignText; ++i)
        m_grid->setColumnVisible(
            i, !(i == ColOem2 || i == ColStatusText || i == ColBirim || i == ColNet || i == ColCampaignText));
    m_grid->column(ColKod).summary = GridColumn::Summary::Count;
    m_grid->columnsChanged();
}

DataSet* TSearchForm::shownDataSet() const
{
    return m_grid->dataSet();
}

void TSearchForm::bindResults(DataSource* source)
{
    if (m_grid->dataSource() != source)
        m_grid->setDataSource(source);
    applyColumnLook();
}

void TSearchForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    ErrorBox::guarded([this] { FormShow(); });
}

void TSearchForm::FormShow()
{
    if (B2BMain) {
        if (QToolButton* b = B2BMain->toolButton(TB2BMain::Tool::Basket))
            setBasketCaption(b->text());
    }
    applyColumnLook();
    m_dock->hide();
    fillBrands();
    m_searchBox->setFocus();
}

void TSearchForm::fillBrands()
{
    if (m_fillingBrands)
        return;
    m_fillingBrands = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_fillingBrands };
    {
        const QSignalBlocker block(m_brand);
        m_brand->clear();
        m_brand->addItem(QString());
    }
    m_model->clear();
    m_model->addItem(QString());

    DataSet* general = DM->General;
    general->close();
    general->setSql(QStringLiteral("Select IZAH From Grup WHERE TIP=100 AND IZAH<>'' GROUP BY IZAH"));
    general->open();
    QStringList brands;
    for (general->first(); !general->eof(); general->next())
        brands.append(general->fieldByName(QStringLiteral("IZAH")).asString());
    general->close();
    // The rows are read first so that another action using the shared query meanwhile cannot cut the list.
    for (const QString& brand : brands) {
        const QSignalBlocker block(m_brand);
        m_brand->addItem(brand);
        QCoreApplication::processEvents();
    }
}

void TSearchForm::brandChanged()
{
    // A change while the list is still filling waits for that fill: the list is filled once more at its end.
    if (m_fillingModels) {
        m_refillModels = true;
        return;
    }
    do {
        m_refillModels = false;
        fillModels();
    } while (m_refillModels);
}

void TSearchForm::fillModels()
{
    if (m_brand->currentIndex() <= 0) {
        m_model->clear();
        return;
    }
    m_fillingModels = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_fillingModels };
    const QString brand = m_brand->currentText();
    m_model->clear();

    DataSet* general = DM->General;
    general->close();
    general->setSql(QStringLiteral("SELECT SHM_OZEL_GRUP_02 FROM VW_SHM_KART WHERE SHM_OZEL_GRUP_01=:MARKA "
                                   "GROUP BY SHM_OZEL_GRUP_02 ORDER BY SHM_OZEL_GRUP_02"));
    general->setParam(QStringLiteral("MARKA"), brand);
    general->open();
    QStringList models;
    for (general->first(); !general->eof(); general->next())
        if (!general->fieldByName(QStringLiteral("SHM_OZEL_GRUP_02")).isNull())
            models.append(general->fieldByName(QStringLiteral("SHM_OZEL_GRUP_02")).asString());
    general->close();

    QProgressDialog progress(this);
    progress.setWindowTitle(brand + u8(" Modelleri listeleniyor."));
    progress.setLabelText(u8("Araç modelleri listeleniyor..."));
    progress.setCancelButton(nullptr);
    progress.setRange(0, int(models.size()));
    progress.setValue(0);
    progress.setMinimumDuration(0);
    progress.show();
    m_model->addItem(QString());
    for (const QString& model : models) {
        m_model->addItem(model);
        progress.setValue(progress.value() + 1);
        QCoreApplication::processEvents();
    }
    progress.hide();
}

void TSearchForm::textSearch()
{
    const QString text = m_searchBox->text();
    if (!text.contains(u' ')) {
        StoredProc* proc = DM->TESTARA;
        proc->close();
        proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerId());
        proc->setParam(QStringLiteral("@SFIELD"), text);
        bindResults(DM->TestAraDs);
        proc->open();
    } else {
        const QStringList words = SearchQuery::wordParams(text); // refuses more than ten words
        StoredProc* proc = DM->cumleayir;
        proc->close();
        for (int i = 0; i < words.size(); ++i)
            proc->setParam(QStringLiteral("@SFIELD%1").arg(i + 1), words[i]);
        proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerId());
        bindResults(DM->CumleAyirDs);
        proc->open();
    }
    applyColumnLook();
}

void TSearchForm::detailedSearch()
{
    SearchQuery::Criteria c;
    if (m_brand->currentIndex() > 0)
        c.brand = m_brand->currentText();
    if (m_model->currentIndex() > 0)
        c.model = m_model->currentText();
    c.oem = m_criteria[0]->text();
    c.second = m_criteria[1]->text();
    c.maker = m_criteria[2]->text();
    c.code = m_criteria[3]->text();
    c.name = m_criteria[4]->text();
    const QStringList params = SearchQuery::categoryParams(c);

    StoredProc* proc = DM->categorysearch;
    proc->close();
    proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerId());
    for (int i = 0; i < params.size(); ++i)
        proc->setParam(QStringLiteral("@SFIELD%1").arg(i + 1), params[i]);
    proc->open();
    bindResults(DM->CategorySearchDS);
}

void TSearchForm::clearScreen()
{
    if (DataSet* ds = shownDataSet(); ds && ds->isOpen())
        ds->close();
    m_brand->setCurrentIndex(0);
    if (m_brand->count() == 0)
        m_model->clear();
    m_model->setCurrentIndex(0);
    m_searchBox->clear();
    for (UpperCaseEdit* box : m_criteria)
        box->clear();
}

void TSearchForm::showBasket()
{
    // The panel lists the data module's basket; it is read here only when nobody has read it yet.
    if (DM && !DM->BasketGet->isOpen())
        ErrorBox::guarded(
            [] { BasketStore::ReloadBasket(BasketStore::listingTextA(), QStringLiteral("OZELGRUP1")); });
    m_dock->setVisible(true);
    if (!m_placedBasket && m_dock->isFloating()) {
        m_placedBasket = true;
        m_dock->setGeometry(187, 857, 1065, 173);
    }
    m_dock->raise();
}

QVariant TSearchForm::focusedValue(const QString& field) const
{
    DataSet* ds = shownDataSet();
    if (!ds || !ds->isOpen() || ds->recordCount() == 0)
        return QVariant();
    const int row = m_grid->currentDataRow();
    const int col = ds->fieldIndex(field);
    if (row < 0 || col < 0)
        return QVariant();
    return ds->value(row, col);
}

void TSearchForm::openProduct()
{
    DataSet* ds = shownDataSet();
    if (!ds || !ds->isOpen() || ds->recordCount() == 0 || m_grid->currentDataRow() < 0)
        return;
    WindowRegistry::open(WindowRegistry::Window::Product, QStringLiteral("SEARCH"));
}

void TSearchForm::openPicture()
{
    if (focusedValue(QStringLiteral("PROGRAM_ADI")).isNull())
        return;
    WindowRegistry::open(WindowRegistry::Window::Picture);
}

void TSearchForm::openHistory()
{
    if (focusedValue(QStringLiteral("ID")).isNull())
        return;
    WindowRegistry::open(WindowRegistry::Window::History, QStringLiteral("SEARCH"));
}

void TSearchForm::updateContextMenu()
{
    m_pictureAction->setEnabled(!focusedValue(QStringLiteral("PROGRAM_ADI")).isNull());
}

void TSearchForm::setBasketCaption(const QString& caption)
{
    m_basketButton->setText(caption);
}

void TSearchForm::changeBasketQuantity()
{
    DataSet* basket = DM->BasketGet;
    if (!basket->isOpen() || basket->recordCount() == 0 || basket->recNo() < 0)
        return;
    QVariant quantity;
    for (;;) {
        const std::optional<QString> answer
            = Dialogs::input(u8("Sipariş Miktarı"), u8("Lütfen sipariş miktarını belirleyiniz"), QStringLiteral("1"));
        if (!answer)
            return; // cancelled: the line stays as it is
        try {
            BasketStore::quantityValue(*answer);
            quantity = *answer;
            break;
        } catch (const std::exception&) {
            Dialogs::message(u8("Lütfen Miktar Alanına Sayısal Değer Yazınız"));
        }
    }
    BasketStore::changeQuantity(AppState::dealerId(), basket->fieldByName(QStringLiteral("STOKID")).value(),
        basket->fieldByName(QStringLiteral("FIYAT")).value(), quantity);
    Dialogs::message(u8("Sepet Güncellendi."));
    BasketStore::ReloadBasket(BasketStore::listingTextA(), QStringLiteral("OZELGRUP1"));
}

void TSearchForm::deleteBasketLine()
{
    DataSet* basket = DM->BasketGet;
    if (!basket->isOpen() || basket->recordCount() == 0 || basket->recNo() < 0)
        return;
    if (!Dialogs::question(
            u8("Bu ürünü sepetinizden silmek istediğinizden emin misiniz?"), u8("Onay"), Dialogs::Icon::Warning))
        return;
    BasketStore::deleteLine(basket->fieldByName(QStringLiteral("ID")).value());
    BasketStore::ReloadBasket(BasketStore::listingTextA(), QStringLiteral("OZELGRUP1"));
    if (B2BMain)
        B2BMain->startBasketCounter();
}

void TSearchForm::startAdvertWorker()
{
    if (!m_adverts->isWorkerRunning() && !m_adverts->timer()->isActive())
        m_adverts->startWorker();
}

void TSearchForm::showAdvertPicture()
{
    m_picture->setPictureData(m_adverts->picture());
}

void TSearchForm::advertClick()
{
    if (!m_adverts->hasPicture())
        return;
    StoredProc* proc = DM->reklamurun;
    proc->close();
    proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerId());
    proc->setParam(QStringLiteral("@SFIELD"), m_adverts->currentStokId().toInt());
    proc->open();
    if (proc->recordCount() == 0)
        return;
    if (B2BMain)
        B2BMain->resmid = m_adverts->currentId().toInt();
    WindowRegistry::open(WindowRegistry::Window::Product, QStringLiteral("REKLAM"));
}
