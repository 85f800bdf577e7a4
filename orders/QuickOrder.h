#pragma once

#include "app/BasketStore.h"
#include "orders/QuickOrderList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class ExportProgress;
class DataSet;

// A list of part codes and quantities turned into basket lines: every line is looked up with the dealer's own
// code search, the dealer picks among products that share a code, and the lines found go into the basket by
// the basket's own rules.
class QuickOrder
{
public:
    enum class Status { Found, Ambiguous, NotFound, BadQuantity };
    static constexpr int StatusCount = 4;
    static QString statusText(Status status);

    // Codes longer than any code the catalogue holds are not searched.
    static constexpr int MaxCodeLength = 100;

    // A product a line's code names, as the dealer's search lists it.
    struct Product {
        BasketStore::SourceRow source;
        QString code;
        QString name;
        QString brand;
        QString stock; // "VAR", "YOK", "SINIRLI", "TEDARİK"
        QVariant netPrice;
        // Found for the whole line as the code ("0 986 494 123" × 1) rather than for the code before its last
        // number ("0 986 494" × 123).
        bool wholeLine = false;
    };
    struct Line {
        QuickOrderLine input;
        Status status = Status::NotFound;
        QList<Product> products; // one when found, several when the code is shared
        int chosen = -1;         // the product that is added; -1 while the dealer has not picked one
        QString note;            // why a line that was to be added stayed
        bool duplicate = false;  // its product is on another line to be added as well
        bool edited = false;     // the dealer typed the quantity in the preview
        double editedQuantity = 0;
        const Product* product() const { return chosen >= 0 ? &products[chosen] : nullptr; }
        // The quantity that is added: the dealer's, else 1 for a whole line read as the code, else the list's.
        double quantity() const;
        bool quantityValid() const;
        bool addable() const { return chosen >= 0 && quantityValid(); }
        // Far above what a dealer orders of a part (1,000 or more), or written like a price ("12,50", "12 TL").
        bool unusualQuantity() const;
    };

    // Looks up and adds on the data module of `basket`, for its dealer; without one, the logged-in session's.
    explicit QuickOrder(const BasketStore& basket);
    QuickOrder();
    ~QuickOrder();
    QuickOrder(const QuickOrder&) = delete;
    QuickOrder& operator=(const QuickOrder&) = delete;

    // The form in which codes are compared, as the search compares them: upper case with dotted and dotless I
    // as one letter, without blanks, dots, dashes and slashes.
    static QString codeKey(const QString& text);

    // Looks every line up (each code once). Returns false when the dealer cancelled; the lines are then empty.
    // A line split at blanks ("0 986 494 123") is looked up both ways: as its code and quantity, and as a
    // whole. One reading found: that one. Both: the line is Ambiguous and the dealer picks the product (and so
    // the reading). Neither: not found, under the whole line. Picks and quantities typed in the preview are
    // kept for the same code and the same line when the list is checked again.
    bool resolve(const QList<QuickOrderLine>& lines, ExportProgress& progress);
    // With the list's header, which goes out again with the lines not added.
    bool resolve(const QuickOrderList::List& list, ExportProgress& progress);
    // Lines of an earlier order or purchase ("Tekrar Sipariş"): each names its product, which is looked up by
    // its current code as resolve() looks codes up and kept only when the dealer's search still lists it (else
    // the line is NotFound: the product is no longer sold). Returns false when the dealer cancelled.
    struct Known {
        QVariant productId;
        QString text;
        double quantity = 0;
    };
    bool resolveKnown(const QList<Known>& known, ExportProgress& progress);
    const QList<Line>& lines() const { return m_lines; }
    // The dealer's pick for a line with several products.
    void choose(int line, int product);
    // The dealer's quantity for a line, kept for the same line when the list is checked again; zero or less
    // makes the line BadQuantity.
    void setQuantity(int line, double quantity);
    // A quantity typed in the preview, read as a pasted one. False (and nothing changed) when it is none.
    bool setQuantity(int line, const QString& text);
    int count(Status status) const;
    int addableCount() const;
    int duplicateCount() const;
    // The net amount of the lines to be added: net price × quantity.
    double netTotal() const;

    struct Outcome {
        int added = 0;    // new basket lines
        int repeated = 0; // lines of a product listed before, not added as the dealer did not want them summed
        int raised = 0;   // basket lines raised
        int kept = 0;     // in the basket already, the dealer did not want them raised
        int noPrice = 0;  // no lira price
        bool cancelled = false;
    };
    // Adds every addable line in one transaction, asking once whether products listed on several lines are to
    // be summed (else the first line of each is added) and once whether products already in the basket are to
    // be raised. A cancel keeps what was added before it. The lines added leave the list; the rest stay, with
    // a note when they were to be added.
    Outcome addToBasket(ExportProgress& progress);
    // The lines still in the list, as they were given, one per line, under the list's header.
    QString remainingText() const;
    const QString& header() const { return m_header; }

private:
    void updateStatus(Line& line) const;
    void markDuplicates();

    BasketStore m_basket;
    QList<Line> m_lines;
    QString m_header;
    struct Pick {
        qint64 productId = 0;
        bool wholeLine = false;
    };
    QHash<QString, Pick> m_picks;        // by the code's key: the dealer's pick among several products
    QHash<QString, double> m_quantities; // by the line as given: the quantity the dealer typed
    // The dealer's search, one dataset per code of a request, made as a list needs them.
    QList<DataSet*> m_searches;
};
