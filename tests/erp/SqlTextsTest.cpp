// Every SQL text the client sends runs unchanged on the embedded ERP and returns the columns the client
// reads. The texts below are the ones the ERP's clients send (with the columns named where those fetch every
// column and this client reads a few); where this client already holds a text (the data
// module's datasets, the basket store's listings), the client's own text is compared with it and run.
#include "app/BasketStore.h"
#include "catalogue/CampaignProducts.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "login/Login.h"
#include "tests/support/ErpFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Checks that each SQL text the client sends runs on a seeded ERP fixture and returns the columns,
// row counts and first values the client depends on. Each entry of cases() becomes one
// parameterised test. The runner swaps in the client's own text from clientText where there is
// one, runs the case's arrange statements, and resolves parameters, where a value starting with
// '=' is a scalar query on the fixture. It then either opens the text as a dataset or executes it
// and counts changed rows. Further tests recompute the listing and campaign figures from known
// inputs and check that errors name the unknown object.
const char* const ListingA =
    "SELECT DISTINCT\r\n KRV_BASKET.ID,\r\nKRV_BASKET.STOKID,\r\nKRV_BASKET.CARIID,\r\nKRV_BASKET.MIKTAR,\r\n"
    "KRV_BASKET.FIYAT,\r\n(KRV_BASKET.FIYAT/(1+(KDV.ORAN/100))) AS KDVSIZFIYAT,\r\nKRV_BASKET.TARIH,\r\n"
    "KRV_BASKET.SAAT,\r\nKRV_BASKET.BEKLET,\r\nKRV_BASKET.ONAY,\r\nKRV_BASKET.TUTAR,\r\nKDV.ORAN,\r\n"
    "STOK.KOD AS KODU,STOK.ADI AS STOKADI,\r\nKRV_BASKET.FIYAT/(1+(KDV.ORAN/100))*KRV_BASKET.MIKTAR AS STOKTOPLAM,\r\n"
    "COALESCE(I.ISKONTO1,0) AS ISKONTO1,\r\nCOALESCE(I.ISKONTO2,0) AS ISKONTO2,\r\n"
    "(((KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))*COALESCE(I.ISKONTO1,0)/100))*KRV_BASKET.MIKTAR AS ISK1TOPLAM,\r\n"
    "((KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))-(((KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))*COALESCE(I.ISKONTO1,0)/100)))*"
    "(COALESCE(I.ISKONTO2,0)/100)*KRV_BASKET.MIKTAR AS ISK2TOPLAM,\r\n"
    "%KDVTOPLAM%\r\n"
    "FROM KRV_BASKET\r\nLEFT JOIN STOK on STOK.ID=KRV_BASKET.STOKID\r\n"
    "LEFT JOIN STK_FIYAT F ON F.STOKID=STOK.ID AND F.KDVDAHIL=1 AND F.DEFFIYAT=1\r\n"
    "LEFT JOIN ISKMATRIS_GRUP I ON I.STOKGRUPID=STOK.OZELGRUP8 AND I.CARIGRUPID=:CGI\r\n"
    "LEFT JOIN KDV ON KDV.ID=STOK.KDVID\r\nWHERE KRV_BASKET.CARIID=:CID";
// First KDVTOPLAM variant: the VAT part of the price times quantity, with no discount applied. For
// price 120 at rate 20 and quantity 2 this is (120-100)*2 = 40.
const char* const KdvA = "(KRV_BASKET.FIYAT-(KRV_BASKET.FIYAT/(1+(KDV.ORAN/100))))*KRV_BASKET.MIKTAR AS KDVTOPLAM";
// Second KDVTOPLAM variant: the same VAT part passed through DBO.GET_ISKONTOLU_FIYAT with the
// matrix rates I.ISKONTO1 and I.ISKONTO2 and three zero rates, then multiplied by quantity. When
// the LEFT JOIN finds no matrix row, both rates arrive as NULL.
const char* const KdvB = "DBO.GET_ISKONTOLU_FIYAT((KRV_BASKET.FIYAT-(KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))),I.ISKONTO1,"
                         "I.ISKONTO2,0,0,0)*KRV_BASKET.MIKTAR AS KDVTOPLAM";

// Builds a full listing text by putting one of the two KDVTOPLAM expressions in place of the
// %KDVTOPLAM% marker in ListingA. The cases and the client's BasketStore texts are compared as
// these finished strings.
QString listing(const char* kdv)
{
    // Replaces every occurrence of the marker. ListingA holds it once, on its own line just before
    // FROM, so the chosen expression becomes the last selected column.
    return QString::fromUtf8(ListingA).replace(QStringLiteral("%KDVTOPLAM%"), QString::fromUtf8(kdv));
}

// Lists at most 500 products that have a campaign price, meaning a STK_FIYAT row KF whose ADIID is
// the GRUP of type 11 named 'KAMPANYA FİYATI'. The final WHERE drops products without such a row.
// DOVIZLITL converts that price with KURGIRIS.KURVALUE unless DOVIZ.ID is 1. For example, 10 in
// currency 2 at a rate of 30 gives 300, while currency 1 keeps 10.
const char* const Campaign =
    "select \r\ndistinct\r\nTOP 500 \r\nSTOK.KOD,\r\nSTOK.ID,\r\nSTOK.ADI,\r\nUSER_PROGRAM.PROGRAM_ADI,\r\n"
    "CASE WHEN USER_PROGRAM.PROGRAM_ADI is null then 'RESİM YOK' else 'RESİM VAR' end as RESIMDURUM,\r\n"
    "DOVIZ.SEMBOL,\r\nDOVIZ.ID AS DOVIZID,\r\n"
    "CASE WHEN DOVIZ.ID<>1 THEN (KF.FIYAT*KURGIRIS.KURVALUE) ELSE (KF.FIYAT*1) END AS DOVIZLITL,\r\n"
    "STOK.OZELALAN1,\r\nSTOK.OZELALAN6,\r\n"
    "--(STK_FIYAT.FIYAT-(STK_FIYAT.FIYAT*NULLIF(KDV.ORAN,0))/100) as KDVSIZ,\r\n"
    "CASE WHEN STK_AYLIK.MEVCUT<=0 THEN 'YOK' ELSE 'VAR' END as MIKTAR,\r\nG_MARKA.IZAH as MARKA,\r\n"
    "G_BIRIM.IZAH AS BIRIM,\r\nKF.FIYAT*(1+(KDV.ORAN/100)) AS FIYATI,\r\n'KAMPANYALI'  as KAMPANYADURUMU,\r\n"
    "KDV.ORAN\r\nfrom STOK\r\n"
    "LEFT JOIN STK_FIYAT on STK_FIYAT.STOKID=STOK.ID and STK_FIYAT.DEFFIYAT=1 and STK_FIYAT.TIP='S' AND "
    "STK_FIYAT.KDVDAHIL=1\r\n"
    "LEFT JOIN KDV on KDV.ID=STOK.KDVID\r\n"
    "LEFT JOIN DOVIZ ON DOVIZ.ID=(SELECT DOVIZID FROM STK_FIYAT WHERE STK_FIYAT.TIP='S' AND STK_FIYAT.DEFFIYAT=1 AND "
    "STK_FIYAT.STOKID=STOK.ID)\r\n"
    "LEFT JOIN STK_AYLIK on STK_AYLIK.KARTID=STOK.ID AND STK_AYLIK.AY=0 and STK_AYLIK.YIL=0 AND STK_AYLIK.DEPOID=-2\r\n"
    "LEFT JOIN GRUP as G_MARKA on G_MARKA.ID = STOK.OZELGRUP1\r\n"
    // The client's one change to the ERP's text: the product's own currency's latest rate, one row.
    "LEFT JOIN KURGIRIS ON KURGIRIS.ID=(SELECT TOP 1 K.ID FROM KURGIRIS K WHERE K.DOVIZID=DOVIZ.ID ORDER BY "
    "K.TARIH DESC, K.ID DESC)\r\n"
    "LEFT JOIN GRUP AS G_BIRIM on G_BIRIM.ID=(SELECT BIRIMID FROM STK_BIRIM WHERE STK_BIRIM.STOKID=STOK.ID AND "
    "STK_BIRIM.SIRANO=0)\r\n"
    "LEFT JOIN USER_PROGRAM on USER_PROGRAM.RECORDID=STOK.ID AND USER_PROGRAM.PARAMETRE=1\r\n"
    "LEFT JOIN STK_FIYAT KF ON KF.STOKID=STOK.ID AND KF.DEFFIYAT=1 AND KF.ADIID=(SELECT ID FROM GRUP WHERE TIP=11 AND "
    "IZAH='KAMPANYA FİYATI') AND KF.KDVDAHIL=1\r\n"
    "WHERE KF.FIYAT IS NOT NULL";

// Purchase history of one stock card for one customer. NETTUTAR chooses its rates by ST.KDVDAHIL.
// When it is 0, the line total goes through the ISKMATRIS_GRUP rates matched on both OZELGRUP1
// values and is then raised by KDVORANI percent. Otherwise the line's own five rates are used with
// no VAT factor.
const char* const History =
    "SELECT\r\nF.FISNO,\r\nF.FISTAR,\r\nS.KOD,\r\nS.ADI,\r\nST.MIKTAR,\r\nST.FIYAT,\r\nST.TUTAR,\r\n"
    "CASE WHEN ST.KDVDAHIL=0 THEN\r\n"
    "DBO.GET_ISKONTOLU_FIYAT(ST.TUTAR,G.ISKONTO1,G.ISKONTO2,G.ISKONTO3,G.ISKONTO4,G.ISKONTO5)*(1+(ST.KDVORANI/100))\r\n"
    "ELSE DBO.GET_ISKONTOLU_FIYAT(ST.TUTAR,ST.ISKONTO1,ST.ISKONTO2,ST.ISKONTO3,ST.ISKONTO4,ST.ISKONTO5) END AS "
    "NETTUTAR,\r\nG.ISKONTO1,\r\nG.ISKONTO2,\r\nG.ISKONTO3,\r\nG.ISKONTO4,\r\nG.ISKONTO5\r\nFROM STK_FIS_HAR ST\r\n"
    "LEFT JOIN FATURA F ON F.ID=ST.FATFISID\r\nLEFT JOIN STOK S ON S.ID=ST.KARTID \r\n"
    "LEFT JOIN CARI C ON C.ID=ST.CARIID\r\n"
    "LEFT JOIN ISKMATRIS_GRUP G ON G.CARIGRUPID=C.OZELGRUP1 AND G.STOKGRUPID=S.OZELGRUP1\r\n"
    "WHERE ST.KARTTIPI='S'\r\nAND ST.CARIID=:CARIID AND ST.KARTID=:KARTID";

// A parameter's value, or a query on the seeded database that gives it ("=SELECT ...").
struct Value {
    // Parameter name as written after ':' in the SQL text.
    const char* name;
    // A QString starting with '=' is not bound as is. The runner evaluates the rest as a scalar
    // query on the fixture and binds its result. Those queries use LIMIT because they go straight
    // to the fixture, not through the dataset.
    QVariant value;
};

// One place in the client, with the text it sends and what the text must yield on the seeded
// fixture.
struct SqlCase {
    const char* where; // the client's place that sends the text
    QString sql;       // exactly as the client sends it
    QVector<Value> params;
    const char* arrange; // SQLite statements run first, or nullptr
    QStringList columns; // the columns the client reads
    // Only -1 asks for at least one row. Non-select texts compare this against execSql's result
    // exactly.
    int rows;            // rows returned; for statements without rows, rows changed; -1: at least one
    // Compared with field(0) of the first row only when this is non-null and the result has rows.
    // A null QVariant therefore skips the check.
    QVariant firstValue; // expected first column of the first row, when given
};

// Column lists are plain ASCII, so a Latin-1 conversion keeps them as written. Callers split the
// result on commas into the expected column names.
QString cols(const char* list)
{
    return QString::fromLatin1(list);
}

// Builds every case afresh on each call. The instantiation uses it only for the count, and each
// test indexes a new copy by its parameter, so cases stay in the same order.
std::vector<SqlCase> cases()
{
    // The seeded dealer's ID. The "login: dealer" case expects looking up code 120.01.0201 to
    // return this ID as its first column.
    const QVariant dealer = 201;
    const QString code = QStringLiteral("120.01.0201");
    // Adds a CPU-1 user for dealer 201, so cases that look up that user find exactly one row.
    const char* const newUser = "INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI) VALUES (201,1,1,'CPU-1')";
    // The answer-count case shows how firstValue is reached. Its arrange inserts four rows, and
    // only the first and fourth have CARIID 201, USERNAME CPU-1 and ISNEW 1, so COUNT gives 2.
    return {
        {"login: dealer",
         QStringLiteral("SELECT ID,KOD,ADI,OZELGRUP1,OZELGRUP5,OZELALAN5 FROM CARI WHERE KOD=:CODE"),
         {{"CODE", code}},
         nullptr,
         cols("ID,KOD,ADI,OZELGRUP1,OZELGRUP5,OZELALAN5").split(u','),
         1,
         dealer},
        {"login: user row",
         QStringLiteral("SELECT TOP 1 ID,ADISOYADI,PASSWORD FROM KRV_B2BUSERS WHERE CARIID=:CAR AND ADISOYADI=:P"),
         {{"CAR", dealer}, {"P", QStringLiteral("CPU-1")}},
         newUser,
         cols("ID,ADISOYADI,PASSWORD").split(u','),
         1,
         QVariant()},
        {"login: register",
         QStringLiteral("INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI) VALUES (:CAR,1,1,:P)"),
         {{"CAR", dealer}, {"P", QStringLiteral("CPU-2")}},
         nullptr,
         {},
         1,
         QVariant()},
        {"login: banner count", QStringLiteral("SELECT COUNT(*) FROM PVN_BANNER"), {}, nullptr, {}, 1, 1},
        {"login: balance",
         QStringLiteral("SELECT * FROM CARI_AYLIK WHERE AY=0 AND YIL=0 AND KARTID=:CARIID"),
         {{"CARIID", dealer}},
         nullptr,
         cols("BORC_TUTAR,ALACAK_TUTAR").split(u','),
         1,
         QVariant()},
        {"basket count",
         QStringLiteral("Select COUNT(ID) FROM KRV_BASKET WHERE CARIID=:PAR"),
         {{"PAR", 202}},
         nullptr,
         {},
         1,
         2},
        {"advertisements",
         QStringLiteral("select * from KRV_PARAMETRE WHERE START IS NULL AND FINISH IS NULL"),
         {},
         nullptr,
         cols("ID,ISSTOK,STOKID,DETAIL,START,FINISH,TIMING,PIC,REMOVE").split(u','),
         -1,
         QVariant()},
        {"announcement",
         QStringLiteral("SELECT REKLAMTEXT FROM REKLAM"),
         {},
         nullptr,
         {QStringLiteral("REKLAMTEXT")},
         1,
         QVariant()},
        {"answer count",
         QStringLiteral("SELECT COUNT(ID) FROM B2B_ONERI_SIKAYET WHERE CARIID=:ID AND USERNAME=:NM AND ISNEW=1"),
         {{"ID", dealer}, {"NM", QStringLiteral("CPU-1")}},
         "INSERT INTO B2B_ONERI_SIKAYET (CARIID,USERNAME,BASLIK,KONU,ISNEW) VALUES (201,'CPU-1','a','b',1),"
         "(201,'CPU-1','c','d',0),(201,'CPU-2','e','f',1),(201,'CPU-1','g','h',1)",
         {},
         1,
         2},
        {"connection check", QStringLiteral("SELECT 1"), {}, nullptr, {}, 1, 1},
        {"banner",
         QStringLiteral("SELECT TOP 1 BANNER FROM PVN_BANNER"),
         {},
         nullptr,
         {QStringLiteral("BANNER")},
         1,
         QVariant()},
        {"vehicle brands",
         QStringLiteral("Select IZAH From Grup WHERE TIP=100 AND IZAH<>'' GROUP BY IZAH"),
         {},
         nullptr,
         {QStringLiteral("IZAH")},
         9,
         QStringLiteral("DACIA")},
        {"vehicle models",
         QStringLiteral("SELECT SHM_OZEL_GRUP_02 FROM VW_SHM_KART WHERE SHM_OZEL_GRUP_01=:MARKA GROUP BY "
                        "SHM_OZEL_GRUP_02 ORDER BY SHM_OZEL_GRUP_02"),
         {{"MARKA", QStringLiteral("=SELECT SHM_OZEL_GRUP_01 FROM VW_SHM_KART ORDER BY SHM_ID LIMIT 1")}},
         nullptr,
         {QStringLiteral("SHM_OZEL_GRUP_02")},
         -1,
         QVariant()},
        {"advertising pictures",
         QStringLiteral("SELECT ID,STOKID,PICTURE FROM REKLAM_MEDIA"),
         {},
         nullptr,
         cols("ID,STOKID,PICTURE").split(u','),
         -1,
         QVariant()},
        {"basket: delete line",
         QStringLiteral("DELETE FROM KRV_BASKET WHERE ID=:ID"),
         {{"ID", QStringLiteral("=SELECT MIN(ID) FROM KRV_BASKET")}},
         nullptr,
         {},
         1,
         QVariant()},
        {"basket: listing A",
         listing(KdvA),
         {{"CID", 202}, {"CGI", QStringLiteral("=SELECT OZELGRUP1 FROM CARI WHERE ID=202")}},
         nullptr,
         cols("ID,STOKID,CARIID,MIKTAR,FIYAT,KDVSIZFIYAT,TARIH,SAAT,BEKLET,ONAY,TUTAR,ORAN,KODU,STOKADI,STOKTOPLAM,"
              "ISKONTO1,ISKONTO2,ISK1TOPLAM,ISK2TOPLAM,KDVTOPLAM")
             .split(u','),
         2,
         QVariant()},
        {"basket: listing B",
         listing(KdvB),
         {{"CID", 202}, {"CGI", QStringLiteral("=SELECT OZELGRUP5 FROM CARI WHERE ID=202")}},
         nullptr,
         cols("ID,STOKID,MIKTAR,FIYAT,KDVSIZFIYAT,ONAY,TUTAR,ORAN,KODU,STOKADI,STOKTOPLAM,ISKONTO1,ISKONTO2,ISK1TOPLAM,"
              "ISK2TOPLAM,KDVTOPLAM")
             .split(u','),
         2,
         QVariant()},
        {"order: marked lines",
         listing(KdvB) + QStringLiteral(" AND KRV_BASKET.ONAY=1"),
         {{"CID", 202}, {"CGI", QStringLiteral("=SELECT OZELGRUP5 FROM CARI WHERE ID=202")}},
         nullptr,
         cols("ID,STOKID,MIKTAR,KDVSIZFIYAT,ORAN,ISKONTO1,ISKONTO2,ISK1TOPLAM,ISK2TOPLAM,KDVTOPLAM,STOKTOPLAM")
             .split(u','),
         1,
         QVariant()},
        {"basket: existing line",
         QStringLiteral("SELECT * FROM KRV_BASKET WHERE STOKID=:STOKID AND CARIID=:CARIID"),
         {{"STOKID", 1}, {"CARIID", 202}},
         nullptr,
         cols("ID,MIKTAR,FIYAT,ONAY").split(u','),
         1,
         QVariant()},
        {"order: basket clean-up",
         QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=:CARIID AND ONAY=1"),
         {{"CARIID", 202}},
         nullptr,
         {},
         1,
         QVariant()},
        {"picture record",
         QStringLiteral("SELECT * FROM USER_PROGRAM WHERE RECORDID=:RID AND PARAMETRE=:PAR"),
         {{"RID", 1}, {"PAR", 1}},
         nullptr,
         cols("RECORDID,PARAMETRE,PROGRAM_ADI").split(u','),
         1,
         QVariant()},
        {"picture slot",
         QStringLiteral("SELECT LASTIMAGE FROM KRV_B2BUSERS WHERE CARIID=:ID AND SIRANO=:SN"),
         {{"ID", dealer}, {"SN", 1}},
         newUser,
         {QStringLiteral("LASTIMAGE")},
         1,
         QVariant()},
        {"campaign products",
         QString::fromUtf8(Campaign),
         {},
         nullptr,
         cols(
             "KOD,ID,ADI,PROGRAM_ADI,RESIMDURUM,SEMBOL,DOVIZID,DOVIZLITL,OZELALAN1,OZELALAN6,MIKTAR,MARKA,BIRIM,FIYATI,"
             "KAMPANYADURUMU,ORAN")
             .split(u','),
         8,
         QVariant()},
        {"delivery methods",
         QStringLiteral("select * from GRUP WHERE  TIP=1204"),
         {},
         nullptr,
         cols("ID,IZAH").split(u','),
         4,
         QVariant()},
        {"order: last number",
         QStringLiteral("SELECT FISNO FROM SIPARIS WHERE ID=(SELECT MAX(ID) FROM SIPARIS WHERE FISNO LIKE :PARAM)"),
         {{"PARAM", QStringLiteral("B2B-201-%")}},
         nullptr,
         {QStringLiteral("FISNO")},
         1,
         QStringLiteral("B2B-201-0007")},
        {"order: address",
         QStringLiteral(
             "SELECT ADRES1,ADRES2,(SELECT IZAH FROM GRUP WHERE GRUP.ID=ADRES.ULKEID) AS ULKE,(SELECT IZAH "
             "FROM GRUP WHERE GRUP.ID=ADRES.SEHIRID) AS SEHIR,ILCE,POSTAKODU,VERGINO,VERGIDAIRESI FROM ADRES "
             "WHERE ADRES.BOLUMID=11200 AND ADRES.KARTID=:PARAM"),
         {{"PARAM", dealer}},
         nullptr,
         cols("ADRES1,ADRES2,ULKE,SEHIR,ILCE,POSTAKODU,VERGINO,VERGIDAIRESI").split(u','),
         1,
         QVariant()},
        {"order: note",
         QStringLiteral("UPDATE SIPARIS SET ODURUMU=0,NOTLAR=:P WHERE FISNO=:FN"),
         {{"P", QStringLiteral("Not")}, {"FN", QStringLiteral("B2B-201-0005")}},
         nullptr,
         {},
         1,
         QVariant()},
        {"order: base unit",
         QStringLiteral("SELECT BIRIMID,KATSAYI FROM STK_BIRIM WHERE STK_BIRIM.STOKID=:STKID AND STK_BIRIM.SIRANO=0"),
         {{"STKID", 1}},
         nullptr,
         cols("BIRIMID,KATSAYI").split(u','),
         1,
         QVariant()},
        {"statement: opening date",
         QStringLiteral("SELECT DEVIRTARIHI FROM FIRMA"),
         {},
         nullptr,
         {QStringLiteral("DEVIRTARIHI")},
         1,
         QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {"statement: invoice total",
         QStringLiteral("SELECT COALESCE(SUM(GENELTOPLAM),0) FROM FATURA WHERE CARIID=") + QString::number(201)
             + QStringLiteral(" AND IPTAL=0 AND TIP IN (20,22)"),
         {},
         nullptr,
         {},
         1,
         QVariant()},
        {"statement: invoice lines",
         QStringLiteral("select S.*,KOD AS URUNKOD,ADI AS URUNADI FROM VW_SHM_HAREKET S\r\nLEFT JOIN STOK T ON "
                        "T.ID=S.ORJINAL_STOK_ID\r\n WHERE \r\nS.HAR_BOLUM_ID IN (12600,12700) AND "
                        "S.HAR_FATURA_ID=:HAR_OWNER_ID AND S.HAR_CARI_ID=:CARIID"),
         {{"HAR_OWNER_ID", QStringLiteral("=SELECT MIN(ID) FROM FATURA WHERE CARIID=201 AND IPTAL=0")},
          {"CARIID", 201}},
         nullptr,
         cols("URUNKOD,URUNADI,HAR_MIKTAR,HAR_MIKTAR_1,HAR_BIRIM_1,HAR_FIYAT,HAR_TUTAR,HAR_KDV_TUTARI,"
              "HAR_ISKONTOLAR_TOPLAMI,SATIR_GENEL_TOPLAM,HAR_FATURA_ID,HAR_BOLUM_ID")
             .split(u','),
         -1,
         QVariant()},
        {"open orders",
         QStringLiteral("select * from SIPARIS where CARIID=:CAR AND TIP=20 AND FATURAID=-1 AND IRSALIYEID=-1"),
         {{"CAR", dealer}},
         nullptr,
         cols("ID,FISNO,FISTAR,FISSAAT,STOKTOPLAM,HIZMETTOPLAM,KALEMISKTOPLAM,KALEMKDVTOPLAM,ARATOPLAM,FISKDVTUTARI,"
              "GENELTOPLAM,NOTLAR")
             .split(u','),
         3,
         QVariant()},
        {"open order lines",
         QStringLiteral(
             "select *,(SELECT ADI FROM STOK WHERE STOK.ID=SIP_HAR.KARTID) AS STOKADI FROM SIP_HAR where FISID=:ID"),
         {{"ID", QStringLiteral("=SELECT ID FROM SIPARIS WHERE FISNO='B2B-201-0005'")}},
         nullptr,
         cols(
             "ID,FISID,KARTID,STOKADI,MIKTAR,FIYAT,DFIYAT,KUR_YEREL,KUR_RAPOR,KDVORANI,TUTAR,DTUTAR,KDVMATRAHI,ACIKLAMA")
             .split(u','),
         -1,
         QVariant()},
        {"order line note",
         QStringLiteral("UPDATE SIP_HAR SET ACIKLAMA=:AC WHERE ID=:ID"),
         {{"AC", QStringLiteral("Not\r\nikinci satır")}, {"ID", QStringLiteral("=SELECT MIN(ID) FROM SIP_HAR")}},
         nullptr,
         {},
         1,
         QVariant()},
        {"purchase history",
         QString::fromUtf8(History),
         {{"CARIID", dealer},
          {"KARTID", QStringLiteral("=SELECT KARTID FROM STK_FIS_HAR WHERE CARIID=201 ORDER BY ID LIMIT 1")}},
         nullptr,
         cols("FISNO,FISTAR,KOD,ADI,MIKTAR,FIYAT,TUTAR,NETTUTAR,ISKONTO1,ISKONTO2,ISKONTO3,ISKONTO4,ISKONTO5")
             .split(u','),
         -1,
         QVariant()},
        {"suggestions",
         QStringLiteral("SELECT * FROM B2B_ONERI_SIKAYET WHERE CARIID=:ID AND USERNAME=:NM"),
         {{"ID", dealer}, {"NM", QStringLiteral("CPU-1")}},
         "INSERT INTO B2B_ONERI_SIKAYET (CARIID,USERNAME,TARIHSAAT,BASLIK,KONU,ISNEW) VALUES "
         "(201,'CPU-1','2026-06-01 10:00:00','Konu','Metin',0)",
         cols("ID,CARIID,USERNAME,TARIHSAAT,BASLIK,KONU,CEVAP,ISNEW").split(u','),
         1,
         QVariant()},
    };
}

// The text the client itself sends at a place, or a null string where the client does not send it yet.
QString clientText(const std::string& where, TDM& dm)
{
    // Maps each case name to the client object that holds a text for that place. Lambdas delay the
    // call, so only the matched source is asked for its text.
    const std::map<std::string, std::function<QString()>> sources = {
        {"login: dealer", [&] { return dm.Cari->sql(); }},
        {"login: user row", [&] { return dm.UserLogin->sql(); }},
        {"login: banner count", [] { return Login::bannerCountText(); }},
        {"login: balance", [&] { return dm.CariAylik->sql(); }},
        {"basket count", [&] { return dm.BasketCount->sql(); }},
        {"advertisements", [&] { return dm.Reklam->sql(); }},
        {"announcement", [&] { return dm.ReklamQuery->sql(); }},
        {"answer count", [&] { return dm.Oneri_Sikayet_Kontrol->sql(); }},
        {"open order lines", [&] { return dm.GetSiparisDt->sql(); }},
        {"basket: listing A", [] { return BasketStore::listingTextA(); }},
        {"basket: listing B", [] { return BasketStore::listingTextB(); }},
        {"campaign products", [] { return CampaignProducts::queryText(); }},
    };
    auto it = sources.find(where);
    // A null QString means the client holds no text here, and the runner then uses the case's own
    // text. An empty but non-null text would still be compared.
    return it == sources.end() ? QString() : it->second();
}

// The parameter is an index into cases().
class SqlTexts : public ::testing::TestWithParam<size_t>
{
};

TEST_P(SqlTexts, RunUnchangedWithTheColumnsTheClientReads)
{
    // Taken by copy, so the case's text can be replaced by the client's text below.
    SqlCase c = cases()[GetParam()];
    SCOPED_TRACE(c.where);
    TDM dm;
    const QString sent = clientText(c.where, dm);
    if (!sent.isNull()) {
        // The client's text is still run after a mismatch. A single case thus reports both the
        // difference and whether the client's own text works.
        EXPECT_EQ(sent, c.sql) << "the client sends another text";
        c.sql = sent;
    }
    // Each case builds its own fixture, and the arrange statements run on it before the connection
    // opens.
    ErpFixture erpDb;
    if (c.arrange)
        erpDb.db().execute(QString::fromUtf8(c.arrange));
    Connection connection(QStringLiteral("VelmData"));
    erpDb.open(connection);

    DataSet ds(QStringLiteral("General"), &connection);
    ds.setSql(c.sql);
    // Parameters are bound in the order listed. A '=' value is resolved against the fixture first,
    // for example "=SELECT MIN(ID) FROM KRV_BASKET" binds the lowest basket line ID.
    for (const Value& p : c.params) {
        QVariant v = p.value;
        if (v.typeId() == QMetaType::QString && v.toString().startsWith(u'='))
            v = erpDb.scalar(v.toString().mid(1));
        ds.setParam(QString::fromLatin1(p.name), v);
    }
    // Case-insensitive after trimming, so "Select COUNT(ID) ..." opens as a dataset. INSERT,
    // UPDATE and DELETE texts go to execSql, whose count of changed rows must equal c.rows.
    const bool returnsRows = c.sql.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive);
    if (!returnsRows) {
        EXPECT_EQ(ds.execSql(), c.rows);
        return;
    }
    ds.open();
    // Only the listed columns are required. A text may return more, as SELECT * does.
    for (const QString& column : c.columns)
        EXPECT_TRUE(ds.hasField(column)) << column.toStdString();
    if (c.rows >= 0)
        EXPECT_EQ(ds.recordCount(), c.rows);
    else
        EXPECT_GT(ds.recordCount(), 0);
    if (!c.firstValue.isNull() && ds.recordCount() > 0) {
        ds.first();
        EXPECT_EQ(ds.field(0).value(), c.firstValue) << ds.field(0).asString().toStdString();
    }
}

// Creates one test per case, with indices from 0 up to cases().size() minus 1.
INSTANTIATE_TEST_SUITE_P(EveryText, SqlTexts, ::testing::Range(size_t(0), cases().size()));

// The figures behind the texts: a listing's discount columns and the campaign price in lira.
TEST(SqlTextValues, BasketListingsApplyTheDealersGroupsAndTheVatPart)
{
    // Uses the seeded content, then overwrites stock 1 and the basket so that exactly one line
    // with known figures remains.
    ErpFixture erpDb;
    // One line of known figures: price 120 with VAT 20, quantity 2, matrix rates 10 and 5 for group B only.
    erpDb.db().execute(QStringLiteral(
        "DELETE FROM KRV_BASKET; UPDATE STOK SET KDVID=1, OZELGRUP8=900 WHERE ID=1;"
        "DELETE FROM ISKMATRIS_GRUP WHERE STOKGRUPID=900;"
        "INSERT INTO ISKMATRIS_GRUP (STOKGRUPID,CARIGRUPID,ISKONTO1,ISKONTO2) SELECT 900, OZELGRUP1, 10, 5 FROM CARI WHERE ID=202;"
        "INSERT INTO KRV_BASKET (CARIID,STOKID,MIKTAR,FIYAT,TUTAR,ONAY,BEKLET) VALUES (202,1,2,120,240,1,0)"));
    Connection connection(QStringLiteral("VelmData"));
    erpDb.open(connection);
    DataSet ds(QStringLiteral("BasketGet"), &connection);

    // Text A with group OZELGRUP1 matches the inserted matrix row. Net price 120/(1+20/100) = 100.
    // ISK1TOPLAM is 100*10/100*2 = 20. ISK2TOPLAM is (100-10)*5/100*2 = 9. KDVTOPLAM is
    // (120-100)*2 = 40.
    ds.setSql(BasketStore::listingTextA());
    ds.setParam(QStringLiteral("CID"), 202);
    ds.setParam(QStringLiteral("CGI"), erpDb.scalar(QStringLiteral("SELECT OZELGRUP1 FROM CARI WHERE ID=202")));
    ds.open();
    // The stale ISKMATRIS_GRUP rows for group 900 were deleted first, so the join adds no extra
    // rows.
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_NEAR(ds.fieldByName(QStringLiteral("KDVSIZFIYAT")).asFloat(), 100.0, 1e-9);
    EXPECT_NEAR(ds.fieldByName(QStringLiteral("ISK1TOPLAM")).asFloat(), 20.0, 1e-9);
    EXPECT_NEAR(ds.fieldByName(QStringLiteral("ISK2TOPLAM")).asFloat(), 9.0, 1e-9);
    EXPECT_NEAR(ds.fieldByName(QStringLiteral("KDVTOPLAM")).asFloat(), 40.0, 1e-9);

    // Text B with the other group: no matrix row, so no discounts; the VAT part goes through the function
    // with NULL rates.
    ds.close();
    ds.setSql(BasketStore::listingTextB());
    ds.setParam(QStringLiteral("CID"), 202);
    ds.setParam(QStringLiteral("CGI"), erpDb.scalar(QStringLiteral("SELECT OZELGRUP5 FROM CARI WHERE ID=202")));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    // COALESCE turns the missing matrix rate into 0. The function's KDVTOPLAM must also stay 20*2
    // = 40, so NULL rates must leave the value undiscounted.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ISKONTO1")).asFloat(), 0.0);
    EXPECT_NEAR(ds.fieldByName(QStringLiteral("KDVTOPLAM")).asFloat(), 40.0, 1e-9);
}

TEST(SqlTextValues, CampaignPriceOfAForeignProductUsesTheLatestRate)
{
    ErpFixture erpDb;
    Connection connection(QStringLiteral("VelmData"));
    erpDb.open(connection);
    DataSet ds(QStringLiteral("FirsatUrunleri"), &connection);
    // Runs the client's campaign text as it stands, so this checks the client's KURGIRIS join
    // rather than the case's copy.
    ds.setSql(CampaignProducts::queryText());
    ds.open();
    // 3, 13, 23 and 33 are priced in USD, 14 and 34 in EUR, 10 and 30 in TL. Check each against its rate.
    int checked = 0;
    // Recomputes every row independently: the type 'K' price of the same stock times the latest
    // rate of its currency, or 1 for currency 1. Eight rows must be checked.
    for (ds.first(); !ds.eof(); ds.next()) {
        const int id = ds.fieldByName(QStringLiteral("ID")).asInteger();
        const double campaign =
            erpDb.scalar(QStringLiteral("SELECT FIYAT FROM STK_FIYAT WHERE STOKID=? AND TIP='K'"), {id}).toDouble();
        const int currency = ds.fieldByName(QStringLiteral("DOVIZID")).asInteger();
        const double rate =
            currency == 1
                ? 1.0
                : erpDb
                      .scalar(
                          QStringLiteral("SELECT KURVALUE FROM KURGIRIS WHERE DOVIZID=? ORDER BY TARIH DESC LIMIT 1"),
                          {currency})
                      .toDouble();
        EXPECT_NEAR(ds.fieldByName(QStringLiteral("DOVIZLITL")).asFloat(), campaign * rate, 1e-6) << id;
        ++checked;
    }
    EXPECT_EQ(checked, 8);
}

TEST(SqlErrors, NameTheUnknownObject)
{
    // An empty fixture is enough here, since each statement must fail before any row matters.
    ErpFixture erpDb(ErpFixture::Content::Empty);
    Connection connection(QStringLiteral("VelmData"));
    erpDb.open(connection);
    struct Bad {
        const char* sql;
        const char* named;
    } bad[] = {
        {"SELECT * FROM NO_SUCH_TABLE", "NO_SUCH_TABLE"},
        {"SELECT NO_SUCH_COLUMN FROM CARI", "NO_SUCH_COLUMN"},
        {"INSERT INTO SIP_HAR (FISID, ACIKLAMA) VALUES (1, :AC)", "SIP_HAR.ACIKLAMA"},
    };
    // Each bad text gets a fresh dataset. The DatabaseError text must contain the named table,
    // column or table.column.
    for (const Bad& b : bad) {
        DataSet ds(QStringLiteral("General"), &connection);
        ds.setSql(QString::fromUtf8(b.sql));
        // Only the INSERT has :AC. It is given 101 characters so that the statement fails on the
        // column's length rather than on a missing object.
        if (ds.hasParam(QStringLiteral("AC")))
            ds.setParam(QStringLiteral("AC"), QString(101, u'x')); // one more than the column holds
        try {
            // Case-sensitive here, and every bad SELECT is written in upper case. Reaching
            // ADD_FAILURE means the statement ran without throwing.
            if (ds.sql().startsWith(QStringLiteral("SELECT")))
                ds.open();
            else
                ds.execSql();
            ADD_FAILURE() << "ran: " << b.sql;
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(b.named))) << e.text().toStdString();
        }
    }
    // Opening a stored procedure that does not exist must throw, and the error text must carry the
    // procedure's name.
    StoredProc proc(QStringLiteral("x"), &connection, QStringLiteral("NO_SUCH_PROC"));
    try {
        proc.open();
        ADD_FAILURE() << "called an unknown procedure";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NO_SUCH_PROC"))) << e.text().toStdString();
    }
}

} // namespace
