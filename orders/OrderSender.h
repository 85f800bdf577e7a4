#pragma once

#include "app/BasketStore.h"
#include "data/TDM.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

// Sends the dealer's marked basket lines as one sales order: the order number, the header with the amounts
// worked out here, the note, one order line per marked line, and the basket's clean-up. Everything from the
// recalculation to the clean-up runs in one database transaction, so a failure leaves no header, no line and
// the marked basket as it was; a number another machine of the same dealer took meanwhile is retried with
// the next one. Works on the data module it is given (a second machine's in tests), else on `DM`.
class OrderSender
{
public:
    explicit OrderSender(TDM& dm = *DM);

    enum class Outcome { Sent, NothingMarked };

    // Sends the order; the basket listing shows the whole basket again afterwards either way. Nothing marked
    // comes first; then it throws Failure (nothing written) without a delivery method, for a dealer id too long
    // for the order number, when every number of the dealer is used, and with the database's text when a
    // statement fails.
    Outcome send(const QVariant& deliveryMethod, const QString& note);

    // The last order sent.
    QString orderNumber() const { return m_number; }
    qint64 orderId() const { return m_orderId; }

    // One order line's values as the ERP stores them: each rounded to the scale of its column (half away from
    // zero), so that what is summed for the header is what the lines hold.
    struct LineValues {
        double miktar = 0;                 // decimal(18,3)
        double fiyat = 0;                  // VAT-exclusive unit price, decimal(18,6)
        double oran = 0;                   // VAT rate, decimal(5,2)
        double iskonto1 = 0, iskonto2 = 0; // discount rates, decimal(5,2)
        double tutar = 0;                  // VAT-exclusive gross amount, decimal(18,4)
        double isk1 = 0, isk2 = 0;         // discount amounts, decimal(18,4)
        double matrah = 0;                 // VAT base: the gross less the discounts, or the gross without VAT
        double kdv = 0;                    // VAT amount: 0 without a rate
    };
    // The current row of a basket listing (with the columns of the basket window's listing).
    static LineValues lineValues(DataSet& listing);

    // The order's amounts, summed from the stored line values of the marked lines (ONAY = 1).
    struct Amounts {
        double stok = 0; // VAT-exclusive gross
        double isk = 0;  // line discounts
        double kdv = 0;  // VAT of the lines with a rate above 0
        double ara() const;
        double genel() const;
    };
    static Amounts amounts(DataSet& listing);

    // The delivery methods the dealer chooses from, in the database's order.
    struct DeliveryMethod {
        QString caption;
        int id = 0;
    };
    static QVector<DeliveryMethod> deliveryMethods(TDM& dm = *DM);

    // How many numbers one sending tries before it gives up.
    static constexpr int MaxAttempts = 20;

private:
    void openMarked();
    bool write(const QVariant& deliveryMethod, const QString& note, const QSet<QString>& taken);
    // The reads that follow the recalculation, in one request: the basket listing, the dealer's latest number,
    // the address and the marked products' base units.
    void readAfterRecalculation(const QString& prefix);
    QString nextNumber(const QString& prefix, const QSet<QString>& taken);
    QSet<QString> usedNumbers(const QString& prefix);
    int countOf(const QString& number);
    // The header and the note, and the check of the number, in one request.
    void writeHeader(const Amounts& a, const QVariant& deliveryMethod, const QString& note);
    void writeLines();

    TDM& m_dm;
    BasketStore m_basket; // the rules of this data module's dealer, for the whole sending
    DataSet m_latest;
    DataSet m_address;
    DataSet m_units;
    QString m_number;
    qint64 m_orderId = -1;
};
