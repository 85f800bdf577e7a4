#pragma once

#include "data/TDM.h"

#include <QHash>
#include <QString>
#include <QVariant>

class DataSet;

// The dealer's basket, kept in the ERP's KRV_BASKET table: every window that lists, adds, changes, deletes
// or counts basket lines goes through one of these. It works on the data module it is made from (its
// connection, `BasketInsert`, `BasketGet`, `BasketCount`) for the dealer it is made for, and runs its own reads
// and deletes on datasets of its own, so nothing it does reprograms a dataset another feature uses. It is
// cheap to make: windows make one from the logged-in session when they act (`session()`), a logic class from
// the data module it was given (a second machine's, in tests).
class BasketStore
{
public:
    // What the rules need of the dealer: the id and the two customer groups the listings' discount matrix is
    // read with.
    struct Dealer {
        int id = 0;
        int group1 = 0; // Cari.OZELGRUP1: the search window's and the product window's listing
        int group5 = 0; // Cari.OZELGRUP5: the basket window's and the order's listing
        // The open `Cari` row of a data module.
        static Dealer of(const TDM& dm);
    };

    BasketStore(TDM& dm, const Dealer& dealer);
    // For the dealer whose `Cari` row the data module has open.
    explicit BasketStore(TDM& dm);
    // The global data module and its logged-in dealer.
    static BasketStore session();

    TDM& dataModule() const { return *m_dm; }
    const Dealer& dealer() const { return m_dealer; }

    // The two listing texts of `BasketGet`: A shows the plain VAT part, B the VAT part after the dealer's
    // discounts.
    static QString listingTextA();
    static QString listingTextB();
    // Who lists the basket: the search window's panel, the login and the product window list text A with the
    // dealer's group 1; the basket window text B with group 5; the order the marked lines of that.
    enum class Listing { Search, BasketWindow, Marked };

    // Where a product is added from: search and advertisement rows carry the dealer's discounts, campaign rows
    // not.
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

    // Re-opens `BasketGet` with a listing.
    void ReloadBasket(Listing listing);
    // ReloadBasket's listing set up on BasketGet without opening it, to be opened with other reads.
    void selectBasket(Listing listing);
    // The basket window's listing: text B with the dealer's group 5.
    void reloadBasketWindow();

    // Adds q of a product, or raises the quantity of the dealer's line of it after the dealer agrees.
    // Returns false when nothing was written: the dealer declined, or the product has no lira price (its
    // currency has no rate), which the dealer is told.
    bool AddToBasket(const SourceRow& row, Source source, const QVariant& quantity);

    // The single add's rule for a product already in the basket: ask the dealer, raise without asking (the
    // caller asked once for many lines), or leave the line as it is.
    enum class InBasket { Ask, Raise, Keep };
    enum class AddOutcome { Added, Raised, Kept, NoPrice };
    // The quantities of the dealer's basket lines by product id, read once for a run of adds.
    using BasketQuantities = QHash<qint64, double>;
    BasketQuantities basketQuantities();
    // Writes q of a product as AddToBasket does, without telling or listing anything: a product without a lira
    // price is NoPrice, a product in the basket follows `inBasket`. With `known`, the basket is read from there
    // (and kept up to date) instead of from the database, and the write is kept for sendAdds(): a run of adds
    // goes to the server as batches of calls, in their order.
    AddOutcome addProduct(const SourceRow& row, Source source, double quantity, InBasket inBasket,
                          BasketQuantities* known = nullptr);
    // Sends the writes addProduct() kept, all of them or none (in one request with its own transaction when they
    // fit), and lists the basket window's listing in the same request.
    void sendAdds();
    // Forgets writes kept by a run of adds that ended before sending them.
    void dropAdds();

    // The search window's quantity change: new quantity, stored price, the line becomes unmarked.
    void changeQuantity(const QVariant& stokId, const QVariant& fiyat, const QVariant& quantity);

    // The basket window's rewrite of a line with its quantity, price and mark (recalculation, select all).
    void rewriteLine(const QVariant& stokId, const QVariant& miktar, const QVariant& fiyat, const QVariant& onay);
    // "Yeniden Hesapla": rewrites every line of `BasketGet` as it is loaded now with its own quantity, price and
    // mark, then lists the basket window's listing again. "Tümünü Seç" does the same and marks every line.
    void recalculate();
    void markAll();
    // The recalculation's writes alone: the listing that follows is the caller's (selectBasket), to be read
    // with other reads.
    void rewriteLines();
    // Marks or unmarks the current line of `BasketGet` in place (its amount follows) and lists the basket again.
    void setMark(bool marked);

    // The product of the current line of `BasketGet` (the line focused in a basket grid), null without one. The
    // purchase-history window opened from the basket reads it.
    QVariant currentProductId() const;

    // Counts the dealer's lines and returns the basket button's caption, "Sepetim(n)".
    QString UpdateBasketCount();

    void deleteLine(const QVariant& lineId);
    void deleteMarkedLines();
    // deleteMarkedLines()'s statement with its values, to be sent with other statements of one request.
    BoundQuery markedLinesDelete() const;

    // A quantity typed or passed by a caller as a number; anything else is refused with a clear message.
    static double quantityValue(const QVariant& quantity);

private:
    struct Moment;
    using ProcValues = QList<std::pair<QString, QVariant>>;
    enum class Send { Now, Queued };

    void callInsert(const ProcValues& values, const Moment& moment, Send send);
    void rewrite(const QVariant& stokId, const QVariant& miktar, const QVariant& fiyat, const QVariant& onay,
                 const Moment& moment, Send send);
    void writeAll(const QVariant& mark);
    AddOutcome addOne(const SourceRow& row, Source source, double q, InBasket inBasket, BasketQuantities* known,
                      Send send);

    TDM* m_dm;
    Dealer m_dealer;
};
