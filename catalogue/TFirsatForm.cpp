/*
 * Builds and runs the campaign window: one column table drives a DataGrid bound to the data
 * module's FirsatDs, rows are coloured from their MIKTAR value, and a context menu and the row
 * button hand the current row to other windows under the source tag "FIRSAT". The grid is built
 * once, in the constructor. FormShow restores the captions, has CampaignProducts::load fill
 * DM->FirsatUrunleri and fits the columns. Each row handler first checks hasRow, so a closed or
 * empty dataset opens nothing.
 */
#include "catalogue/TFirsatForm.h"

#include "app/WindowRegistry.h"
#include "catalogue/CampaignProducts.h"
#include "catalogue/SearchColumns.h"
#include "catalogue/SearchImages.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "toolkit/ErrorBox.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <iterator>

TFirsatForm* FirsatForm = nullptr;

namespace {

struct Definition {
    const char* field; // empty for the button column
    const char* caption;
    GridColumn::Kind kind;
    int width;
    bool shown; // the hidden columns are not offered in the column chooser either
};

const Definition kColumns[] = {
    {"KOD", "Ürün Kodu", GridColumn::Kind::Text, 150, true},
    {"ADI", "Ürün Adı", GridColumn::Kind::Text, 320, true},
    {"OZELALAN1", "Oem No", GridColumn::Kind::Text, 120, true},
    {"OZELALAN6", "", GridColumn::Kind::Text, 120, false},
    {"FIYATI", "", GridColumn::Kind::Number, 100, false},
    {"SEMBOL", "", GridColumn::Kind::Text, 50, false},
    {"DOVIZLITL", "Liste Fiyatı (KDV Dahil)", GridColumn::Kind::Number, 170, true},
    {"MIKTAR", "Stok Durumu", GridColumn::Kind::Text, 100, true},
    {"MARKA", "Marka", GridColumn::Kind::Text, 130, true},
    {"BIRIM", "Birim", GridColumn::Kind::Text, 70, true},
    {"RESIMDURUM", "Resim", GridColumn::Kind::Image, 60, true},
    {"", "Sepete Ekle", GridColumn::Kind::Button, 112, true},
    {"ID", "", GridColumn::Kind::Number, 60, false},
};
// The Column enum values index both this table and the grid's columns, so the table must follow
// the enum's order.
static_assert(std::size(kColumns) == TFirsatForm::ColumnCount, "one definition per column");

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TFirsatForm::TFirsatForm(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("FirsatForm"));
    setWindowTitle(QStringLiteral("Kampanya")); // its toolbar button's; names its exports
    setWindowFlags(Qt::FramelessWindowHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    m_group = new QGroupBox(QStringLiteral("Fırsat Ürünleri"));
    auto* groupLayout = new QVBoxLayout(m_group);
    m_grid = new DataGrid;
    groupLayout->addWidget(m_grid);
    outer->addWidget(m_group);
    buildGrid();
}

void TFirsatForm::buildGrid()
{
    for (const Definition& d : kColumns) {
        GridColumn& c = m_grid->addColumn(text(d.field), text(d.caption), d.kind);
        c.width = d.width;
        c.visible = d.shown;
        c.offeredInChooser = d.shown;
    }
    // Price is the only column given a display pattern here; CampaignProducts supplies it.
    m_grid->column(Price).displayPattern = CampaignProducts::pricePattern();
    SearchColumns::setPictureMarks(m_grid->column(Picture));
    m_grid->column(AddToBasket).buttonText = QStringLiteral("Sepete Ekle");
    m_grid->column(AddToBasket).buttonIcon = SearchImages::menuBasket();
    m_grid->columnsChanged();

    // A new font rather than the view's: the platform's font names its regular face, which bold would not change.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(m_grid->view()->font().pointSizeF());
    font.setBold(true);
    m_grid->view()->setFont(font);
    m_grid->setEmptyText(QStringLiteral("Arama Sonuçları"));
    m_grid->setFooterVisible(true);
    m_grid->setFilterButtonsVisible(true);
    m_grid->setColumnsFillWidth(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setDeletingAllowed(false);
    // Without a data module the grid stays unbound and dataSet() returns null, which is why hasRow
    // and the row colouring test for it.
    if (DM)
        m_grid->setDataSource(DM->FirsatDs);
    // The MIKTAR column is looked up by name on every call, so the colouring follows whichever
    // dataset is bound; when that column is missing, the callback returns nullopt.
    m_grid->setRowColors([this](int dataRow) -> std::optional<GridModel::RowColors> {
        const DataSet* ds = m_grid->dataSet();
        const int stock = ds ? ds->fieldIndex(QStringLiteral("MIKTAR")) : -1;
        if (stock < 0)
            return std::nullopt;
        return CampaignProducts::rowColors(ds->value(dataRow, stock));
    });

    m_menu = new QMenu(this);
    // The 48-pixel icon size matches the SearchImages menu icons added below.
    m_menu->setStyleSheet(QStringLiteral(
        "QMenu { icon-size: 48px; } QMenu::icon { padding-left: 4px; } QMenu::item { padding: 6px 24px 6px 8px; }"));
    m_pictureAction = m_menu->addAction(SearchImages::menuPicture(), QStringLiteral("Ürün Görseli"));
    m_historyAction = m_menu->addAction(SearchImages::menuHistory(), QStringLiteral("Stok Analizi"));
    m_grid->setContextMenu(m_menu);

    ErrorBox::connect(m_pictureAction, &QAction::triggered, this, &TFirsatForm::UrunGorseli1Click);
    ErrorBox::connect(m_historyAction, &QAction::triggered, this, &TFirsatForm::StokAnalizi1Click);
    ErrorBox::connect(m_grid, &DataGrid::cellDoubleClicked, this, &TFirsatForm::cxGrid1DBTableView1DblClick);
    // Only the AddToBasket column's button acts, and it does what a double-click does: it opens
    // the product window for the row.
    ErrorBox::connect(m_grid, &DataGrid::buttonClicked, this, [this](int column, int) {
        if (column == AddToBasket)
            cxGrid1DBTableView1DblClick();
    });
}

void TFirsatForm::FormShow()
{
    setCaptions();
    // The captions are restored before the load and the columns are fitted after it, so the widths
    // follow the rows just loaded.
    CampaignProducts::load(DM->FirsatUrunleri);
    m_grid->fitColumnsToContents();
}

void TFirsatForm::setCaptions()
{
    for (int i = 0; i < ColumnCount; ++i)
        m_grid->setColumnCaption(i, text(kColumns[i].caption));
    m_grid->columnsChanged();
}

bool TFirsatForm::hasRow() const
{
    const DataSet* ds = m_grid->dataSet();
    // A row counts only when the dataset exists, is open and is not empty, and the grid has a
    // current row.
    return ds && ds->isOpen() && ds->recordCount() > 0 && m_grid->currentDataRow() >= 0;
}

void TFirsatForm::cxGrid1DBTableView1DblClick()
{
    // The target window finds the focused row through the "FIRSAT" tag, as TGorsel::open does with
    // WindowRegistry::sourceRow.
    if (hasRow())
        WindowRegistry::open(WindowRegistry::Window::Product, QStringLiteral("FIRSAT"));
}

void TFirsatForm::UrunGorseli1Click()
{
    if (hasRow())
        WindowRegistry::open(WindowRegistry::Window::Picture, QStringLiteral("FIRSAT"));
}

void TFirsatForm::StokAnalizi1Click()
{
    if (hasRow())
        WindowRegistry::open(WindowRegistry::Window::History, QStringLiteral("FIRSAT"));
}
