#pragma once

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

    // Sends the order; the basket listing shows the whole basket again afterwards either way. Throws Failure
    // (nothing written) without a delivery method, for a dealer id too long for the order number, and with
    // the database's text when a statement fails.
    Outcome send(const QVariant& deliveryMethod, const QString& note);

    // The last order sent.
    QString orderNumber() const { return m_number; }
    qint64 orderId() const { return m_orderId; }

    // The order's amounts over the marked lines (ONAY = 1) of a basket listing.
    struct Amounts {
        double stok = 0; // VAT-exclusive gross
        double isk = 0;  // line discounts
        double kdv = 0;  // VAT of the lines with a rate above 0
        double ara() const { return stok - isk; }
        double genel() const { return ara() + kdv; }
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
    QString nextNumber(const QString& prefix, const QSet<QString>& taken);
    int countOf(const QString& number);
    void writeHeader(const Amounts& a, const QVariant& deliveryMethod);
    void writeLines();

    TDM& m_dm;
    QString m_number;
    qint64 m_orderId = -1;
};
