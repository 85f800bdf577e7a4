#pragma once

#include "app/BasketStore.h"
#include "orders/QuickOrderList.h"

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
    };
    struct Line {
        QuickOrderLine input;
        Status status = Status::NotFound;
        QList<Product> products; // one when found, several when the code is shared
        int chosen = -1;         // the product that is added; -1 while the dealer has not picked one
        QString note;            // why a line that was to be added stayed
        const Product* product() const { return chosen >= 0 ? &products[chosen] : nullptr; }
        bool addable() const { return chosen >= 0 && input.quantityValid; }
    };

    QuickOrder();
    ~QuickOrder();
    QuickOrder(const QuickOrder&) = delete;
    QuickOrder& operator=(const QuickOrder&) = delete;

    // The form in which codes are compared, as the search compares them: upper case with dotted and dotless I
    // as one letter, without blanks, dots, dashes and slashes.
    static QString codeKey(const QString& text);

    // Looks every line up (each code once). Returns false when the dealer cancelled; the lines are then empty.
    bool resolve(const QList<QuickOrderLine>& lines, ExportProgress& progress);
    // Lines of an earlier order or purchase ("Tekrar Sipariş"): each names its product, which is looked up by
    // its current code as resolve() looks codes up and kept only when the dealer's search still lists it (else
    // the line is NotFound: the product is no longer sold). Returns false when the dealer cancelled.
    struct Known {
        QVariant productId;
        QString text;
        double quantity = 0;
    };
    bool resolveKnown(const QList<Known>& known, ExportProgress& progress);
    // The dealer's quantity for a line before it is added; zero or less makes the line BadQuantity.
    void setQuantity(int line, double quantity);
    const QList<Line>& lines() const { return m_lines; }
    // The dealer's pick for a line with several products.
    void choose(int line, int product);
    int count(Status status) const;
    int addableCount() const;

    struct Outcome {
        int added = 0;   // new basket lines
        int raised = 0;  // basket lines raised
        int kept = 0;    // in the basket already, the dealer did not want them raised
        int noPrice = 0; // no lira price
        bool cancelled = false;
    };
    // Adds every addable line in one transaction, asking once whether products already in the basket are to
    // be raised. A cancel keeps what was added before it. The lines added leave the list; the rest stay, with
    // a note when they were to be added.
    Outcome addToBasket(ExportProgress& progress);
    // The lines still in the list, as they were given, one per line.
    QString remainingText() const;

private:
    QList<Line> m_lines;
    // The dealer's search, one dataset per code of a progress step: a step's codes go in one request.
    QList<DataSet*> m_searches;
};
