/*
 * Builds the search results grid from one table of column definitions, whose order must match the
 * Column enumeration because the enum values are used as grid column indexes. define adds the
 * columns once, then sets up the image, summary and button columns. applyLook later resets the
 * captions, the initial visibility and the count summary from the same table. setPictureMarks is
 * shared, so the campaign window's picture column gets the same two images and size.
 */
#include "catalogue/SearchColumns.h"

#include "catalogue/SearchImages.h"
#include "grid/DataGrid.h"

#include <iterator>

namespace SearchColumns {

namespace {

struct Definition {
    const char* field; // empty for the button column
    const char* caption;
    GridColumn::Kind kind;
    int width;
    // define does not read this flag; visibility is set only in applyLook.
    bool shown;               // at first; the dealer may show the others with the column chooser
    const char* pattern = ""; // numbers' display pattern
};

// The campaign and stock status come twice: as pictures for the dealer and as text for filtering.
const Definition kColumns[] = {
    {"MIKTAR", "", GridColumn::Kind::Image, 40, true},
    {"KAMPANYADURUMU", "", GridColumn::Kind::Image, 34, true},
    {"KOD", "Ürün Kodu", GridColumn::Kind::Text, 150, true},
    {"ADI", "Ürün Adı", GridColumn::Kind::Text, 320, true},
    {"OZELALAN1", "Oem No", GridColumn::Kind::Text, 120, true},
    {"OZELALAN6", "Oem No 2", GridColumn::Kind::Text, 120, false},
    {"FIYATI", "Liste Fiyatı", GridColumn::Kind::Number, 100, true, "#,##0.00"},
    {"SEMBOL", "Döviz", GridColumn::Kind::Text, 50, true},
    {"MIKTAR", "Stok Durumu", GridColumn::Kind::Text, 90, false},
    {"MARKA", "Marka", GridColumn::Kind::Text, 130, true},
    {"BIRIM", "Birim", GridColumn::Kind::Text, 60, false},
    {"ISKONTO", "1. İskonto Oranı %", GridColumn::Kind::Number, 135, true, "#,##0.00"},
    {"ISKONTO2", "2. İskonto Oranı %", GridColumn::Kind::Number, 135, true, "#,##0.00"},
    {"ISKONTOLUSU", "Net Fiyat (KDV Dahil)", GridColumn::Kind::Number, 150, false, "#,##0.00 TL"},
    {"RESIMDURUM", "Resim", GridColumn::Kind::Image, 54, true},
    {"", "Sepete Ekle", GridColumn::Kind::Button, 112, true},
    {"KAMPANYADURUMU", "", GridColumn::Kind::Text, 80, false},
};
// applyLook indexes this table by enum value and define names grid columns by it, so a new column
// needs an entry at its enum position and a matching enumerator.
static_assert(std::size(kColumns) == Count, "one definition per column");

// The captions hold Turkish letters, so the table's strings are read as UTF-8.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

void setPictureMarks(GridColumn& column)
{
    column.images.insert(QStringLiteral("RESİM VAR"), SearchImages::pictureMark(true));
    column.images.insert(QStringLiteral("RESİM YOK"), SearchImages::pictureMark(false));
    column.imageSize = QSize(16, 16);
}

void define(DataGrid& grid)
{
    for (const Definition& d : kColumns) {
        GridColumn& c = grid.addColumn(text(d.field), text(d.caption), d.kind);
        c.width = d.width;
        c.displayPattern = text(d.pattern);
    }
    // StockImage is bound to MIKTAR and maps each of the four status texts to its picture; its
    // caption is empty, so textCaption carries the name "Stok Durumu".
    GridColumn& stock = grid.column(StockImage);
    for (const QString& status :
         {QStringLiteral("TEDARİK"), QStringLiteral("SINIRLI"), QStringLiteral("VAR"), QStringLiteral("YOK")})
        stock.images.insert(status, SearchImages::stockStatus(status));
    stock.imageSize = QSize(32, 32);
    stock.textCaption = QStringLiteral("Stok Durumu");
    stock.alignment = Qt::AlignCenter;
    GridColumn& campaign = grid.column(CampaignImage);
    // Only the value "KAMPANYALI" gets an image; any other KAMPANYADURUMU value has no entry in
    // the map.
    campaign.images.insert(QStringLiteral("KAMPANYALI"), SearchImages::campaign());
    campaign.imageSize = QSize(24, 24);
    campaign.alignment = Qt::AlignCenter;
    setPictureMarks(grid.column(Picture));
    grid.column(Code).summary = GridColumn::Summary::Count;
    grid.column(AddToBasket).buttonText = QStringLiteral("Sepete Ekle");
    grid.column(AddToBasket).buttonIcon = SearchImages::menuBasket();
    grid.column(CampaignText).offeredInChooser = false;
    grid.columnsChanged();
}

void applyLook(DataGrid& grid)
{
    for (int i = 0; i < Count; ++i) {
        grid.setColumnCaption(i, text(kColumns[i].caption));
        grid.setColumnVisible(i, kColumns[i].shown);
    }
    grid.column(Code).summary = GridColumn::Summary::Count;
    grid.columnsChanged();
}

} // namespace SearchColumns
