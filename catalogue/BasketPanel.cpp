/*
 * A dockable panel that lists the data module's basket in a grid and lets the dealer change a
 * line's quantity or delete a line, either from the line's buttons or from the context menu. Both
 * actions read the current record of `DM->BasketGet`, send the change through `BasketStore`, and
 * then read the basket again with `reloadBasket`. `reveal` reads the basket only when it is not
 * open yet.
 */
#include "catalogue/BasketPanel.h"

#include "app/AppState.h"
#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"

#include <QMenu>

namespace {

// The basket grid's columns, in order.
enum Column { Code, Name, Quantity, Price, Amount, Time, ChangeButton, DeleteButton };

// Whether the basket has a focused line to act on.
bool hasLine(DataSet* basket)
{
    // The dataset must be open and hold records, and `recNo() >= 0` also rules out the case where
    // no record is current.
    return basket->isOpen() && basket->recordCount() > 0 && basket->recNo() >= 0;
}

// Every path that reads the basket goes through here with the same listing text and "OZELGRUP1"
// argument, so the panel and later reloads list it the same way.
void reloadBasket()
{
    BasketStore::ReloadBasket(BasketStore::listingTextA(), QStringLiteral("OZELGRUP1"));
}

} // namespace

BasketPanel::BasketPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("Sepetim"), parent)
{
    setObjectName(QStringLiteral("basketPanel"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_grid = new DataGrid;
    struct Definition {
        const char* field;
        const char* caption;
        GridColumn::Kind kind;
    };
    // The order must match the `Column` enum: the settings below look columns up by enum value
    // (`Price`, `Amount`, ...). The two button columns have no field.
    const Definition columns[] = {
        {"KODU", "Ürün Kodu", GridColumn::Kind::Text},     {"STOKADI", "Ürün Adı", GridColumn::Kind::Text},
        {"MIKTAR", "Miktar", GridColumn::Kind::Number},    {"FIYAT", "Fiyat", GridColumn::Kind::Number},
        {"TUTAR", "Tutar", GridColumn::Kind::Number},      {"SAAT", "Tarih-Saat", GridColumn::Kind::Date},
        {"", "Miktar Değiştir", GridColumn::Kind::Button}, {"", "Sil", GridColumn::Kind::Button},
    };
    for (const Definition& c : columns)
        m_grid->addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.caption), c.kind);
    m_grid->column(Price).displayPattern = QStringLiteral("#,##0.00");
    m_grid->column(Amount).displayPattern = QStringLiteral("#,##0.00");
    // The footer shows the sum of `Amount` over the listed lines.
    m_grid->column(Amount).summary = GridColumn::Summary::Sum;
    m_grid->column(Amount).summaryPattern = QStringLiteral("#.00 TL");
    m_grid->column(Time).dateFormat = QStringLiteral("dd.MM.yyyy HH:mm");
    m_grid->column(ChangeButton).buttonText = QStringLiteral("Miktar Değiştir");
    m_grid->column(DeleteButton).buttonText = QStringLiteral("Sil");
    m_grid->columnsChanged();
    m_grid->setColumnsFillWidth(true);
    m_grid->setFooterVisible(true);
    m_grid->setDeletingAllowed(false);
    // When there is no data module, the grid is built without a data source.
    if (DM)
        m_grid->setDataSource(DM->BasketGetDs);
    setWidget(m_grid);

    m_menu = new QMenu(this);
    QAction* del = m_menu->addAction(QStringLiteral("Sil"));
    QAction* change = m_menu->addAction(QStringLiteral("Miktar Değiştir"));
    m_grid->setContextMenu(m_menu);
    ErrorBox::connect(del, &QAction::triggered, this, &BasketPanel::deleteLine);
    ErrorBox::connect(change, &QAction::triggered, this, &BasketPanel::changeQuantity);
    // The clicked row is dropped, because both actions work on the dataset's current record.
    ErrorBox::connect(m_grid, &DataGrid::buttonClicked, this, [this](int column, int) { lineButtonClicked(column); });
}

void BasketPanel::lineButtonClicked(int column)
{
    // Clicks on any other column are ignored.
    if (column == ChangeButton)
        changeQuantity();
    else if (column == DeleteButton)
        deleteLine();
}

void BasketPanel::reveal()
{
    // The panel lists the data module's basket; it is read here only when nobody has read it yet. A failed
    // read is shown and the panel opens all the same.
    if (DM && !DM->BasketGet->isOpen())
        ErrorBox::guarded(reloadBasket);
    setVisible(true);
    // `m_placed` makes sure the fixed geometry is set only once, on the first reveal that finds
    // the panel floating.
    if (!m_placed && isFloating()) {
        m_placed = true;
        setGeometry(187, 857, 1065, 173);
    }
    raise();
}

void BasketPanel::changeQuantity()
{
    DataSet* basket = DM->BasketGet;
    if (!hasLine(basket))
        return;
    QVariant quantity;
    // The dialog repeats until the dealer either cancels or enters text that `quantityValue`
    // accepts. For example, "abc" throws, shows the message and asks again; "3" ends the loop.
    for (;;) {
        const std::optional<QString> answer =
            Dialogs::input(QStringLiteral("Sipariş Miktarı"), QStringLiteral("Lütfen sipariş miktarını belirleyiniz"),
                           QStringLiteral("1"));
        if (!answer)
            return; // cancelled: the line stays as it is
        try {
            // This call only validates: its result is discarded, and the text the dealer typed is
            // what gets sent as the quantity.
            BasketStore::quantityValue(*answer);
            quantity = *answer;
            break;
        } catch (const std::exception&) {
            Dialogs::message(QStringLiteral("Lütfen Miktar Alanına Sayısal Değer Yazınız"));
        }
    }
    // The line is identified to the store by dealer, product (`STOKID`) and price (`FIYAT`), and
    // it gets the new quantity.
    BasketStore::changeQuantity(AppState::dealerId(), basket->fieldByName(QStringLiteral("STOKID")).value(),
                                basket->fieldByName(QStringLiteral("FIYAT")).value(), quantity);
    Dialogs::message(QStringLiteral("Sepet Güncellendi."));
    reloadBasket();
}

void BasketPanel::deleteLine()
{
    DataSet* basket = DM->BasketGet;
    if (!hasLine(basket))
        return;
    if (!Dialogs::question(QStringLiteral("Bu ürünü sepetinizden silmek istediğinizden emin misiniz?"),
                           QStringLiteral("Onay"), Dialogs::Icon::Warning))
        return;
    // Deletion goes by the line's own `ID`, then the basket is listed again.
    BasketStore::deleteLine(basket->fieldByName(QStringLiteral("ID")).value());
    reloadBasket();
    if (B2BMain)
        B2BMain->startBasketCounter();
}
