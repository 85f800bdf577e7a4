/*
 * Builds the campaign product query and runs it on a dataset. `queryLines` holds the SQL one line
 * per entry, `queryText` joins it, and `fields` names the columns `load` requires before it opens
 * the dataset. `rowColors` then maps the `MIKTAR` text of a loaded row to row colours.
 */
#include "catalogue/CampaignProducts.h"

#include "data/DataSet.h"
#include "data/TDM.h"

namespace CampaignProducts {

// The list is a function-local static, built on first call and shared by every caller. `WHERE
// KF.FIYAT IS NOT NULL` keeps only products that have the campaign price row. SQL gives some edge
// cases: a product without a `DOVIZ` row falls to the ELSE branch and gets `KF.FIYAT*1`, and one
// without an `STK_AYLIK` row has a NULL `MEVCUT`, so the CASE takes its ELSE and says 'VAR'.
const QStringList& queryLines()
{
    // Held as the ERP's clients hold it, the commented-out column included.
    static const QStringList lines{
        QStringLiteral("select "),
        QStringLiteral("distinct"),
        QStringLiteral("TOP 500 "),
        QStringLiteral("STOK.KOD,"),
        QStringLiteral("STOK.ID,"),
        QStringLiteral("STOK.ADI,"),
        QStringLiteral("USER_PROGRAM.PROGRAM_ADI,"),
        QStringLiteral(
            "CASE WHEN USER_PROGRAM.PROGRAM_ADI is null then 'RESİM YOK' else 'RESİM VAR' end as RESIMDURUM,"),
        QStringLiteral("DOVIZ.SEMBOL,"),
        QStringLiteral("DOVIZ.ID AS DOVIZID,"),
        QStringLiteral("CASE WHEN DOVIZ.ID<>1 THEN (KF.FIYAT*KURGIRIS.KURVALUE) ELSE (KF.FIYAT*1) END AS DOVIZLITL,"),
        QStringLiteral("STOK.OZELALAN1,"),
        QStringLiteral("STOK.OZELALAN6,"),
        QStringLiteral("--(STK_FIYAT.FIYAT-(STK_FIYAT.FIYAT*NULLIF(KDV.ORAN,0))/100) as KDVSIZ,"),
        QStringLiteral("CASE WHEN STK_AYLIK.MEVCUT<=0 THEN 'YOK' ELSE 'VAR' END as MIKTAR,"),
        QStringLiteral("G_MARKA.IZAH as MARKA,"),
        QStringLiteral("G_BIRIM.IZAH AS BIRIM,"),
        QStringLiteral("KF.FIYAT*(1+(KDV.ORAN/100)) AS FIYATI,"),
        QStringLiteral("'KAMPANYALI'  as KAMPANYADURUMU,"),
        QStringLiteral("KDV.ORAN"),
        QStringLiteral("from STOK"),
        QStringLiteral("LEFT JOIN STK_FIYAT on STK_FIYAT.STOKID=STOK.ID and STK_FIYAT.DEFFIYAT=1 and STK_FIYAT.TIP='S' "
                       "AND STK_FIYAT.KDVDAHIL=1"),
        QStringLiteral("LEFT JOIN KDV on KDV.ID=STOK.KDVID"),
        QStringLiteral("LEFT JOIN DOVIZ ON DOVIZ.ID=(SELECT DOVIZID FROM STK_FIYAT WHERE STK_FIYAT.TIP='S' AND "
                       "STK_FIYAT.DEFFIYAT=1 AND STK_FIYAT.STOKID=STOK.ID)"),
        QStringLiteral("LEFT JOIN STK_AYLIK on STK_AYLIK.KARTID=STOK.ID AND STK_AYLIK.AY=0 and STK_AYLIK.YIL=0 AND "
                       "STK_AYLIK.DEPOID=-2"),
        QStringLiteral("LEFT JOIN GRUP as G_MARKA on G_MARKA.ID = STOK.OZELGRUP1"),
        // One rate row per product: its own currency's latest (the ERP's text joined every currency's rate of
        // that date, listing a product once per currency rated on the day).
        QStringLiteral("LEFT JOIN KURGIRIS ON KURGIRIS.ID=(SELECT TOP 1 K.ID FROM KURGIRIS K WHERE K.DOVIZID=DOVIZ.ID "
                       "ORDER BY K.TARIH DESC, K.ID DESC)"),
        QStringLiteral("LEFT JOIN GRUP AS G_BIRIM on G_BIRIM.ID=(SELECT BIRIMID FROM STK_BIRIM WHERE "
                       "STK_BIRIM.STOKID=STOK.ID AND STK_BIRIM.SIRANO=0)"),
        QStringLiteral("LEFT JOIN USER_PROGRAM on USER_PROGRAM.RECORDID=STOK.ID AND USER_PROGRAM.PARAMETRE=1"),
        QStringLiteral(
            "LEFT JOIN STK_FIYAT KF ON KF.STOKID=STOK.ID AND KF.DEFFIYAT=1 AND KF.ADIID=(SELECT ID FROM GRUP "
            "WHERE TIP=11 AND IZAH='KAMPANYA FİYATI') AND KF.KDVDAHIL=1"),
        QStringLiteral("WHERE KF.FIYAT IS NOT NULL"),
    };
    // The caller gets a reference to the static list, not a copy.
    return lines;
}

QString queryText()
{
    // The lines must stay separated by line breaks: the entry starting with "--" is an SQL line
    // comment that ends at the CR LF. Joined by spaces, it would comment out everything after it.
    return queryLines().join(QStringLiteral("\r\n"));
}

// Entries without a size, such as the integers, keep `size` and `scale` at 0.
const std::vector<FieldDef>& fields()
{
    static const std::vector<FieldDef> list{
        {"KOD", FieldType::Text, 100},           {"ID", FieldType::Integer},         {"ADI", FieldType::Text, 150},
        {"PROGRAM_ADI", FieldType::Text, 255},   {"SEMBOL", FieldType::Text, 5},     {"DOVIZID", FieldType::Integer},
        {"DOVIZLITL", FieldType::Float, 29, 12}, {"OZELALAN1", FieldType::Text, 40}, {"OZELALAN6", FieldType::Text, 40},
        {"MIKTAR", FieldType::Text, 3},          {"MARKA", FieldType::Text, 40},     {"BIRIM", FieldType::Text, 40},
        {"FIYATI", FieldType::Float, 18, 6},     {"RESIMDURUM", FieldType::Text, 9}, {"ORAN", FieldType::Float, 5, 2},
    };
    return list;
}

void load(DataSet* dataSet)
{
    // With no dataset given, the data module's `FirsatUrunleri` is used, which then needs `DM` to
    // be set.
    DataSet* ds = dataSet ? dataSet : DM->FirsatUrunleri;
    // The dataset is closed before its command text and fields change, so the new query is the one
    // `open` runs.
    ds->close();
    ds->setCommandText(queryText());
    QStringList required;
    // Every name in `fields()` becomes a required field, in the same order.
    for (const FieldDef& f : fields())
        required << QString::fromLatin1(f.name);
    ds->setRequiredFields(required);
    // The lira price format is set before opening, so the first display already uses
    // `pricePattern()`.
    ds->setDisplayFormat(QStringLiteral("DOVIZLITL"), pricePattern());
    ds->open();
}

std::optional<GridModel::RowColors> rowColors(const QVariant& stockStatus)
{
    // A null or unexpected status, for example an empty variant, matches neither text and gets no
    // colours.
    const QString status = stockStatus.toString();
    if (status == QStringLiteral("VAR"))
        return GridModel::RowColors{QColor(255, 250, 205), Qt::black};
    if (status == QStringLiteral("YOK"))
        return GridModel::RowColors{QColor(233, 150, 122), Qt::black};
    return std::nullopt;
}

} // namespace CampaignProducts
