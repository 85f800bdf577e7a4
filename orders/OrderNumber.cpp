/*
 * Builds each dealer's order numbers. prefix checks that the dealer id plus four counter digits
 * fits in MaxLength; next reads the counter from the latest stored number and adds one, wrapping
 * to four digits.
 */
#include "orders/OrderNumber.h"

#include "platform/Failure.h"

namespace OrderNumber {

QString prefix(qint64 dealerId)
{
    const QString p = QStringLiteral("B2B-%1-").arg(dealerId);
    // "B2B-12345-" is 10 characters, and 10 + 4 = 14 fits; a seven-digit id gives 12 + 4 = 16,
    // which throws.
    if (p.size() + 4 > MaxLength)
        throw Failure(QStringLiteral("Cari numaranız (%1) sipariş numarasına sığmıyor; sipariş gönderilemedi. "
                                     "Lütfen firmanızla görüşünüz.")
                          .arg(dealerId));
    return p;
}

QString next(const QString& prefix, const QVariant& latest)
{
    if (latest.isNull() || latest.toString().isEmpty())
        return prefix + QStringLiteral("0001");
    QString stored = latest.toString();
    stored.remove(u'*');
    // qMax keeps the count at zero or more when the stored number is shorter than the prefix.
    const QString counter = stored.right(qMax(0, int(stored.size() - prefix.size())));
    bool ok = false;
    const qint64 n = counter.toLongLong(&ok);
    if (!ok)
        throw Failure(QStringLiteral("Son sipariş numaranızın (%1) sıra kısmı bir sayı değil; yeni sipariş "
                                     "numarası verilemedi.")
                          .arg(latest.toString()));
    // The number is padded with zeros and only the last four digits are kept: 41 gives "0042", and
    // 9999 gives "10000", which becomes "0000".
    return prefix + (QStringLiteral("0000000000") + QString::number(n + 1)).right(4);
}

} // namespace OrderNumber
