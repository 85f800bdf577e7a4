/*
 * Builds the basket-line grid in one of two layouts chosen by the host, binds it to the data
 * module's basket source when the data module exists, and wires the host's menu and grid buttons
 * to the line actions. Each line action first checks hasLine, reads the focused record from
 * DM->BasketGet, hands its fields to the session's BasketStore and then calls reload so the grid
 * lists the basket again. Column indexes used after the columns are added come from the header's
 * two enums, so each enum must follow the order of its Definition array.
 */
#include "basket/BasketLines.h"

#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"

#include <QMenu>
#include <QVBoxLayout>

namespace {

// One grid column as added: the bound field, its caption and its kind; the button columns have an
// empty field.
struct Definition {
    const char* field;
    const char* caption;
    GridColumn::Kind kind;
};

// A line's price and amount, and the time it was last written, look the same in both hosts.
const QString MoneyPattern = QStringLiteral("#,##0.00");
const QString TimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");

} // namespace

// Columns are added before the data source is set and the menu is built last; without the data
// module the grid stays unbound.
BasketLines::BasketLines(Host host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("basketLines"));
    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("basketGrid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    addColumns();
    if (DM)
        m_grid->setDataSource(DM->BasketGetDs);
    buildMenu();
}

// Adds the host's columns and records where its price, amount and time columns sit, so the shared
// formatting at the end hits the right columns in either layout.
void BasketLines::addColumns()
{
    using K = GridColumn::Kind;
    // Each branch sets all three before the shared formatting below reads them.
    int price = 0, amount = 0, time = 0;
    if (m_host == Host::Search) {
        // Order must match SearchColumn: Code is 0 and DeleteButton is 7, so ChangeButton is index
        // 6.
        const Definition columns[] = {
            {"KODU", "Ürün Kodu", K::Text},     {"STOKADI", "Ürün Adı", K::Text}, {"MIKTAR", "Miktar", K::Number},
            {"FIYAT", "Fiyat", K::Number},      {"TUTAR", "Tutar", K::Number},    {"SAAT", "Tarih-Saat", K::Date},
            {"", "Miktar Değiştir", K::Button}, {"", "Sil", K::Button},
        };
        for (const Definition& c : columns)
            m_grid->addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.caption), c.kind);
        price = Price;
        amount = Amount;
        time = Time;
        m_grid->column(ChangeButton).buttonText = QStringLiteral("Miktar Değiştir");
        m_grid->column(DeleteButton).buttonText = QStringLiteral("Sil");
        m_grid->column(amount).summaryPattern = QStringLiteral("#.00 TL");
    } else {
        // Order must match BasketColumn: OrderTime is 0 and Mark is 6, so OrderAmount is index 5.
        const Definition columns[] = {
            {"SAAT", "Sipariş Zamanı", K::Date}, {"KODU", "Ürün Kodu", K::Text}, {"STOKADI", "Ürün Adı", K::Text},
            {"MIKTAR", "Miktar", K::Number},     {"FIYAT", "Fiyat", K::Number},  {"TUTAR", "Tutar", K::Number},
            {"ONAY", "Onay?", K::CheckBox},
        };
        for (const Definition& c : columns)
            m_grid->addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.caption), c.kind);
        price = OrderPrice;
        amount = OrderAmount;
        time = OrderTime;
        // Name and total get the room; the footer's "Toplam Tutar : ..." stands under the amount.
        const int widths[] = {130, 110, 220, 70, 80, 130, 70};
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->column(c).width = widths[c];
        // Only the quantity and the mark are edited in place in the basket window; every other
        // column stays read-only.
        m_grid->column(OrderQuantity).editable = true;
        m_grid->column(Mark).editable = true;
        m_grid->column(amount).summaryPattern = QStringLiteral("Toplam Tutar : #.00 TL");
        m_grid->setRowHeight(50);
        m_grid->setFilterButtonsVisible(true);
        // Typing in the grid searches by product code, column 1 in this layout.
        m_grid->setIncrementalSearch(true, OrderCode);
        m_grid->setEnterMovesToNextCell(true);
    }
    // Both layouts share the money pattern, the summed amount in the footer and the time format.
    m_grid->column(price).displayPattern = MoneyPattern;
    m_grid->column(amount).displayPattern = MoneyPattern;
    m_grid->column(amount).summary = GridColumn::Summary::Sum;
    m_grid->column(time).dateFormat = TimeFormat;
    m_grid->columnsChanged();
    m_grid->setColumnsFillWidth(true);
    m_grid->setFooterVisible(true);
    // Lines leave the basket only through the confirmed delete actions, never through the grid's
    // own delete.
    m_grid->setDeletingAllowed(false);
}

// The search host gets two menu actions plus the grid's button columns; the basket host gets four
// menu actions and no buttons. Every handler is connected through ErrorBox.
void BasketLines::buildMenu()
{
    m_menu = new QMenu(this);
    m_grid->setContextMenu(m_menu);
    if (m_host == Host::Search) {
        QAction* del = m_menu->addAction(QStringLiteral("Sil"));
        QAction* change = m_menu->addAction(QStringLiteral("Miktar Değiştir"));
        ErrorBox::connect(del, &QAction::triggered, this, &BasketLines::deleteLine);
        ErrorBox::connect(change, &QAction::triggered, this, &BasketLines::changeQuantity);
        // The clicked row is ignored because every action works on the focused line.
        ErrorBox::connect(m_grid, &DataGrid::buttonClicked, this,
                          [this](int column, int) { lineButtonClicked(column); });
        return;
    }
    QAction* mark = m_menu->addAction(QStringLiteral("İşaretle"));
    QAction* unmark = m_menu->addAction(QStringLiteral("İşareti Kaldır"));
    QAction* remove = m_menu->addAction(QStringLiteral("Sil"));
    QAction* history = m_menu->addAction(QStringLiteral("Stok Analizi"));
    ErrorBox::connect(mark, &QAction::triggered, this, &BasketLines::mark);
    ErrorBox::connect(unmark, &QAction::triggered, this, &BasketLines::unmark);
    ErrorBox::connect(remove, &QAction::triggered, this, &BasketLines::removeLine);
    ErrorBox::connect(history, &QAction::triggered, this, &BasketLines::showHistory);
}

// Clicks on any column other than the two button columns do nothing.
void BasketLines::lineButtonClicked(int column)
{
    if (column == ChangeButton)
        changeQuantity();
    else if (column == DeleteButton)
        deleteLine();
}

void BasketLines::reload()
{
    if (m_host == Host::Search)
        BasketStore::session().ReloadBasket(BasketStore::Listing::Search);
    else
        BasketStore::session().reloadBasketWindow();
}

// Needs the data module, an open basket with at least one record and a non-negative current record
// number; an empty or unread basket gives false, so the actions do nothing.
bool BasketLines::hasLine() const
{
    const DataSet* basket = DM ? DM->BasketGet : nullptr;
    return basket && basket->isOpen() && basket->recordCount() > 0 && basket->recNo() >= 0;
}

void BasketLines::changeQuantity()
{
    if (!hasLine())
        return;
    DataSet* basket = DM->BasketGet;
    QVariant quantity;
    // Repeats until the answer parses as a number or the dealer cancels.
    for (;;) {
        const std::optional<QString> answer =
            Dialogs::input(QStringLiteral("Sipariş Miktarı"), QStringLiteral("Lütfen sipariş miktarını belirleyiniz"),
                           QStringLiteral("1"));
        if (!answer)
            return; // cancelled: the line stays as it is
        try {
            // Used only as a check: a throw means the text is not a number, so the message shows
            // and the question is asked again; the accepted text itself is what gets passed on.
            BasketStore::quantityValue(*answer);
            quantity = *answer;
            break;
        } catch (const std::exception&) {
            Dialogs::message(QStringLiteral("Lütfen Miktar Alanına Sayısal Değer Yazınız"));
        }
    }
    // The line is identified by the focused record's STOKID and FIYAT.
    BasketStore::session().changeQuantity(basket->fieldByName(QStringLiteral("STOKID")).value(),
                                          basket->fieldByName(QStringLiteral("FIYAT")).value(), quantity);
    Dialogs::message(QStringLiteral("Sepet Güncellendi."));
    reload();
}

void BasketLines::deleteLine()
{
    if (!hasLine())
        return;
    // The same question in both hosts; the basket window asks it as its user's confirmation.
    const bool basketWindow = m_host == Host::Basket;
    if (!Dialogs::question(QStringLiteral("Bu ürünü sepetinizden silmek istediğinizden emin misiniz?"),
                           basketWindow ? QStringLiteral("Kullanıcı Onayı") : QStringLiteral("Onay"),
                           basketWindow ? Dialogs::Icon::Question : Dialogs::Icon::Warning))
        return;
    // Deletes by the focused record's ID; the basket count is refreshed later by the main window's
    // counter, and only when the main window exists.
    BasketStore::session().deleteLine(DM->BasketGet->fieldByName(QStringLiteral("ID")).value());
    reload();
    if (B2BMain)
        B2BMain->startBasketCounter();
}

void BasketLines::removeLine()
{
    if (!hasLine())
        return;
    if (!Dialogs::question(QStringLiteral("Seçilen ürün sepetten çıkarılacaktır. Onaylıyor musunuz?"),
                           QStringLiteral("Onay"), Dialogs::Icon::Warning))
        return;
    // One local store serves both the delete and the count, so the caption below is read right
    // after the delete.
    BasketStore basketStore = BasketStore::session();
    basketStore.deleteLine(DM->BasketGet->fieldByName(QStringLiteral("ID")).value());
    // Unlike deleteLine, the main window's caption is set at once from the new count.
    const QString caption = basketStore.UpdateBasketCount();
    if (B2BMain)
        B2BMain->setBasketCaption(caption);
    reload();
}

void BasketLines::mark()
{
    // Acts through the session without a hasLine check and without listing the basket again.
    BasketStore::session().setMark(true);
}

void BasketLines::unmark()
{
    BasketStore::session().setMark(false);
}

void BasketLines::showHistory()
{
    // Opens only when there is a focused line.
    if (hasLine())
        WindowRegistry::open(WindowRegistry::Window::History, QStringLiteral("SEPET"));
}

// Works on the whole basket, so there is no hasLine check and no reload here.
void BasketLines::recalculate()
{
    BasketStore::session().recalculate();
}

void BasketLines::markAll()
{
    BasketStore::session().markAll();
}
