#pragma once

#include "data/TDM.h"

#include <QHash>
#include <QString>
#include <QVariant>

class DataSet;

// The dealer's basket, kept in the ERP's KRV_BASKET table: every window that lists, adds, changes, deletes
// or counts basket lines goes through here, on the data module's shared datasets.
namespace BasketStore {

// The two listing texts of `BasketGet`: A shows the plain VAT part, B the VAT part after the dealer's discounts.
QString listingTextA();
QString listingTextB();

// Where a product is added from: search and advertisement rows carry the dealer's discounts, campaign rows not.
enum class Source { Search, Advertisement, Campaign };

// The price fields of the row a product is added from.
struct SourceRow {
    QVariant productId;
    QVariant DOVIZLITL;
    QVariant ISKONTO;
    QVariant ISKONTO2;
    QVariant ISKONTOLUSU;
    QVariant ORAN;
    // Reads the fields by name from the current row of a product dataset (`idField` is the product id); the
    // discount fields a dataset lacks read as NULL.
    static SourceRow fromDataSet(DataSet& row, const QString& idField = QStringLiteral("ID"));
};

// Re-opens `BasketGet` with a listing text and the dealer's group column ("OZELGRUP1" or "OZELGRUP5").
// Functions that take a data module work on the one given (a second machine's, in tests), else on `DM`.
void ReloadBasket(const QString& listingText, const QString& groupColumn, TDM& dm = *DM);
// ReloadBasket's listing set up on BasketGet without opening it, to be opened with other reads.
void selectBasket(const QString& listingText, const QString& groupColumn, TDM& dm = *DM);
// The basket window's listing: text B with the dealer's group 5.
void reloadBasketWindow(TDM& dm = *DM);

// Adds q of a product, or raises the quantity of the dealer's line of it after the dealer agrees.
// Returns false when nothing was written: the dealer declined, or the product has no lira price (its
// currency has no rate), which the dealer is told.
bool AddToBasket(const SourceRow& row, Source source, const QVariant& quantity);

// The single add's rule for a product already in the basket: ask the dealer, raise without asking (the caller
// asked once for many lines), or leave the line as it is.
enum class InBasket { Ask, Raise, Keep };
enum class AddOutcome { Added, Raised, Kept, NoPrice };
// The quantities of the dealer's basket lines by product id, read once for a run of adds.
using BasketQuantities = QHash<qint64, double>;
BasketQuantities basketQuantities();
// Writes q of a product as AddToBasket does, without telling or listing anything: a product without a lira
// price is NoPrice, a product in the basket follows `inBasket`. With `known`, the basket is read from there
// (and kept up to date) instead of from the database, and the write is kept for sendAdds(): a run of adds goes to
// the server as batches of calls, in their order.
AddOutcome addProduct(const SourceRow& row, Source source, double quantity, InBasket inBasket,
                      BasketQuantities* known = nullptr);
// Sends the writes addProduct() kept, all of them or none (in one request with its own transaction when they
// fit), and lists the basket window's listing in the same request.
void sendAdds();
// Forgets writes kept by a run of adds that ended before sending them.
void dropAdds();

// The search window's quantity change: new quantity, stored price, the line becomes unmarked.
void changeQuantity(const QVariant& cariId, const QVariant& stokId, const QVariant& fiyat, const QVariant& quantity);

// The basket window's rewrite of a line with its quantity, price and mark (recalculation, select all).
void rewriteLine(const QVariant& stokId, const QVariant& miktar, const QVariant& fiyat, const QVariant& onay,
                 TDM& dm = *DM);
// "Yeniden Hesapla": rewrites every line of `BasketGet` as it is loaded now with its own quantity, price and
// mark, then lists the basket window's listing again. "Tümünü Seç" does the same and marks every line.
void recalculate(TDM& dm = *DM);
void markAll(TDM& dm = *DM);
// The recalculation's writes alone: the listing that follows is the caller's (selectBasket), to be read with
// other reads.
void rewriteLines(TDM& dm = *DM);
// Marks or unmarks the current line of `BasketGet` in place (its amount follows) and lists the basket again.
void setMark(bool marked);

// The product of the current line of `BasketGet` (the line focused in a basket grid), null without one. The
// purchase-history window opened from the basket reads it.
QVariant currentProductId();

// Counts the dealer's lines and returns the basket button's caption, "Sepetim(n)".
QString UpdateBasketCount();

void deleteLine(const QVariant& lineId);
void deleteMarkedLines(TDM& dm = *DM);
// deleteMarkedLines()'s statement with its values, to be sent with other statements of one request.
BoundQuery markedLinesDelete(TDM& dm = *DM);

// A quantity typed or passed by a caller as a number; anything else is refused with a clear message.
double quantityValue(const QVariant& quantity);

} // namespace BasketStore
