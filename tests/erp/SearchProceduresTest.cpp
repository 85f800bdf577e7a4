/*
 * Checks the embedded ERP's product searches as the client calls them, through the StoredProc
 * objects of a TDM data module: TESTARA takes one text, cumleayir up to ten words, categorysearch
 * nine prefixed criteria and reklamurun one product id. The fixture opens the seeded database on
 * the module's VelmData connection, points the global DM at the module for the test's duration,
 * and hands the first fixture dealer's CARI id to the search helpers as @carigrupid. Answers are
 * checked against direct queries on the ERP tables, and scanEveryProduct rebuilds the matching,
 * ranking and 1000-row cut the slow way so the searches can be compared against it.
 */
#include "erp/SearchProcedures.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SearchKeyIndex.h"
#include "erp/SqliteDb.h"
#include "tests/support/ErpFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class SearchProceduresTest : public ::testing::Test
{
protected:
    // DM is set to this test's module and reset to null in TearDown, so no later code reaches a
    // module destroyed with the fixture; the dealer id is looked up by the first fixture dealer's
    // code rather than assumed.
    void SetUp() override
    {
        DM = &dm;
        erp.open(*dm.VelmData);
        dealerId = erp.scalar(QStringLiteral("SELECT ID FROM CARI WHERE KOD=?"),
                              {QString::fromUtf8(ErpFixture::dealer(0).code)})
                       .toInt();
    }
    void TearDown() override { DM = nullptr; }

    // A product with a TL default sales price and a stock of 50.
    void addProduct(int id, const QString& kod, const QString& adi, const QString& oem = QString())
    {
        // Three rows make a searchable product: the STOK card, a default sales price ('S',
        // DEFFIYAT 1) of 100 in currency 1, which the price test treats as rate 1, and a stock
        // total of 50 on the YIL 0, AY 0, DEPOID -2 row; a null oem leaves OZELALAN1 NULL rather
        // than empty text.
        erp.db().execute(QStringLiteral("INSERT INTO STOK (ID, KOD, ADI, KDVID, OZELALAN1) VALUES (?,?,?,1,?)"),
                         {id, kod, adi, oem.isNull() ? QVariant() : QVariant(oem)});
        erp.db().execute(QStringLiteral("INSERT INTO STK_FIYAT (STOKID, TIP, DEFFIYAT, KDVDAHIL, DOVIZID, FIYAT) "
                                        "VALUES (?, 'S', 1, 1, 1, 100)"),
                         {id});
        erp.db().execute(
            QStringLiteral("INSERT INTO STK_AYLIK (KARTID, YIL, AY, DEPOID, MEVCUT) VALUES (?, 0, 0, -2, 50)"), {id});
    }

    // The procedure is closed before its parameters change and opened again, and the same object
    // is returned, so a reference kept from an earlier search reads the new rows.
    StoredProc& search(const QString& text)
    {
        dm.TESTARA->close();
        dm.TESTARA->setParam(QStringLiteral("@carigrupid"), dealerId);
        dm.TESTARA->setParam(QStringLiteral("@SFIELD"), text);
        dm.TESTARA->open();
        return *dm.TESTARA;
    }
    StoredProc& words(const QStringList& w)
    {
        dm.cumleayir->close();
        dm.cumleayir->setParam(QStringLiteral("@carigrupid"), dealerId);
        // Slots past the given words get a null text; words beyond the tenth are not passed.
        for (int i = 1; i <= 10; ++i)
            dm.cumleayir->setParam(QStringLiteral("@SFIELD%1").arg(i), i <= w.size() ? w[i - 1] : QString());
        dm.cumleayir->open();
        return *dm.cumleayir;
    }
    StoredProc& category(const QStringList& p)
    {
        dm.categorysearch->close();
        dm.categorysearch->setParam(QStringLiteral("@carigrupid"), dealerId);
        // Nine criterion slots, filled in order; an empty list sends nine null texts.
        for (int i = 1; i <= 9; ++i)
            dm.categorysearch->setParam(QStringLiteral("@SFIELD%1").arg(i), i <= p.size() ? p[i - 1] : QString());
        dm.categorysearch->open();
        return *dm.categorysearch;
    }
    static QStringList column(DataSet& ds, const QString& field)
    {
        QStringList out;
        // The cursor is left at eof, so a caller reading fields afterwards must move it first.
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(field).asString();
        return out;
    }

    // Declared before dm, so the fixture is built first and destroyed after the data module whose
    // connection it opened.
    ErpFixture erp;
    TDM dm;
    int dealerId = 0;
};

TEST_F(SearchProceduresTest, RowsCarryStatusCampaignPictureAndTheDealersPrice)
{
    // Fixture products by id: 3 campaign + USD, 4 limited + EUR, 5 out of stock, 6 on order, 7 in stock,
    // 13 campaign and on order, 17 without a stock row; odd ids have a picture.
    const struct {
        int id;
        const char* miktar;
        bool campaign;
    } cases[] = {{3, "VAR", true},  {4, "SINIRLI", false}, {5, "YOK", false}, {6, "TEDARİK", false},
                 {7, "VAR", false}, {13, "TEDARİK", true}, {17, "VAR", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString kod = erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {c.id}).toString();
        // Searching by the product's own code puts it first, which the next checks read.
        StoredProc& p = search(kod);
        ASSERT_GE(p.recordCount(), 1);
        p.first();
        EXPECT_EQ(p.fieldByName(QStringLiteral("ID")).asInteger(), c.id) << "the exact code comes first";
        EXPECT_EQ(p.fieldByName(QStringLiteral("MIKTAR")).asString(), QString::fromUtf8(c.miktar));
        EXPECT_EQ(p.fieldByName(QStringLiteral("KAMPANYADURUMU")).asString() == u"KAMPANYALI", c.campaign);
        // Odd fixture ids have a picture: 3, 5, 7, 13 and 17 expect PROGRAM_ADI set and "RESİM
        // VAR".
        const bool picture = c.id % 2 == 1;
        EXPECT_EQ(p.fieldByName(QStringLiteral("PROGRAM_ADI")).isNull(), !picture);
        EXPECT_EQ(p.fieldByName(QStringLiteral("RESIMDURUM")).asString(),
                  picture ? QStringLiteral("RESİM VAR") : QStringLiteral("RESİM YOK"));

        // The dealer's price follows from the ERP's own tables.
        const ResultSet price = erp.db().query(
            QStringLiteral("SELECT F.FIYAT, F.DOVIZID, (SELECT KURVALUE FROM KURGIRIS K WHERE K.DOVIZID=F.DOVIZID "
                           "ORDER BY TARIH DESC LIMIT 1), D.SEMBOL FROM STK_FIYAT F JOIN DOVIZ D ON D.ID=F.DOVIZID "
                           "WHERE F.STOKID=? AND F.TIP='S' AND F.DEFFIYAT=1"),
            {c.id});
        // Currency 1 counts as rate 1; any other currency takes the KURGIRIS rate with the latest
        // TARIH. A price of 10 at a rate of 30 would give a DOVIZLITL of 300.
        const double rate = price.at(0, 1).toInt() == 1 ? 1.0 : price.at(0, 2).toDouble();
        const double tl = price.at(0, 0).toDouble() * rate;
        EXPECT_NEAR(p.fieldByName(QStringLiteral("FIYATI")).asFloat(), price.at(0, 0).toDouble(), 1e-9);
        EXPECT_EQ(p.fieldByName(QStringLiteral("SEMBOL")).asString(), price.at(0, 3).toString());
        EXPECT_NEAR(p.fieldByName(QStringLiteral("DOVIZLITL")).asFloat(), tl, 1e-6);
        // The rates of the product group's row for the dealer's group, as the basket listing reads them.
        const ResultSet rates = erp.db().query(
            QStringLiteral("SELECT COALESCE(I.ISKONTO1,0), COALESCE(I.ISKONTO2,0) FROM STOK S JOIN CARI C ON C.ID=?"
                           " LEFT JOIN ISKMATRIS_GRUP I ON I.STOKGRUPID=S.OZELGRUP8 AND I.CARIGRUPID=C.OZELGRUP1"
                           " WHERE S.ID=?"),
            {dealerId, c.id});
        const double d1 = p.fieldByName(QStringLiteral("ISKONTO")).asFloat();
        const double d2 = p.fieldByName(QStringLiteral("ISKONTO2")).asFloat();
        // The rates query joins the product's OZELGRUP8 with the dealer's OZELGRUP1 and turns a
        // missing ISKMATRIS_GRUP row into 0.
        EXPECT_DOUBLE_EQ(d1, rates.at(0, 0).toDouble());
        EXPECT_DOUBLE_EQ(d2, rates.at(0, 1).toDouble());
        // The two discounts apply one after the other, not added: a lira price of 100 with 10 and
        // 5 gives 100 × 0.9 × 0.95 = 85.5.
        EXPECT_NEAR(p.fieldByName(QStringLiteral("ISKONTOLUSU")).asFloat(), tl * (1 - d1 / 100) * (1 - d2 / 100), 1e-6);
    }
}

TEST_F(SearchProceduresTest, LookedUpColumnsTakeTheLowestIdRowOrStayNull)
{
    // Where a table holds several rows for a product, the lowest ID is the product's: each case puts a row
    // with a lower ID beside the fixture's own (moved up) or adds one that must not count.
    erp.db().script(QStringLiteral(
        "UPDATE STK_FIYAT SET ID=ID+100000 WHERE STOKID=1;"
        "INSERT INTO STK_FIYAT (ID, STOKID, TIP, DEFFIYAT, KDVDAHIL, DOVIZID, FIYAT) VALUES (90001, 1, 'S', 1, 0, 2, 7.5);"
        "UPDATE STK_AYLIK SET ID=ID+100000 WHERE KARTID=2;"
        "INSERT INTO STK_AYLIK (ID, KARTID, YIL, AY, DEPOID, MEVCUT) VALUES (90002, 2, 0, 0, -2, 0);"
        "INSERT INTO STK_AYLIK (KARTID, YIL, AY, DEPOID, MEVCUT) VALUES (2, 0, 0, 1, 99);"
        "UPDATE USER_PROGRAM SET ID=ID+100000 WHERE RECORDID=3;"
        "INSERT INTO USER_PROGRAM (ID, RECORDID, PARAMETRE, PROGRAM_ADI) VALUES (90003, 3, 1, 'ikinci.jpg');"
        "INSERT INTO USER_PROGRAM (RECORDID, PARAMETRE, PROGRAM_ADI) VALUES (4, 2, 'belge.pdf');"
        "DELETE FROM STK_BIRIM WHERE STOKID=5;"
        "UPDATE STK_BIRIM SET ID=ID+100000 WHERE STOKID=6;"
        "INSERT INTO GRUP (ID, TIP, KOD, IZAH) VALUES (90006, 1, 'KOLI', 'KOLİ');"
        "INSERT INTO STK_BIRIM (ID, STOKID, SIRANO, BIRIMID) VALUES (90006, 6, 0, 90006);"
        "INSERT INTO STK_BIRIM (STOKID, SIRANO, BIRIMID) VALUES (6, 1, 1);"
        "UPDATE STOK SET KDVID=999, OZELGRUP1=NULL WHERE ID=8;"
        "DELETE FROM STK_FIYAT WHERE STOKID=9 AND TIP='S';"
        "INSERT INTO STK_FIYAT (STOKID, TIP, DEFFIYAT, FIYAT) VALUES (9, 'K', 0, 80);"
        "UPDATE STK_FIYAT SET DEFFIYAT=0 WHERE STOKID=11 AND TIP='S';"
        "UPDATE STOK SET OZELGRUP1=424242 WHERE ID=12;"));

    const struct {
        int id;
        const char* field;
        QVariant want; // null: the cell is NULL
    } cases[] = {
        {1, "FIYATI", 7.5},                   // the lower-ID default price ...
        {1, "DOVIZID", 2},                    // ... with its own currency
        {2, "MIKTAR", QStringLiteral("YOK")}, // the lower-ID stock total; another depot's row does not count
        {3, "PROGRAM_ADI", QStringLiteral("ikinci.jpg")},
        {4, "PROGRAM_ADI", QVariant()}, // a record of another kind is no picture
        {4, "RESIMDURUM", QStringLiteral("RESİM YOK")},
        {5, "BIRIM", QVariant()},             // no unit
        {6, "BIRIM", QStringLiteral("KOLİ")}, // the lower-ID base unit; a second unit does not count
        {7, "ORAN", 20.0},                    // untouched: rate, maker and unit as the fixture has them
        {7, "MARKA", QStringLiteral("TARMAK")},
        {7, "BIRIM", QStringLiteral("ADET")},
        {8, "ORAN", QVariant()},   // a VAT rate that is not in the table
        {8, "MARKA", QVariant()},  // no maker
        {9, "FIYATI", QVariant()}, // a campaign price only
        {9, "KAMPANYADURUMU", QStringLiteral("KAMPANYALI")},
        {11, "FIYATI", QVariant()}, // a sales price that is not the default
        {12, "MARKA", QVariant()},  // a maker group that is not in the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.field);
        StoredProc& p = search(erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {c.id}).toString());
        ASSERT_GE(p.recordCount(), 1);
        p.first();
        ASSERT_EQ(p.fieldByName(QStringLiteral("ID")).asInteger(), c.id);
        const QVariant got = p.fieldByName(QString::fromLatin1(c.field)).value();
        // Null and non-null are checked apart, since NULL and an empty text would compare alike as
        // strings.
        EXPECT_EQ(got.isNull(), c.want.isNull());
        if (!c.want.isNull()) {
            // Compared as text, so 7.5 against a REAL cell or 2 against an integer needs no type
            // match.
            EXPECT_EQ(got.toString().toStdString(), c.want.toString().toStdString());
        }
    }
}

TEST_F(SearchProceduresTest, RatesComeFromTheProductGroupOnly)
{
    // The maker has a row for the dealer's group, the product group none: no discount, as in the basket.
    addProduct(1001, QStringLiteral("QM-1"), QStringLiteral("MATRİS DENEME"));
    // Only the maker group (OZELGRUP1, 9001) has a matrix row, the product group (OZELGRUP8, 9002)
    // none, so both rates read 0 and ISKONTOLUSU is the full price of 100.
    erp.db().execute(QStringLiteral(
        "UPDATE STOK SET OZELGRUP1=9001, OZELGRUP8=9002 WHERE ID=1001;"
        "INSERT INTO ISKMATRIS_GRUP (STOKGRUPID, CARIGRUPID, ISKONTO1, ISKONTO2) SELECT 9001, OZELGRUP1, 20, 7.5"
        " FROM CARI WHERE ID=201"));
    StoredProc& p = search(QStringLiteral("QM-1"));
    ASSERT_EQ(p.recordCount(), 1);
    EXPECT_EQ(p.fieldByName(QStringLiteral("ISKONTO")).asFloat(), 0.0);
    EXPECT_EQ(p.fieldByName(QStringLiteral("ISKONTO2")).asFloat(), 0.0);
    EXPECT_NEAR(p.fieldByName(QStringLiteral("ISKONTOLUSU")).asFloat(), 100.0, 1e-9);

    // The product group's row with ISKONTO2 NULL reads as 10 and 0: 100 × 0.9 = 90.
    erp.db().execute(
        QStringLiteral("INSERT INTO ISKMATRIS_GRUP (STOKGRUPID, CARIGRUPID, ISKONTO1, ISKONTO2) SELECT 9002, OZELGRUP1,"
                       " 10, NULL FROM CARI WHERE ID=201"));
    // The result is read through p, the same procedure object the first search returned.
    search(QStringLiteral("QM-1"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("ISKONTO")).asFloat(), 10.0);
    EXPECT_EQ(p.fieldByName(QStringLiteral("ISKONTO2")).asFloat(), 0.0);
    EXPECT_NEAR(p.fieldByName(QStringLiteral("ISKONTOLUSU")).asFloat(), 90.0, 1e-9);
}

TEST_F(SearchProceduresTest, APriceInACurrencyWithoutARateHasNoLiraFigure)
{
    // Product 3 is priced in USD, product 7 in TL.
    erp.db().execute(QStringLiteral("DELETE FROM KURGIRIS WHERE DOVIZID=2"));
    for (int id : {3, 7}) {
        SCOPED_TRACE(id);
        StoredProc& p = search(erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {id}).toString());
        ASSERT_GE(p.recordCount(), 1);
        p.first();
        ASSERT_EQ(p.fieldByName(QStringLiteral("ID")).asInteger(), id);
        EXPECT_FALSE(p.fieldByName(QStringLiteral("FIYATI")).isNull());
        EXPECT_EQ(p.fieldByName(QStringLiteral("DOVIZLITL")).isNull(), id == 3);
        EXPECT_EQ(p.fieldByName(QStringLiteral("ISKONTOLUSU")).isNull(), id == 3);
    }
}

TEST_F(SearchProceduresTest, ExactCodeThenCodePrefixThenTheRest)
{
    addProduct(1001, QStringLiteral("QX-1"), QStringLiteral("PARÇA A"));
    addProduct(1002, QStringLiteral("QX100"), QStringLiteral("PARÇA B"));
    addProduct(1003, QStringLiteral("AA-QX1"), QStringLiteral("PARÇA C"));
    addProduct(1004, QStringLiteral("ZZ9"), QStringLiteral("PARÇA QX1 İÇİN"));
    // "qx1" equals QX-1 once the dash is dropped (exact, first), starts QX100 (prefix, second),
    // and lies inside AA-QX1's code and ZZ9's name; those last two follow in code order.
    EXPECT_EQ(column(search(QStringLiteral("qx1")), QStringLiteral("KOD")),
              (QStringList{QStringLiteral("QX-1"), QStringLiteral("QX100"), QStringLiteral("AA-QX1"),
                           QStringLiteral("ZZ9")}));
}

TEST_F(SearchProceduresTest, MatchesIgnoreTurkishCaseAndCodePunctuation)
{
    addProduct(1001, QStringLiteral("34A12B5"), QStringLiteral("IŞIK ANAHTARI"), QStringLiteral("OE 77/1.2"));
    addProduct(1002, QStringLiteral("ZZ-1"), QStringLiteral("İÇ LASTİK"));
    addProduct(1003, QStringLiteral("ZZ-3"), QStringLiteral("yağ süzgeci, çöp kovası"));
    const struct {
        const char* text;
        int id;
    } cases[] = {
        {"ış", 1001},       {"ışık", 1001}, {"34-A.12/b5", 1001},  {"oe7712", 1001},     {"iç lastik", 1002},
        {"İÇLASTİK", 1002}, {"zz1", 1002},  {"YAĞ SÜZGECİ", 1003}, {"ÇÖP KOVASI", 1003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StoredProc& p = search(QString::fromUtf8(c.text));
        ASSERT_EQ(p.recordCount(), 1);
        EXPECT_EQ(p.fieldByName(QStringLiteral("ID")).asInteger(), c.id);
    }
}

TEST_F(SearchProceduresTest, QuotesPercentAndSqlInTheTextAreSearchedLiterally)
{
    addProduct(1001, QStringLiteral("OIL-1"), QStringLiteral("%100 SENTETİK YAĞ"));
    addProduct(1002, QStringLiteral("A_B"), QStringLiteral("O'RING"));
    const int before = erp.scalar(QStringLiteral("SELECT COUNT(*) FROM STOK")).toInt();
    // "%" and "_" match only the products holding those characters, so neither acts as a LIKE
    // wildcard.
    EXPECT_EQ(column(search(QStringLiteral("%")), QStringLiteral("ID")), QStringList{QStringLiteral("1001")});
    EXPECT_EQ(column(search(QStringLiteral("_")), QStringLiteral("ID")), QStringList{QStringLiteral("1002")});
    EXPECT_EQ(column(search(QStringLiteral("O'R")), QStringLiteral("ID")), QStringList{QStringLiteral("1002")});
    // The text is searched as text; the STOK count afterwards shows no statement inside it ran.
    EXPECT_EQ(search(QStringLiteral("x';DELETE FROM STOK;--")).recordCount(), 0);
    EXPECT_EQ(words({QStringLiteral("'"), QStringLiteral("OR"), QStringLiteral("1=1")}).recordCount(), 0);
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM STOK")).toInt(), before);
}

TEST_F(SearchProceduresTest, EmptyTextListsNothing)
{
    EXPECT_EQ(search(QString()).recordCount(), 0);
    // A text of punctuation and spaces counts as empty.
    EXPECT_EQ(search(QStringLiteral(" - ")).recordCount(), 0);
    EXPECT_EQ(words({QString(), QString()}).recordCount(), 0);
    EXPECT_EQ(category({}).recordCount(), 0);
    // The shape stays the same with no rows.
    for (const QString& f : TDM::productRowFields())
        EXPECT_TRUE(dm.categorysearch->hasField(f)) << f.toStdString();
}

TEST_F(SearchProceduresTest, WordSearchNeedsEveryNonEmptyWord)
{
    // "QZ" keeps the demo catalogue's own brake pads out of the answers.
    addProduct(1001, QStringLiteral("FB-1"), QStringLiteral("QZ FREN BALATASI ÖN"));
    addProduct(1002, QStringLiteral("FB-2"), QStringLiteral("QZ FREN BALATASI ARKA"));
    addProduct(1003, QStringLiteral("FD-1"), QStringLiteral("QZ FREN DİSKİ ÖN"));
    // The empty second slot is skipped; FD-1 lacks "BALATA" and drops out, and FB-1 comes before
    // FB-2 in code order.
    EXPECT_EQ(column(words({QStringLiteral("FREN"), QString(), QStringLiteral("BALATA"), QStringLiteral("QZ")}),
                     QStringLiteral("ID")),
              (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    // Lower case and a different word order still match; adding "ön" leaves only FB-1.
    EXPECT_EQ(
        column(words({QStringLiteral("qz"), QStringLiteral("ön"), QStringLiteral("fren"), QStringLiteral("balata")}),
               QStringLiteral("ID")),
        QStringList{QStringLiteral("1001")});
}

TEST_F(SearchProceduresTest, CategorySearchAndsItsCriteria)
{
    // Every product of the brand and model, and nothing else.
    const ResultSet pair = erp.db().query(QStringLiteral(
        "SELECT SHM_OZEL_GRUP_01, SHM_OZEL_GRUP_02 FROM VW_SHM_KART GROUP BY 1, 2 ORDER BY COUNT(*) DESC LIMIT 1"));
    const QString brand = pair.at(0, 0).toString();
    const QString model = pair.at(0, 1).toString();
    auto expected = [&](const QString& where, const QVector<QVariant>& binds) {
        const ResultSet r = erp.db().query(
            QStringLiteral("SELECT DISTINCT SHM_ID FROM VW_SHM_KART WHERE %1 ORDER BY SHM_ID").arg(where), binds);
        QList<int> ids;
        for (int i = 0; i < r.rowCount(); ++i)
            ids << r.at(i, 0).toInt();
        return ids;
    };
    auto ids = [](DataSet& ds) {
        QList<int> out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QStringLiteral("ID")).asInteger();
        std::sort(out.begin(), out.end());
        return out;
    };
    const QList<int> byBrand = expected(QStringLiteral("SHM_OZEL_GRUP_01=?"), {brand});
    ASSERT_FALSE(byBrand.isEmpty());
    // Order is not checked here: ids sorts both sides before comparing.
    EXPECT_EQ(ids(category({QStringLiteral("Marka:") + brand})), byBrand);
    EXPECT_EQ(ids(category({QStringLiteral("Marka:") + brand, QStringLiteral("Alan:") + model})),
              expected(QStringLiteral("SHM_OZEL_GRUP_01=? AND SHM_OZEL_GRUP_02=?"), {brand, model}));

    // A name word narrows the brand's products; a code criterion looks at the code only.
    const int first = byBrand.first();
    const QString adi = erp.scalar(QStringLiteral("SELECT ADI FROM STOK WHERE ID=?"), {first}).toString();
    // The last word of the first brand product's name, so at least that product must survive the
    // "Ad:" criterion.
    const QString word = adi.split(u' ').last();
    const QList<int> named = ids(category({QStringLiteral("Marka:") + brand, QString(), QString(), QString(), QString(),
                                           QString(), QString(), QString(), QStringLiteral("Ad:") + word}));
    EXPECT_TRUE(named.contains(first));
    for (int id : named) {
        EXPECT_TRUE(byBrand.contains(id));
        // Every row left is a brand product whose name holds the word once both are in search-key
        // form.
        EXPECT_TRUE(erp::searchKey(erp.scalar(QStringLiteral("SELECT ADI FROM STOK WHERE ID=?"), {id}).toString())
                        .contains(erp::searchKey(word)));
    }
    const QString kod = erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {first}).toString();
    StoredProc& byCode = category(
        {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("Kod:") + kod});
    ASSERT_EQ(byCode.recordCount(), 1);
    EXPECT_EQ(byCode.fieldByName(QStringLiteral("ID")).asInteger(), first);
    // OEM numbers: Oem1 is OZELALAN1, Oem2 OZELALAN6, Oem3 the maker's code OZELALAN2.
    const ResultSet codes =
        erp.db().query(QStringLiteral("SELECT OZELALAN1, OZELALAN6, OZELALAN2 FROM STOK WHERE ID=2"));
    // OZELALAN1 of product 2, given as "Oem1:", finds product 2 alone.
    EXPECT_EQ(ids(category(
                  {QString(), QString(), QString(), QString(), QStringLiteral("Oem1:") + codes.at(0, 0).toString()})),
              QList<int>{2});
    EXPECT_EQ(ids(category({QString(), QString(), QString(), QString(), QString(),
                            QStringLiteral("Oem2:") + codes.at(0, 1).toString()})),
              QList<int>{2});
    EXPECT_EQ(ids(category({QString(), QString(), QString(), QStringLiteral("Oem3:") + codes.at(0, 2).toString()})),
              QList<int>{2});
    // An unknown brand finds nothing rather than being ignored.
    EXPECT_EQ(category({QStringLiteral("Marka:YOK BÖYLE MARKA")}).recordCount(), 0);
}

TEST_F(SearchProceduresTest, AdvertisedProductForADealerOrADiscountGroup)
{
    StoredProc& p = *dm.reklamurun;
    // @carigrupid takes either the dealer's CARI id or the dealer's discount group
    // (CARI.OZELGRUP1); both give product 8 with the same rate.
    auto run = [&](const QVariant& who, int id) -> StoredProc& {
        p.close();
        p.setParam(QStringLiteral("@carigrupid"), who);
        p.setParam(QStringLiteral("@SFIELD"), id);
        p.open();
        return p;
    };
    ASSERT_EQ(run(dealerId, 8).recordCount(), 1);
    EXPECT_EQ(p.fieldByName(QStringLiteral("ID")).asInteger(), 8);
    const double dealerRate = p.fieldByName(QStringLiteral("ISKONTO")).asFloat();
    const QVariant group = erp.scalar(QStringLiteral("SELECT OZELGRUP1 FROM CARI WHERE ID=?"), {dealerId});
    ASSERT_EQ(run(group, 8).recordCount(), 1);
    EXPECT_DOUBLE_EQ(p.fieldByName(QStringLiteral("ISKONTO")).asFloat(), dealerRate);
    // An unknown product id and, below, a product set to AKTIF 0 both return no row.
    EXPECT_EQ(run(dealerId, 99999).recordCount(), 0);
    erp.db().execute(QStringLiteral("UPDATE STOK SET AKTIF=0 WHERE ID=8"));
    EXPECT_EQ(run(dealerId, 8).recordCount(), 0);
}

TEST_F(SearchProceduresTest, ProductsChangedAfterASearchAreFoundByTheNext)
{
    EXPECT_EQ(search(QStringLiteral("YENİÜRÜN")).recordCount(), 0);
    // Written by another connection (the ERP itself) ...
    addProduct(1001, QStringLiteral("YENI-1"), QStringLiteral("YENİÜRÜN BİR"));
    EXPECT_EQ(search(QStringLiteral("YENİÜRÜN")).recordCount(), 1);
    // ... and through the client's own connection.
    dm.VelmData->engine().execute(QStringLiteral("UPDATE STOK SET ADI=? WHERE ID=1001"), {QStringLiteral("ESKİ")});
    EXPECT_EQ(search(QStringLiteral("YENİÜRÜN")).recordCount(), 0);
    EXPECT_EQ(search(QStringLiteral("eski")).recordCount(), 1);
}

// What a search must answer, read the slow way: every active product's texts in key form, each word within
// one text; exact code first, then codes starting with the first word, then the rest, each by code; 1000 at most.
std::vector<qint64> scanEveryProduct(SqliteDb& db, const QStringList& words)
{
    struct Row {
        qint64 id;
        QString code;
        int rank;
    };
    // Only the first word ranks: a code whose key equals its key is rank 0, a code starting with
    // it rank 1, any other match rank 2.
    const QString first = erp::searchKey(words.value(0));
    std::vector<Row> rows;
    const ResultSet all = db.query(
        QStringLiteral("SELECT ID, KOD, ADI, OZELALAN1, OZELALAN6, OZELALAN2 FROM STOK WHERE COALESCE(AKTIF, 1) <> 0"));
    for (int r = 0; r < all.rowCount(); ++r) {
        bool every = true;
        for (const QString& w : words) {
            bool inOneText = false;
            // Columns 1 to 5 are KOD, ADI, OZELALAN1, OZELALAN6 and OZELALAN2; a word must lie
            // inside one of them, not across two.
            for (int c = 1; c <= 5; ++c)
                inOneText = inOneText || erp::searchKey(all.at(r, c).toString()).contains(erp::searchKey(w));
            every = every && inOneText;
        }
        if (!every)
            continue;
        const QString code = erp::searchKey(all.at(r, 1).toString());
        rows.push_back({all.at(r, 0).toLongLong(), code, code == first ? 0 : code.startsWith(first) ? 1 : 2});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // Ties are broken by the UTF-8 bytes of the code key, which is code point order.
        return a.rank != b.rank ? a.rank < b.rank : a.code.toUtf8() < b.code.toUtf8();
    });
    std::vector<qint64> ids;
    // The cut comes after the sort, so the 1000 kept are the best ranked.
    for (size_t i = 0; i < rows.size() && i < 1000; ++i)
        ids.push_back(rows[i].id);
    return ids;
}

TEST_F(SearchProceduresTest, SearchesAnswerWhatAScanOfEveryProductFinds)
{
    const QStringList names{QStringLiteral("FREN BALATASI ÖN"), QStringLiteral("YAĞ FİLTRESİ"),
                            QStringLiteral("BALATA FREN ARKA"), QStringLiteral("ŞANZIMAN YAĞI"),
                            QStringLiteral("HAVA FİLTRESİ")};
    erp.db().script(QStringLiteral("BEGIN"));
    // One transaction around 3000 inserts. For i = 17 the product is id 5017, code K3-0017 (17 mod
    // 7 = 3), name "BALATA FREN ARKA 4" (17 mod 5 = 2, 17 mod 13 = 4) and no OEM number, as 17 is
    // not a multiple of 3.
    for (int i = 0; i < 3000; ++i)
        addProduct(5000 + i, QStringLiteral("K%1-%2").arg(i % 7).arg(i, 4, 10, QChar(u'0')),
                   names[i % names.size()] + QStringLiteral(" %1").arg(i % 13),
                   i % 3 == 0 ? QStringLiteral("OE.%1").arg(i * 7) : QString());
    // This also hides fixture products whose ID is a multiple of 11, such as 11.
    erp.db().execute(QStringLiteral("UPDATE STOK SET AKTIF=0 WHERE ID % 11 = 0"));
    erp.db().script(QStringLiteral("COMMIT"));
    const QStringList queries[] = {
        {QStringLiteral("fren"), QStringLiteral("balata")}, // common words: cut at 1000
        {QStringLiteral("K3")},                             // the code prefix range lies amid the catalogue
        {QStringLiteral("K3-0017")},                        // an exact code
        {QStringLiteral("k3"), QStringLiteral("fılt")},     // the prefix ranks, the second word filters
        {QStringLiteral("filtre"), QStringLiteral("OE")},   // rare among the common
        {QStringLiteral("12"), QStringLiteral("yağ")},      // a number in codes, names and OEM numbers
        {QStringLiteral("ÖN"), QStringLiteral("YOKBÖYLE")}, // one word finds nothing
        {QStringLiteral("1")},
    };
    for (const QStringList& q : queries) {
        std::vector<qint64> found;
        // A one-word query goes to the single-text procedure, a longer one to the word procedure,
        // and both must give the scan's ids in the scan's order.
        DataSet& result = q.size() == 1 ? static_cast<DataSet&>(search(q[0])) : static_cast<DataSet&>(words(q));
        for (result.first(); !result.eof(); result.next())
            found.push_back(result.fieldByName(QStringLiteral("ID")).asInteger());
        EXPECT_EQ(found, scanEveryProduct(erp.db(), q)) << q.join(u' ').toStdString();
    }
}

TEST_F(SearchProceduresTest, AnIndexBuiltInTheBackgroundIsTakenOnlyWhenNothingChangedMeanwhile)
{
    // The client connection's own database, which the background index is built on; the cast
    // relies on the client's engine being the embedded one.
    SqliteDb& own = static_cast<EmbeddedEngine&>(dm.VelmData->engine()).db();
    // Ready before the first search.
    dm.VelmData->prepareForDealer();
    // The index is complete before the first search, so this search runs on a finished build.
    erp::waitForBackgroundSearchIndex(own);
    std::vector<qint64> found;
    for (const QString& id : column(search(QStringLiteral("fren")), QStringLiteral("ID")))
        found.push_back(id.toLongLong());
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(found, scanEveryProduct(erp.db(), {QStringLiteral("fren")}));

    // A product changed after the build started, through this connection or another one, is seen.
    addProduct(1001, QStringLiteral("YENI-1"), QStringLiteral("YENİÜRÜN BİR"));
    dm.VelmData->prepareForDealer();
    // The product was added through the fixture's connection before the build began and renamed
    // through this one after, yet the search sees the latest name.
    dm.VelmData->engine().execute(QStringLiteral("UPDATE STOK SET ADI=? WHERE ID=1001"), {QStringLiteral("ESKİ")});
    EXPECT_EQ(search(QStringLiteral("YENİÜRÜN")).recordCount(), 0);
    EXPECT_EQ(search(QStringLiteral("eski")).recordCount(), 1);

    // Nothing changed since the last build, so this call leaves the index as it is.
    dm.VelmData->prepareForDealer(); // current: nothing to build
    erp.db().execute(QStringLiteral("UPDATE STOK SET ADI=? WHERE ID=1001"), {QStringLiteral("BAŞKA")});
    dm.VelmData->prepareForDealer();
    // This change comes after the second build started; the search still answers with the latest
    // name.
    erp.db().execute(QStringLiteral("UPDATE STOK SET ADI=? WHERE ID=1001"), {QStringLiteral("SONUNCU")});
    EXPECT_EQ(search(QStringLiteral("başka")).recordCount(), 0);
    EXPECT_EQ(search(QStringLiteral("sonuncu")).recordCount(), 1);
}

TEST_F(SearchProceduresTest, AOneLetterSearchIsCutAtAThousandRows)
{
    erp.db().script(QStringLiteral("BEGIN"));
    for (int i = 0; i < 1100; ++i)
        addProduct(2000 + i, QStringLiteral("MASS%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("TOPLU"));
    erp.db().script(QStringLiteral("COMMIT"));
    // 1100 codes start with MASS, and one search returns no more than 1000 rows.
    EXPECT_EQ(search(QStringLiteral("MASS")).recordCount(), 1000);
}

} // namespace
