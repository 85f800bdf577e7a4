/*
 * Reads and moves through the dealer's orders on the data module's GetSiparis and GetSiparisDt.
 * open must run first: it sets the write-back tables and money formats, then reopens the orders
 * with this query for the dealer. The other functions work on whatever those two data sets hold at
 * the time. currentFisno and moveToFisno remember and restore the current order by FISNO, and
 * reorderLines turns chosen lines into reorder lines.
 */
#include "account/OpenOrders.h"

#include "app/AppState.h"
#include "data/DataSet.h"
#include "data/TDM.h"

#include <QStringList>

namespace OpenOrders {

QString sql()
{
    return QStringLiteral("select * from SIPARIS where CARIID=:CAR AND TIP=20 AND FATURAID=-1 AND IRSALIYEID=-1");
}

const QStringList& orderMoneyFields()
{
    static const QStringList fields{QStringLiteral("STOKTOPLAM"),     QStringLiteral("HIZMETTOPLAM"),
                                    QStringLiteral("KALEMISKTOPLAM"), QStringLiteral("KALEMKDVTOPLAM"),
                                    QStringLiteral("ARATOPLAM"),      QStringLiteral("FISKDVTUTARI"),
                                    QStringLiteral("GENELTOPLAM")};
    return fields;
}

const QStringList& lineMoneyFields()
{
    static const QStringList fields{QStringLiteral("FIYAT"),     QStringLiteral("DFIYAT"), QStringLiteral("KUR_YEREL"),
                                    QStringLiteral("KUR_RAPOR"), QStringLiteral("TUTAR"),  QStringLiteral("DTUTAR"),
                                    QStringLiteral("KDVMATRAHI")};
    return fields;
}

QString moneyPattern()
{
    return QStringLiteral("#,##0.00 TL");
}

void open()
{
    DataSet* orders = DM->GetSiparis;
    DataSet* lines = DM->GetSiparisDt;
    // The dealer types notes into both levels; each goes back to its own table by the row's ID.
    orders->setUpdateTable(QStringLiteral("SIPARIS"), QStringLiteral("ID"));
    lines->setUpdateTable(QStringLiteral("SIP_HAR"), QStringLiteral("ID"));
    for (const QString& field : orderMoneyFields())
        orders->setDisplayFormat(field, moneyPattern());
    for (const QString& field : lineMoneyFields())
        lines->setDisplayFormat(field, moneyPattern());

    // Closed first so the new command text and dealer parameter take effect on the reopen.
    orders->close();
    orders->setCommandText(sql());
    orders->setParam(QStringLiteral("CAR"), AppState::dealerId());
    orders->open();
    // Opening the orders has moved to the first one and its lines followed; a dealer without orders still
    // gets an open, empty line list.
    if (!lines->isOpen()) {
        // Bound to null, since no current order supplies an ID.
        lines->setParam(QStringLiteral("ID"), QVariant());
        lines->open();
    }
}

QVariant currentFisno()
{
    DataSet* orders = DM->GetSiparis;
    if (!orders->isOpen() || orders->recNo() < 0)
        return QVariant();
    return orders->fieldByName(QStringLiteral("FISNO")).value();
}

bool moveToFisno(const QVariant& fisno)
{
    DataSet* orders = DM->GetSiparis;
    const int field = orders->fieldIndex(QStringLiteral("FISNO"));
    if (!orders->isOpen() || field < 0 || fisno.isNull())
        return false;
    // Compared as text, so a FISNO read as a number or as a string still matches; the first
    // matching row becomes current.
    const QString wanted = fisno.toString();
    for (int row = 0; row < orders->recordCount(); ++row) {
        if (orders->value(row, field).toString() == wanted) {
            orders->moveTo(row);
            return true;
        }
    }
    return false;
}

QList<Reorder::Line> reorderLines(const QList<int>& rows)
{
    QList<Reorder::Line> out;
    DataSet* lines = DM->GetSiparisDt;
    if (!lines->isOpen())
        return out;
    const int product = lines->fieldIndex(QStringLiteral("KARTID"));
    const int name = lines->fieldIndex(QStringLiteral("STOKADI"));
    const int quantity = lines->fieldIndex(QStringLiteral("MIKTAR"));
    const int kind = lines->fieldIndex(QStringLiteral("KARTTIPI"));
    // An empty selection stands for every line of the current order.
    QList<int> wanted = rows;
    if (wanted.isEmpty())
        for (int r = 0; r < lines->recordCount(); ++r)
            wanted << r;
    for (int r : wanted) {
        // Row numbers outside the lines are skipped, not read.
        if (r < 0 || r >= lines->recordCount())
            continue;
        const QVariant id = lines->value(r, product);
        // Only stock lines ("S") name a product the basket can take.
        const QString cardKind = kind >= 0 ? lines->value(r, kind).toString() : QString();
        // A missing KARTTIPI column or an empty value lets the line through; a product id of 0 or
        // below is skipped like a null one.
        if (id.isNull() || id.toLongLong() <= 0 || (!cardKind.isEmpty() && cardKind != QStringLiteral("S")))
            continue;
        // Quantity is read as a double, so fractional quantities pass through unchanged.
        out << Reorder::Line{id, lines->value(r, name).toString(), lines->value(r, quantity).toDouble()};
    }
    return out;
}

} // namespace OpenOrders
