/*
 * Builds the product search window and runs its searches through stored procedures held by DM. The
 * constructor lays out a criteria panel, a one-box search, an advert picture strip, the results
 * grid with a status legend and price-list exports, and a floating basket dock, then connects
 * every control. Each search closes its procedure, sets the dealer and search parameters and the
 * display formats, binds the grid to the matching data source and opens the procedure.
 * m_searchDescription records what was searched for the price-list export. Row actions read the
 * current row through focusedValue and open their windows with the "SEARCH" source tag.
 */
#include "catalogue/TSearchForm.h"

#include "app/AppState.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "basket/BasketPanel.h"
#include "catalogue/AdvertPictures.h"
#include "catalogue/CriteriaPanel.h"
#include "catalogue/PriceList.h"
#include "catalogue/SearchColumns.h"
#include "catalogue/SearchImages.h"
#include "catalogue/SearchQuery.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "platform/Failure.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/PictureShow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Starts null; this is the pointer named to GlobalWindow in the class declaration as the window's
// global instance.
TSearchForm* SearchForm = nullptr;

// All child widgets and connections come from buildLayout, so every accessor that reads an m_
// member returns null until the constructor has finished.
TSearchForm::TSearchForm(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Ürün Arama")); // its toolbar button's; names its exports
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    buildLayout();
}

// Each criteria accessor hands back the CriteriaPanel's own widget, so the panel must already
// exist, which it does once buildLayout has run.
QComboBox* TSearchForm::brandList() const
{
    return m_criteria->brandList();
}
QComboBox* TSearchForm::modelList() const
{
    return m_criteria->modelList();
}
QLineEdit* TSearchForm::oemBox() const
{
    return m_criteria->oemBox();
}
QLineEdit* TSearchForm::secondCodeBox() const
{
    return m_criteria->secondCodeBox();
}
QLineEdit* TSearchForm::makerCodeBox() const
{
    return m_criteria->makerCodeBox();
}
QLineEdit* TSearchForm::productCodeBox() const
{
    return m_criteria->productCodeBox();
}
QLineEdit* TSearchForm::productNameBox() const
{
    return m_criteria->productNameBox();
}
// The basket accessors reach into the BasketPanel docked in m_host.
DataGrid* TSearchForm::basketGrid() const
{
    return m_basket->grid();
}
QMenu* TSearchForm::basketMenu() const
{
    return m_basket->menu();
}

void TSearchForm::buildLayout()
{
    // DM may be absent, and then the criteria panel and the advert pictures are built with a null
    // connection.
    Connection* connection = DM ? DM->VelmData : nullptr;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The inner QMainWindow, turned into a plain child by Qt::Widget, is only there so the basket
    // panel can be docked inside this window.
    m_host = new QMainWindow(this);
    m_host->setWindowFlags(Qt::Widget);
    m_host->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    outer->addWidget(m_host);

    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(4, 4, 4, 4);
    // Top panel and results share this splitter; the stretch factors set after both are added give
    // all spare height to the results.
    auto* splitter = new QSplitter(Qt::Vertical);
    centralLayout->addWidget(splitter);
    m_host->setCentralWidget(central);

    // Top panel: criteria and the one-box search on the left, the advertising picture on the right.
    auto* top = new QWidget;
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);

    auto* criteria = new QGroupBox(QStringLiteral("Arama Kriterleri"));
    auto* criteriaLayout = new QVBoxLayout(criteria);
    m_criteria = new CriteriaPanel(connection);
    criteriaLayout->addWidget(m_criteria);

    auto* quick = new QGroupBox(QStringLiteral("Ürün Ara"));
    auto* quickLayout = new QHBoxLayout(quick);
    m_searchBox = new UpperCaseEdit(UpperCaseEdit::Mode::Typed);
    QFont boxFont(QStringLiteral("Tahoma"));
    boxFont.setBold(true);
    boxFont.setPixelSize(21);
    m_searchBox->setFont(boxFont);
    // The skin styles every box's font: the search box states its own in its style sheet, which wins.
    m_searchBox->setStyleSheet(QStringLiteral("font-family: Tahoma; font-weight: bold; font-size: 21px;"));
    m_searchBox->setMinimumWidth(160);
    quickLayout->addWidget(m_searchBox, 1);
    auto* searchButton = new QPushButton(QStringLiteral("Arama"));
    searchButton->setObjectName(QStringLiteral("textSearchButton"));
    auto* detailsButton = new QPushButton(QStringLiteral("Ürün  Detayları"));
    detailsButton->setObjectName(QStringLiteral("detailsButton"));
    auto* clearButton = new QPushButton(QStringLiteral("Ekranı  Temizle"));
    clearButton->setObjectName(QStringLiteral("clearButton"));
    m_basketButton = new QPushButton(QStringLiteral("Sepetim"));
    m_basketButton->setObjectName(QStringLiteral("basketButton"));
    // The four buttons sit right of the search box, which takes the layout's stretch of 1, and
    // they share a minimum height of 32.
    for (QPushButton* b : {searchButton, detailsButton, clearButton, m_basketButton}) {
        b->setMinimumHeight(32);
        quickLayout->addWidget(b);
    }
    criteriaLayout->addWidget(quick);
    // With stretch 3 here and 2 for the advert strip, spare width is split 3:2 between criteria
    // and picture.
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
    for (QToolButton* b : {prevButton, nextButton}) {
        b->setAutoRaise(true);
        // A fixed width and expanding height make the arrows as tall as the picture between them.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    m_picture = new PictureShow;
    m_picture->setMinimumSize(160, 120);
    advertLayout->addWidget(prevButton);
    advertLayout->addWidget(m_picture, 1);
    advertLayout->addWidget(nextButton);
    topLayout->addWidget(advert, 2);
    splitter->addWidget(top);

    // "Hassas Arama": the results and the legend of the status images.
    auto* results = new QGroupBox(QStringLiteral("Hassas Arama"));
    auto* resultsLayout = new QVBoxLayout(results);
    m_grid = new DataGrid;
    resultsLayout->addWidget(m_grid, 1);
    // Under the footer's row count: said when the result may have been cut at the procedures' cap.
    m_cutNotice = new QLabel;
    m_cutNotice->setObjectName(QStringLiteral("cutNotice"));
    m_cutNotice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_cutNotice->setStyleSheet(QStringLiteral("QLabel { color: #B00000; font-weight: bold; }"));
    m_cutNotice->setWordWrap(true);
    // It stays hidden until updateCutNotice gets a non-empty text from SearchQuery.
    m_cutNotice->hide();
    resultsLayout->addWidget(m_cutNotice);
    auto* legend = new QWidget;
    legend->setObjectName(QStringLiteral("legend"));
    auto* legendLayout = new QHBoxLayout(legend);
    legendLayout->setContentsMargins(4, 0, 4, 0);
    // Each legend entry pairs a caption with the icon SearchImages gives for that status key, and
    // the campaign entry has its own icon.
    const std::pair<QString, QIcon> legendItems[] = {
        {QStringLiteral("Ürün Var"), SearchImages::stockStatus(QStringLiteral("VAR"))},
        {QStringLiteral("Ürün Yok"), SearchImages::stockStatus(QStringLiteral("YOK"))},
        {QStringLiteral("Sınırlı Sayıda"), SearchImages::stockStatus(QStringLiteral("SINIRLI"))},
        {QStringLiteral("Kapmanyalı"), SearchImages::campaign()},
        {QStringLiteral("Sipariş Üzerine"), SearchImages::stockStatus(QStringLiteral("TEDARİK"))},
    };
    for (const auto& [text, icon] : legendItems) {
        auto* box = new QCheckBox(text);
        box->setIcon(icon);
        box->setIconSize(QSize(20, 20));
        // Checked and unfocusable, each box shows its icon as a fixed mark.
        box->setChecked(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAttribute(Qt::WA_TransparentForMouseEvents); // a legend, not a choice
        legendLayout->addWidget(box);
    }
    legendLayout->addStretch(1);
    // The results with the dealer's net prices, to a workbook a workshop program can import.
    m_priceListButton = new QPushButton(QStringLiteral("Fiyat Listesi"));
    m_priceListButton->setObjectName(QStringLiteral("priceListButton"));
    m_priceListButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    legendLayout->addWidget(m_priceListButton);
    // Beyond the results (which the search cuts at 1,000): the current product's whole brand, or everything.
    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("priceListMoreButton"));
    more->setArrowType(Qt::DownArrow);
    more->setToolTip(QStringLiteral("Marka veya tüm ürünler için fiyat listesi"));
    more->setPopupMode(QToolButton::InstantPopup);
    // The menu is parented to its tool button, and InstantPopup opens it on any click of the
    // arrow.
    m_priceListMenu = new QMenu(more);
    m_brandPriceListAction = m_priceListMenu->addAction(QStringLiteral("Markanın Fiyat Listesi"));
    m_cataloguePriceListAction = m_priceListMenu->addAction(QStringLiteral("Tüm Ürünlerin Fiyat Listesi"));
    more->setMenu(m_priceListMenu);
    legendLayout->addWidget(more);
    resultsLayout->addWidget(legend);
    splitter->addWidget(results);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    // The grid is configured after it has been created in the results box and before its signals
    // are connected in buildGrid.
    buildGrid();

    // Docked at the bottom first, then floated and hidden; showBasket brings it back through
    // reveal, and FormShow hides it again.
    m_basket = new BasketPanel(m_host);
    m_host->addDockWidget(Qt::BottomDockWidgetArea, m_basket);
    m_basket->setFloating(true);
    m_basket->hide();

    m_adverts = new AdvertPictures(connection, this);
    // A plain connect: each pictureChanged redraws m_picture from AdvertPictures' current picture.
    connect(m_adverts, &AdvertPictures::pictureChanged, this, &TSearchForm::showAdvertPicture);

    // Enter in the search box and the quick "Arama" button both run textSearch. The criteria
    // panel's own search button runs detailedSearch instead.
    ErrorBox::connect(m_searchBox, &UpperCaseEdit::enterPressed, this, &TSearchForm::textSearch);
    ErrorBox::connect(searchButton, &QPushButton::clicked, this, &TSearchForm::textSearch);
    ErrorBox::connect(m_criteria->searchButton(), &QPushButton::clicked, this, &TSearchForm::detailedSearch);
    ErrorBox::connect(detailsButton, &QPushButton::clicked, this, &TSearchForm::openProduct);
    ErrorBox::connect(clearButton, &QPushButton::clicked, this, &TSearchForm::clearScreen);
    ErrorBox::connect(m_basketButton, &QPushButton::clicked, this, &TSearchForm::showBasket);
    ErrorBox::connect(m_priceListButton, &QPushButton::clicked, this, &TSearchForm::exportPriceList);
    ErrorBox::connect(m_priceListMenu, &QMenu::aboutToShow, this, &TSearchForm::updatePriceListMenu);
    ErrorBox::connect(m_brandPriceListAction, &QAction::triggered, this, &TSearchForm::exportBrandPriceList);
    ErrorBox::connect(m_cataloguePriceListAction, &QAction::triggered, this, &TSearchForm::exportCatalogue);
    // Previous and next go straight to AdvertPictures, and the new picture comes back through
    // pictureChanged.
    ErrorBox::connect(prevButton, &QToolButton::clicked, m_adverts, &AdvertPictures::previous);
    ErrorBox::connect(nextButton, &QToolButton::clicked, m_adverts, &AdvertPictures::next);
    ErrorBox::connect(m_picture, &PictureShow::clicked, this, &TSearchForm::advertClick);
}

void TSearchForm::buildGrid()
{
    // SearchColumns defines the columns before anything else. ListPrice and AddToBasket, used by
    // listPriceHint and gridButtonClicked, are its column numbers.
    SearchColumns::define(*m_grid);
    QFont bold = m_grid->view()->font();
    bold.setBold(true);
    m_grid->view()->setFont(bold);
    m_grid->setEmptyText(QStringLiteral("Arama Sonuçları"));
    m_grid->setFooterVisible(true);
    m_grid->setFilterButtonsVisible(true);
    // The columns share the grid's width, so "Sepete Ekle" is on screen and a click on it scrolls nothing.
    m_grid->setColumnsFillWidth(true);
    // Rows grow to fit wrapped text, and incremental search jumps to rows as the user types in the
    // grid.
    m_grid->setRowsGrowWithText(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setDeletingAllowed(false);
    // The hint callback is asked for every cell, but listPriceHint returns text only for the list
    // price column.
    m_grid->setCellHint([this](int dataRow, int column) { return listPriceHint(dataRow, column); });

    m_menu = new QMenu(this);
    m_menu->setStyleSheet(
        QStringLiteral("QMenu::icon { padding-left: 4px; } QMenu::item { padding: 6px 24px 6px 8px; }"));
    m_pictureAction = m_menu->addAction(SearchImages::menuPicture(), QStringLiteral("Ürün Görseli"));
    QAction* basket = m_menu->addAction(SearchImages::menuBasket(), QStringLiteral("Sepete Ekle"));
    QAction* history = m_menu->addAction(SearchImages::menuHistory(), QStringLiteral("Stok Analizi"));
    // The 48-pixel icon size is set both as a property and in the style sheet.
    m_menu->setProperty("iconSize", QSize(48, 48));
    m_menu->setStyleSheet(m_menu->styleSheet() + QStringLiteral(" QMenu { icon-size: 48px; }"));
    m_grid->setContextMenu(m_menu);
    // Before each showing, the picture action is enabled or disabled for the current row.
    ErrorBox::connect(m_menu, &QMenu::aboutToShow, this, &TSearchForm::updateContextMenu);
    ErrorBox::connect(m_pictureAction, &QAction::triggered, this, &TSearchForm::openPicture);
    ErrorBox::connect(basket, &QAction::triggered, this, &TSearchForm::openProduct);
    ErrorBox::connect(history, &QAction::triggered, this, &TSearchForm::openHistory);
    // A double-click and the "Sepete Ekle" cell button both open the product window. The button's
    // row argument is dropped because openProduct works from the grid's current row.
    ErrorBox::connect(m_grid, &DataGrid::cellDoubleClicked, this, &TSearchForm::openProduct);
    ErrorBox::connect(m_grid, &DataGrid::buttonClicked, this, [this](int column, int) { gridButtonClicked(column); });
}

QString TSearchForm::listPriceHint(int dataRow, int column) const
{
    DataSet* ds = shownDataSet();
    if (column != SearchColumns::ListPrice || !ds)
        return QString();
    const int net = ds->fieldIndex(QStringLiteral("ISKONTOLUSU"));
    if (net < 0)
        return QString();
    const QVariant v = ds->value(dataRow, net);
    return QStringLiteral("Kdv Dahil Net Fiyat : ")
           + (v.isNull() ? QString() : NumberFormat::formatFloat(QStringLiteral("#,##0.00 TL"), v.toDouble()));
}

void TSearchForm::exportPriceList()
{
    // Commits any edit in progress so the saved list matches what the grid shows; the search
    // description goes with it.
    m_grid->commitEdit();
    PriceList::save(*m_grid, m_searchDescription);
}

void TSearchForm::updatePriceListMenu()
{
    const QString brand = focusedValue(QStringLiteral("MARKA")).toString();
    m_brandPriceListAction->setEnabled(!brand.isEmpty());
    m_brandPriceListAction->setText(brand.isEmpty() ? QStringLiteral("Markanın Fiyat Listesi")
                                                    : brand + QStringLiteral(" Markasının Fiyat Listesi"));
}

void TSearchForm::exportBrandPriceList()
{
    // Checked again here because the action can be triggered without the menu being refreshed;
    // with no brand, a Failure carrying the message is thrown.
    const QString brand = focusedValue(QStringLiteral("MARKA")).toString();
    if (brand.isEmpty())
        throw Failure(QStringLiteral("Markanın fiyat listesi için önce o markadan bir ürün seçin."));
    CataloguePriceList::save(brand);
}

void TSearchForm::exportCatalogue()
{
    // An empty brand string asks CataloguePriceList for every product instead of one brand.
    CataloguePriceList::save(QString());
}

void TSearchForm::gridButtonClicked(int column)
{
    // Only the "Sepete Ekle" column's button acts; buttons in any other column are ignored.
    if (column == SearchColumns::AddToBasket)
        openProduct();
}

DataSet* TSearchForm::shownDataSet() const
{
    return m_grid->dataSet();
}

void TSearchForm::bindResults(DataSource* source)
{
    // The data source is replaced only when it differs, but the column look is applied again every
    // time.
    if (m_grid->dataSource() != source)
        m_grid->setDataSource(source);
    SearchColumns::applyLook(*m_grid);
}

void TSearchForm::setDisplayFormats(DataSet* ds)
{
    // Set on every search, as the product window and the grid read them from the dataset.
    ds->setDisplayFormat(QStringLiteral("DOVIZLITL"), QStringLiteral("#,##0.00 TL"));
    ds->setDisplayFormat(QStringLiteral("ISKONTOLUSU"), QStringLiteral("#,##0.00 TL"));
    ds->setDisplayFormat(QStringLiteral("FIYATI"), QStringLiteral("#,##0.00"));
}

void TSearchForm::updateCutNotice()
{
    DataSet* ds = shownDataSet();
    // A missing or closed dataset counts as 0 records, and SearchQuery decides from the count
    // whether any notice text is needed.
    const QString notice = SearchQuery::cutNotice(ds && ds->isOpen() ? ds->recordCount() : 0);
    m_cutNotice->setText(notice);
    m_cutNotice->setVisible(!notice.isEmpty());
}

void TSearchForm::FormShow()
{
    // The basket button copies the main window's basket tool button caption, but only when the
    // main window and that button exist.
    if (B2BMain) {
        if (QToolButton* b = B2BMain->toolButton(TB2BMain::Tool::Basket))
            setBasketCaption(b->text());
    }
    SearchColumns::applyLook(*m_grid);
    m_basket->hide();
    // Brands are refilled on every showing, and focus goes to the search box so typing starts a
    // search.
    m_criteria->fillBrands();
    m_searchBox->setFocus();
}

void TSearchForm::textSearch()
{
    const QString text = m_searchBox->text();
    // The description is the raw typed text, recorded before the procedure runs.
    m_searchDescription = text;
    // Text without a space, empty text included, goes to TESTARA as one @SFIELD. Any space sends
    // it to cumleayir instead.
    if (!text.contains(u' ')) {
        StoredProc* proc = DM->TESTARA;
        // Each procedure is closed before its parameters change and reopened after the grid is
        // bound.
        proc->close();
        proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerId());
        proc->setParam(QStringLiteral("@SFIELD"), text);
        setDisplayFormats(proc);
        bindResults(DM->TestAraDs);
        proc->open();
    } else {
        const QStringList words = SearchQuery::wordParams(text); // refuses more than ten words
        StoredProc* proc = DM->cumleayir;
        proc->close();
        for (int i = 0; i < words.size(); ++i)
            proc->setParam(QStringLiteral("@SFIELD%1").arg(i + 1), words[i]);
        proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerId());
        setDisplayFormats(proc);
        bindResults(DM->CumleAyirDs);
        proc->open();
    }
    // The look is applied again after opening because bindResults applied it before any rows were
    // loaded.
    SearchColumns::applyLook(*m_grid);
    updateCutNotice();
}

void TSearchForm::detailedSearch()
{
    const SearchQuery::Criteria criteria = m_criteria->criteria();
    QStringList described;
    // Only filled criteria are described: a brand "X" and OEM "123" give "Araç Markası: X; OEM
    // Kodu: 123", and no criteria give an empty description.
    for (const auto& [caption, value] : {std::pair{QStringLiteral("Araç Markası"), criteria.brand},
                                         {QStringLiteral("Kullanım Alanı"), criteria.model},
                                         {QStringLiteral("OEM Kodu"), criteria.oem},
                                         {QStringLiteral("İkinci Kod"), criteria.second},
                                         {QStringLiteral("Üretici Kodu"), criteria.maker},
                                         {QStringLiteral("Ürün Kodu"), criteria.code},
                                         {QStringLiteral("Ürün Adı"), criteria.name}})
        if (!value.isEmpty())
            described << caption + QStringLiteral(": ") + value;
    m_searchDescription = described.join(QStringLiteral("; "));
    // SearchQuery turns the criteria into the positional parameters @SFIELD1 onward.
    const QStringList params = SearchQuery::categoryParams(criteria);
    StoredProc* proc = DM->categorysearch;
    proc->close();
    proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerId());
    for (int i = 0; i < params.size(); ++i)
        proc->setParam(QStringLiteral("@SFIELD%1").arg(i + 1), params[i]);
    setDisplayFormats(proc);
    // Unlike textSearch, the procedure is opened here before the grid is bound to
    // CategorySearchDS.
    proc->open();
    bindResults(DM->CategorySearchDS);
    updateCutNotice();
}

void TSearchForm::clearScreen()
{
    // Only the dataset is closed; the grid keeps its data source, so the next search rebinds
    // nothing.
    if (DataSet* ds = shownDataSet(); ds && ds->isOpen())
        ds->close();
    m_criteria->clear();
    m_searchBox->clear();
    m_searchDescription.clear();
    // The closed dataset counts as 0 records, which hides the cut notice.
    updateCutNotice();
}

void TSearchForm::showBasket()
{
    m_basket->reveal();
}

void TSearchForm::changeBasketQuantity()
{
    m_basket->changeQuantity();
}

void TSearchForm::deleteBasketLine()
{
    m_basket->deleteLine();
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
    // With no current row nothing opens; the product window finds its row through the "SEARCH"
    // source.
    if (!ds || !ds->isOpen() || ds->recordCount() == 0 || m_grid->currentDataRow() < 0)
        return;
    WindowRegistry::open(WindowRegistry::Window::Product, QStringLiteral("SEARCH"));
}

void TSearchForm::openPicture()
{
    // A row without PROGRAM_ADI has no picture to open; updateContextMenu applies the same test to
    // the menu item.
    if (focusedValue(QStringLiteral("PROGRAM_ADI")).isNull())
        return;
    WindowRegistry::open(WindowRegistry::Window::Picture, QStringLiteral("SEARCH"));
}

void TSearchForm::openHistory()
{
    // The history window needs the row's ID, and nothing opens without one.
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

void TSearchForm::startAdvertWorker()
{
    m_adverts->startWorker();
}

void TSearchForm::showAdvertPicture()
{
    m_picture->setPictureData(m_adverts->picture());
}

void TSearchForm::advertClick()
{
    // With no advert picture shown, a click does nothing.
    if (!m_adverts->hasPicture())
        return;
    StoredProc* proc = DM->reklamurun;
    proc->close();
    proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerId());
    // The advert's stock ID is passed as an integer, so an ID that does not convert becomes 0.
    proc->setParam(QStringLiteral("@SFIELD"), m_adverts->currentStokId().toInt());
    proc->open();
    // If the procedure finds no product for the advert, no window opens.
    if (proc->recordCount() == 0)
        return;
    // The picture shown here goes with the opening: the product window does not read it again.
    WindowRegistry::open(
        WindowRegistry::Window::Product,
        WindowRegistry::Opening{QStringLiteral("REKLAM"), m_adverts->currentId().toInt(), m_adverts->picture()});
}
