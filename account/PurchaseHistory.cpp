/*
 * Loads the dealer's purchase history of one product into the data module's StokAnaliz. open
 * rebuilds and reruns the query, and productName reads the product's name from what it returned.
 */
#include "account/PurchaseHistory.h"

#include "app/AppState.h"
#include "data/DataSet.h"
#include "data/TDM.h"

namespace PurchaseHistory {

QString sql()
{
    // A line whose prices exclude VAT is net of the matrix discounts plus VAT; one that includes VAT is net
    // of its own discounts.
    return QStringLiteral(
        "SELECT\r\nF.FISNO,\r\nF.FISTAR,\r\nS.KOD,\r\nS.ADI,\r\nST.MIKTAR,\r\nST.FIYAT,\r\nST.TUTAR,\r\n"
        "CASE WHEN ST.KDVDAHIL=0 THEN\r\n"
        "DBO.GET_ISKONTOLU_FIYAT(ST.TUTAR,G.ISKONTO1,G.ISKONTO2,G.ISKONTO3,G.ISKONTO4,G.ISKONTO5)*(1+(ST.KDVORANI/"
        "100))\r\n"
        "ELSE DBO.GET_ISKONTOLU_FIYAT(ST.TUTAR,ST.ISKONTO1,ST.ISKONTO2,ST.ISKONTO3,ST.ISKONTO4,ST.ISKONTO5) END AS "
        "NETTUTAR,\r\nG.ISKONTO1,\r\nG.ISKONTO2,\r\nG.ISKONTO3,\r\nG.ISKONTO4,\r\nG.ISKONTO5\r\nFROM STK_FIS_HAR ST\r\n"
        "LEFT JOIN FATURA F ON F.ID=ST.FATFISID\r\nLEFT JOIN STOK S ON S.ID=ST.KARTID \r\n"
        "LEFT JOIN CARI C ON C.ID=ST.CARIID\r\n"
        "LEFT JOIN ISKMATRIS_GRUP G ON G.CARIGRUPID=C.OZELGRUP1 AND G.STOKGRUPID=S.OZELGRUP1\r\n"
        "WHERE ST.KARTTIPI='S'\r\nAND ST.CARIID=:CARIID AND ST.KARTID=:KARTID");
}

void open(const QVariant& productId)
{
    DataSet* ds = DM->StokAnaliz;
    // Closed first so the new SQL and parameters apply on the reopen.
    ds->close();
    ds->setCommandText(sql());
    ds->setParam(QStringLiteral("CARIID"), AppState::dealerId());
    // A null product stays null; any other id is bound as an int.
    ds->setParam(QStringLiteral("KARTID"), productId.isNull() ? QVariant() : QVariant(productId.toInt()));
    ds->open();
}

QString productName()
{
    DataSet* ds = DM->StokAnaliz;
    const int field = ds->fieldIndex(QStringLiteral("ADI"));
    // Every row joins the same product, so the first row's ADI serves; no rows or no ADI column
    // give an empty name.
    if (!ds->isOpen() || ds->recordCount() == 0 || field < 0)
        return QString();
    return ds->value(0, field).toString();
}

} // namespace PurchaseHistory
