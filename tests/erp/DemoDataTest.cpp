// The demo database: every reference holds, the monthly totals follow the movements, a seed gives one
// database, an existing file is kept unless overwriting is asked for.
#include "erp/DemoData.h"
#include "engine/Engine.h"
#include "erp/SqliteDb.h"
#include "tests/support/ErpFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// For each listed column, every row must hold -1 or the ID of an existing row in the target table,
// and at least one row must hold a real reference. A column left at -1 everywhere would pass the
// first check, so the second catches it.
TEST(DemoData, EveryForeignKeyPointsAtARowOrIsMinusOne)
{
    ErpFixture erpDb;
    // Each entry names a column of `table` that stores an `ID` of `target`, with -1 standing for
    // no reference.
    struct Key {
        const char* table;
        const char* column;
        const char* target;
    } keys[] = {
        {"CARI", "OZELGRUP1", "GRUP"},
        {"CARI", "OZELGRUP5", "GRUP"},
        {"ADRES", "KARTID", "CARI"},
        {"ADRES", "ULKEID", "GRUP"},
        {"ADRES", "SEHIRID", "GRUP"},
        {"CARI_AYLIK", "KARTID", "CARI"},
        {"KURGIRIS", "DOVIZID", "DOVIZ"},
        {"STOK", "KDVID", "KDV"},
        {"STOK", "OZELGRUP1", "GRUP"},
        {"STOK", "OZELGRUP2", "GRUP"},
        {"STOK", "OZELGRUP3", "GRUP"},
        {"STOK", "OZELGRUP8", "GRUP"},
        {"STK_FIYAT", "STOKID", "STOK"},
        {"STK_FIYAT", "ADIID", "GRUP"},
        {"STK_FIYAT", "DOVIZID", "DOVIZ"},
        {"STK_BIRIM", "STOKID", "STOK"},
        {"STK_BIRIM", "BIRIMID", "GRUP"},
        {"STK_AYLIK", "KARTID", "STOK"},
        {"ISKMATRIS_GRUP", "STOKGRUPID", "GRUP"},
        {"ISKMATRIS_GRUP", "CARIGRUPID", "GRUP"},
        {"USER_PROGRAM", "RECORDID", "STOK"},
        {"USER_PROGRAM", "RESIMID", "RESIM"},
        {"FATURA", "CARIID", "CARI"},
        {"STK_FIS_HAR", "FATFISID", "FATURA"},
        {"STK_FIS_HAR", "CARIID", "CARI"},
        {"STK_FIS_HAR", "KARTID", "STOK"},
        {"STK_FIS_HAR", "BIRIMID", "GRUP"},
        {"SIPARIS", "CARIID", "CARI"},
        {"SIPARIS", "FATURAID", "FATURA"},
        {"SIPARIS", "OZELGRUP5", "GRUP"},
        {"SIP_HAR", "FISID", "SIPARIS"},
        {"SIP_HAR", "KARTID", "STOK"},
        {"SIP_HAR", "BIRIMID", "GRUP"},
        {"CARI_HAREKET", "CARIID", "CARI"},
        {"STK_ARAC", "STOKID", "STOK"},
        {"STK_ARAC", "MARKAID", "GRUP"},
        {"STK_ARAC", "MODELID", "GRUP"},
        {"GRUP", "PARENTID", "GRUP"},
        {"KRV_BASKET", "CARIID", "CARI"},
        {"KRV_BASKET", "STOKID", "STOK"},
        {"KRV_PARAMETRE", "STOKID", "STOK"},
        {"REKLAM_MEDIA", "STOKID", "STOK"},
    };
    for (const Key& k : keys) {
        // Counts the rows that break the rule: a NULL, or a value that is neither -1 nor an `ID`
        // in the target table. For example, a STOK row with KDVID 7 and no KDV row of ID 7 counts
        // 1 and fails the check.
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL OR (%2 <> -1 AND %2 NOT IN (SELECT ID "
                           "FROM %3))")
                .arg(QLatin1String(k.table), QLatin1String(k.column), QLatin1String(k.target));
        // The streamed table and column name the failing key, because the same two expectations
        // run for every entry.
        EXPECT_EQ(erpDb.scalar(sql).toInt(), 0) << k.table << "." << k.column;
        // A NULL column gives NULL for `<> -1` and so is not counted here; the first query has
        // already caught it.
        EXPECT_GT(erpDb
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> -1")
                                  .arg(QLatin1String(k.table), QLatin1String(k.column)))
                      .toInt(),
                  0)
            << k.table << "." << k.column << " is never filled";
    }
    // Invoice movements point at their invoice.
    EXPECT_EQ(erpDb
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM CARI_HAREKET WHERE OWN_BOLUMID=12700 AND OWNERID NOT "
                                         "IN (SELECT ID FROM FATURA WHERE IPTAL=0)"))
                  .toInt(),
              0);
}

// For each demo dealer, the all-time row of CARI_AYLIK (AY=0, YIL=0) must equal the dealer's TL
// movements. Its per-month rows (AY>0) must add up to the same debit and number exactly 18.
TEST(DemoData, MonthlyTotalsFollowTheMovements)
{
    ErpFixture erpDb;
    for (const auto& d : erp::demo::dealers()) {
        // Column 0 sums debits (ISLEMTIPI 0) and column 1 sums every other kind. Only TL movements
        // count, so rows in any other DOVIZKODU are left out of the comparison.
        const ResultSet moved = erpDb.db().query(
            QStringLiteral("SELECT SUM(CASE WHEN ISLEMTIPI=0 THEN TUTAR ELSE 0 END), SUM(CASE WHEN ISLEMTIPI=0 THEN 0 "
                           "ELSE TUTAR END) FROM CARI_HAREKET WHERE CARIID=? AND DOVIZKODU='TL'"),
            {d.id});
        // Only the single all-time row is selected, which is why it must exist exactly once.
        const ResultSet total = erpDb.db().query(
            QStringLiteral("SELECT BORC_TUTAR, ALACAK_TUTAR FROM CARI_AYLIK WHERE KARTID=? AND AY=0 AND YIL=0"),
            {d.id});
        const ResultSet months = erpDb.db().query(
            QStringLiteral(
                "SELECT SUM(BORC_TUTAR), SUM(ALACAK_TUTAR), COUNT(*) FROM CARI_AYLIK WHERE KARTID=? AND AY>0"),
            {d.id});
        // ASSERT ends the whole test at the first dealer without that row, since reading `at(0,
        // …)` on an empty result would be meaningless.
        ASSERT_EQ(total.rowCount(), 1) << d.id;
        EXPECT_NEAR(total.at(0, 0).toDouble(), moved.at(0, 0).toDouble(), 0.005) << d.id;
        EXPECT_NEAR(total.at(0, 1).toDouble(), moved.at(0, 1).toDouble(), 0.005) << d.id;
        // Only the debit side is checked across the months, and with a tolerance ten times wider
        // than the one used for the all-time row.
        EXPECT_NEAR(months.at(0, 0).toDouble(), moved.at(0, 0).toDouble(), 0.05) << d.id;
        EXPECT_EQ(months.at(0, 2).toInt(), 18) << d.id; // January 2025 to June 2026
    }
}

// The demo data must contain at least one instance of each case the windows display. Each query
// yields a single number that must be positive.
TEST(DemoData, HoldsEveryCaseTheWindowsShow)
{
    ErpFixture erpDb;
    // `what` labels a failure; `sql` returns one value that must be above zero. Some queries
    // subtract a count so that "above zero" means "more than N". For example, COUNT(DISTINCT
    // KDVID) - 2 needs at least three VAT rates.
    struct Check {
        const char* what;
        const char* sql;
    } checks[] = {
        {"in stock", "SELECT COUNT(*) FROM STK_AYLIK WHERE DEPOID=-2 AND MEVCUT>10"},
        {"limited", "SELECT COUNT(*) FROM STK_AYLIK WHERE DEPOID=-2 AND MEVCUT BETWEEN 1 AND 10"},
        {"out of stock",
         "SELECT COUNT(*) FROM STOK S JOIN STK_AYLIK A ON A.KARTID=S.ID WHERE A.MEVCUT=0 AND S.TEDARIKLI=0"},
        {"supplied on order", "SELECT COUNT(*) FROM STOK WHERE TEDARIKLI=1"},
        {"no stock row", "SELECT COUNT(*) FROM STOK WHERE ID NOT IN (SELECT KARTID FROM STK_AYLIK)"},
        {"VAT 20, 10, 0", "SELECT COUNT(DISTINCT KDVID) - 2 FROM STOK"},
        {"TL, USD, EUR prices", "SELECT COUNT(DISTINCT DOVIZID) - 2 FROM STK_FIYAT WHERE TIP='S'"},
        {"one default sales price each",
         "SELECT COUNT(*) = (SELECT COUNT(*) FROM STOK) FROM STK_FIYAT WHERE TIP='S' AND DEFFIYAT=1"},
        {"campaign prices",
         "SELECT COUNT(*) FROM STK_FIYAT F JOIN GRUP G ON G.ID=F.ADIID WHERE G.IZAH='KAMPANYA FİYATI'"},
        {"pictures",
         "SELECT COUNT(*) FROM USER_PROGRAM U JOIN RESIM R ON R.ID=U.RESIMID WHERE hex(substr(R.DATA,1,4))='89504E47'"},
        {"vehicle models", "SELECT COUNT(*) FROM VW_SHM_KART WHERE SHM_OZEL_GRUP_02 IS NOT NULL"},
        {"delivery methods", "SELECT COUNT(*) FROM GRUP WHERE TIP=1204"},
        {"opening transfers", "SELECT COUNT(*) FROM VW_CARI_HAREKET WHERE HAR_FIS_TIPI='Cari Devir'"},
        {"domestic sales invoices",
         "SELECT COUNT(*) FROM VW_CARI_HAREKET WHERE HAR_FIS_TIPI='Yurt İçi Satış Faturası'"},
        {"collections and cheques", "SELECT COUNT(DISTINCT OWN_BOLUMID) - 1 FROM CARI_HAREKET WHERE ISLEMTIPI=1"},
        {"open orders", "SELECT COUNT(*) FROM SIPARIS WHERE FATURAID=-1 AND IRSALIYEID=-1"},
        {"invoiced orders", "SELECT COUNT(*) FROM SIPARIS WHERE FATURAID<>-1"},
        {"advertisements", "SELECT COUNT(*) FROM KRV_PARAMETRE WHERE PIC IS NOT NULL"},
        {"banner", "SELECT COUNT(*) FROM PVN_BANNER WHERE BANNER IS NOT NULL"},
        {"company opening date", "SELECT COUNT(*) FROM FIRMA WHERE DEVIRTARIHI='2025-01-01 00:00:00'"},
        // The dealer's rates come from the row of the product group; most products have one, some none.
        {"most products discounted",
         "SELECT SUM(I.ID IS NOT NULL) - SUM(I.ID IS NULL) FROM STOK S JOIN CARI C ON C.ID=201"
         " LEFT JOIN ISKMATRIS_GRUP I ON I.STOKGRUPID=S.OZELGRUP8 AND I.CARIGRUPID=C.OZELGRUP1"},
        {"products without a discount",
         "SELECT COUNT(*) FROM STOK S JOIN CARI C ON C.ID=201 WHERE NOT EXISTS (SELECT 1 FROM ISKMATRIS_GRUP I"
         " WHERE I.STOKGRUPID=S.OZELGRUP8 AND I.CARIGRUPID=C.OZELGRUP1)"},
    };
    // `fromUtf8` keeps the non-ASCII letters in literals such as 'KAMPANYA FİYATI' and 'Yurt İçi
    // Satış Faturası' intact. The boolean check "one default sales price each" yields 1 when the
    // counts match and 0 otherwise.
    for (const Check& c : checks)
        EXPECT_GT(erpDb.scalar(QString::fromUtf8(c.sql)).toInt(), 0) << c.what;
}

// Produces a SHA-256 fingerprint of a database's contents, so two files with the same rows give
// equal digests. Table names are not hashed, only the cells of each table.
QByteArray digest(const QString& path)
{
    SqliteDb db(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Tables are hashed in name order, so the digest does not depend on the order in which they
    // were created.
    const ResultSet tables =
        db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    for (int t = 0; t < tables.rowCount(); ++t) {
        // Rows are taken ordered by their first column, and the table name is quoted in the query.
        const ResultSet rows =
            db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(tables.at(t, 0).toString()));
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c) {
                const QVariant v = rows.at(r, c);
                // Blobs are hashed as raw bytes and every other value as its UTF-8 text, so an
                // integer 1 and a text '1' hash alike.
                hash.addData(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8());
                // The separator after every cell keeps "ab","c" and "a","bc" from hashing the
                // same.
                hash.addData("|");
            }
    }
    return hash.result();
}

// Generation must be a pure function of the options, and it must refuse to touch an existing file
// unless told to overwrite.
TEST(DemoData, SameSeedSameDatabaseAndExistingFileKept)
{
    QTemporaryDir dir;
    erp::demo::Options options;
    // A small product count keeps the three generated files small.
    options.products = 30;
    options.seed = 11;
    const QString a = dir.filePath(QStringLiteral("a.db")), b = dir.filePath(QStringLiteral("b.db")),
                  c = dir.filePath(QStringLiteral("c.db"));
    // The third argument false asks for no overwriting, which is harmless here because the file
    // does not exist yet.
    erp::demo::generateFile(a, options, false);
    erp::demo::generateFile(b, options, false);
    // Only the seed differs for `c`, so any digest difference from `a` comes from the seed alone.
    options.seed = 12;
    erp::demo::generateFile(c, options, false);
    EXPECT_EQ(digest(a), digest(b));
    EXPECT_NE(digest(a), digest(c));

    // An existing file is refused and left as it was; with overwrite it is replaced.
    const QByteArray before = digest(a);
    // A second generation into `a` without overwrite must throw DatabaseError, and the next check
    // confirms the file is unchanged.
    EXPECT_THROW(erp::demo::generateFile(a, options, false), DatabaseError);
    EXPECT_EQ(digest(a), before);
    // `options` still carries seed 12, so the replaced `a` must now match `c` exactly.
    erp::demo::generateFile(a, options, true);
    EXPECT_EQ(digest(a), digest(c));
}

} // namespace
