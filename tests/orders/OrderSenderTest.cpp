// Sending the marked basket lines as an order, on the embedded ERP: the numbers, the amounts, what is written
// and what is left, and that a failure anywhere leaves no partial order and the basket as it was.
#include "orders/OrderSender.h"
#include "app/BasketStore.h"
#include "bench/WanEngine.h"
#include "data/TDM.h"
#include "erp/EmbeddedEngine.h"
#include "erp/EmbeddedFaults.h"
#include "orders/OrderNumber.h"
#include "platform/Failure.h"
#include "tests/orders/OrderFixture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>

#include <atomic>

namespace {

// One numbering case: the dealer, its latest stored number and the number expected next.
struct NumberCase {
    qint64 dealer;
    const char* latest; // nullptr: no earlier order
    const char* expected;
};

// Each case feeds the latest number to next() together with the dealer's prefix.
TEST(OrderNumber, FollowsTheLatestStoredNumber)
{
    // 9999 wraps to 0000. A character before or after the four digits does not stop the count, so
    // "0007*" gives 0008 and "*0099" gives 0100. Prefixes of two and six digits count the same
    // way.
    const NumberCase cases[] = {
        {201, nullptr, "B2B-201-0001"},
        {201, "B2B-201-0041", "B2B-201-0042"},
        {201, "B2B-201-9999", "B2B-201-0000"},
        {201, "B2B-201-0007*", "B2B-201-0008"},
        {201, "B2B-201-*0099", "B2B-201-0100"},
        {20, "B2B-20-0005", "B2B-20-0006"},
        {123456, "B2B-123456-0009", "B2B-123456-0010"},
    };
    for (const NumberCase& c : cases) {
        const QVariant latest = c.latest ? QVariant(QString::fromLatin1(c.latest)) : QVariant();
        const QString next = OrderNumber::next(OrderNumber::prefix(c.dealer), latest);
        EXPECT_EQ(next, QString::fromLatin1(c.expected)) << (c.latest ? c.latest : "none");
    }
    // A six-digit dealer gives "B2B-123456-0001", 15 characters, which must be exactly MaxLength.
    EXPECT_EQ(OrderNumber::next(OrderNumber::prefix(123456), QVariant()).size(), OrderNumber::MaxLength);
}

TEST(OrderNumber, RefusesADealerIdTooLongAndACounterThatIsNoNumber)
{
    // A seven-digit dealer is refused when the prefix is built, and a counter with a letter when
    // the next number is derived.
    EXPECT_THROW(OrderNumber::prefix(1234567), Failure);
    EXPECT_THROW(OrderNumber::next(OrderNumber::prefix(201), QStringLiteral("B2B-201-00A1")), Failure);
}

class OrderSenderTest : public ::testing::Test, protected OrderFixture
{
protected:
    // Sends with the lowest delivery method ID, and an empty note unless one is given.
    OrderSender::Outcome send(const QString& note = QString())
    {
        return OrderSender().send(firstDeliveryMethod(), note);
    }
    // The tests read this by position: 7 STOKTOPLAM, 8 KALEMISKTOPLAM, 9 KALEMKDVTOPLAM, 10
    // ARATOPLAM, 12 GENELTOPLAM, 13 CARIADI. A column added ahead shifts them all.
    ResultSet header(const QString& fisno)
    {
        return erp.db().query(
            QStringLiteral("SELECT ID, TIP, CARIID, OZELALAN1, OZELGRUP5, ODURUMU, NOTLAR, STOKTOPLAM, "
                           "KALEMISKTOPLAM, KALEMKDVTOPLAM, ARATOPLAM, FISKDVTUTARI, GENELTOPLAM, "
                           "CARIADI, ADRES1, FISTAR, FISSAAT FROM SIPARIS WHERE FISNO=?"),
            {fisno});
    }
    // Also read by position: 4 TUTAR, 6 KDVMATRAHI, 7 KDVTUTARI, 8 and 9 the two discount amounts,
    // 10 BIRIMID, 11 BIRIM1KATSAYI.
    ResultSet orderLines(const QVariant& fisId)
    {
        return erp.db().query(QStringLiteral("SELECT SIRANO, KARTID, MIKTAR, FIYAT, TUTAR, KDVORANI, KDVMATRAHI, "
                                             "KDVTUTARI, ISKONTO1TUTAR, ISKONTO2TUTAR, BIRIMID, BIRIM1KATSAYI, "
                                             "PLAN_TESLIM_TAR FROM SIP_HAR WHERE FISID=? ORDER BY SIRANO"),
                              {fisId});
    }
    // Seeded: dealer 201's latest order is B2B-201-0007.
    const QString next = QStringLiteral("B2B-201-0008");
};

TEST_F(OrderSenderTest, MarkedLinesBecomeTheOrderAndTheUnmarkedOneStays)
{
    // Products 1 and 3 are marked, 2 is not.
    putLine(1, 2, 120, 1);
    putLine(2, 5, 60, 0);
    putLine(3, 1, 240, 1);
    // The note's line break is stored as CR LF.
    ASSERT_EQ(send(QStringLiteral("Sabah teslim\nlütfen")), OrderSender::Outcome::Sent);

    const ResultSet h = header(next);
    ASSERT_EQ(h.rowCount(), 1);
    // Order type 20, the dealer, the marker "B2B", the delivery method and ODURUMU 0.
    EXPECT_EQ(h.at(0, 1).toInt(), 20);
    EXPECT_EQ(h.at(0, 2).toInt(), dealerId());
    EXPECT_EQ(h.at(0, 3).toString(), QStringLiteral("B2B"));
    EXPECT_EQ(h.at(0, 4).toInt(), firstDeliveryMethod());
    EXPECT_EQ(h.at(0, 5).toInt(), 0);
    EXPECT_EQ(h.at(0, 6).toString(), QStringLiteral("Sabah teslim\r\nlütfen"));
    EXPECT_EQ(h.at(0, 13).toString(), dm.Cari->fieldByName(QStringLiteral("ADI")).asString());
    EXPECT_FALSE(h.at(0, 14).toString().isEmpty()) << "the dealer's address";
    // The date is today at midnight, and the time column holds 14:30 on a fixed date part.
    EXPECT_EQ(h.at(0, 15).toDateTime(), QDateTime(ErpFixture::today(), QTime(0, 0)));
    EXPECT_EQ(h.at(0, 16).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 30)));

    // Marked lines are numbered 1 and 2 in basket order, products 1 and 3, and both are due
    // tomorrow.
    const ResultSet l = orderLines(h.at(0, 0));
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(l.at(0, 0).toInt(), 1);
    EXPECT_EQ(l.at(0, 1).toInt(), 1);
    EXPECT_EQ(l.at(1, 0).toInt(), 2);
    EXPECT_EQ(l.at(1, 1).toInt(), 3);
    EXPECT_EQ(l.at(0, 12).toDateTime(), QDateTime(ErpFixture::today().addDays(1), QTime(0, 0)));
    // VAT 20 on both: the VAT-exclusive price is 100 and 200, so the gross amount 200 + 200.
    EXPECT_NEAR(l.at(0, 4).toDouble(), 200, 1e-3);
    EXPECT_NEAR(l.at(1, 4).toDouble(), 200, 1e-3);
    EXPECT_NEAR(h.at(0, 7).toDouble(), 400, 1e-3);
    // The header's totals are the sums of the lines' discounts and VAT: ARA is the gross 400 less
    // discounts, and GENEL adds the VAT.
    double discounts = 0, vat = 0;
    for (int i = 0; i < 2; ++i) {
        discounts += l.at(i, 8).toDouble() + l.at(i, 9).toDouble();
        vat += l.at(i, 7).toDouble();
    }
    EXPECT_NEAR(h.at(0, 8).toDouble(), discounts, 1e-3);
    EXPECT_NEAR(h.at(0, 9).toDouble(), vat, 1e-3);
    EXPECT_NEAR(h.at(0, 10).toDouble(), 400 - discounts, 1e-3);
    EXPECT_NEAR(h.at(0, 12).toDouble(), 400 - discounts + vat, 1e-3);

    // Only the unmarked product 2 stays, still unmarked.
    const ResultSet left =
        erp.db().query(QStringLiteral("SELECT STOKID, ONAY FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
    ASSERT_EQ(left.rowCount(), 1);
    EXPECT_EQ(left.at(0, 0).toInt(), 2);
    EXPECT_EQ(left.at(0, 1).toInt(), 0);
    // The basket window's listing of what is left.
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextB());
    EXPECT_EQ(dm.BasketGet->recordCount(), 1);
}

// What one stored column must hold; a double is compared to its decimal places, a date by its value.
struct Expected {
    // Looked up by name in the result's columns.
    const char* column;
    // Its type picks the comparison.
    QVariant value;
};

// The expected value's type picks the comparison. Null must be null, QDateTime compares as a
// date-time, double within 1e-9, and QString as text. Anything else, ints included, compares as a
// 64-bit integer, so 20 matches a stored 20 whatever integer type the row holds.
void expectRow(const ResultSet& r, int row, const QVector<Expected>& expected)
{
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.column);
        const int c = r.columnIndex(QString::fromLatin1(e.column));
        // ASSERT returns from expectRow only, skipping the rest of this row's columns.
        ASSERT_GE(c, 0) << "no column " << e.column;
        const QVariant actual = r.at(row, c);
        if (e.value.isNull())
            EXPECT_TRUE(actual.isNull()) << actual.toString().toStdString();
        else if (e.value.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(actual.toDateTime(), e.value.toDateTime());
        else if (e.value.typeId() == QMetaType::Double)
            EXPECT_NEAR(actual.toDouble(), e.value.toDouble(), 1e-9);
        else if (e.value.typeId() == QMetaType::QString)
            EXPECT_EQ(actual.toString(), e.value.toString());
        else
            EXPECT_EQ(actual.toLongLong(), e.value.toLongLong()) << actual.toString().toStdString();
    }
}

// One order of two lines, every stored column of the header and the lines against the values the order's
// header and line parameters are to carry, worked out by hand:
// - line 1, product 5 (VAT 20), 2 at 120 with VAT, discounts 10 and 5, base unit 7 with factor 1:
//   without VAT 100; gross 200; discounts 20 and (200 - 20) * 5% = 9; VAT base 171; VAT (120 - 100) * 0.9 * 0.95
//   * 2 = 34.2;
// - line 2, product 19 (VAT 0), 3 at 50, discounts 10 and 5, base unit 8 with factor 12: gross 150; discounts
//   15 and (150 - 15) * 5% = 6.75; VAT base the gross 150; VAT 0;
// - header: STOK 350, ISK 20 + 9 + 15 + 6.75 = 50.75, KDV 34.2 (the line with a rate only), ARA 299.25,
//   GENEL 333.45.
TEST_F(OrderSenderTest, TheWholeOrderAsStored)
{
    // Product 5 gets two units and product 19 one. The order line takes the unit at SIRANO 0 (unit
    // 7 factor 1, unit 8 factor 12), not product 5's second.
    erp.db().execute(QStringLiteral("DELETE FROM STK_BIRIM WHERE STOKID IN (5, 19)"));
    erp.db().execute(QStringLiteral("INSERT INTO STK_BIRIM (STOKID, SIRANO, BIRIMID, KATSAYI) VALUES "
                                    "(5, 0, 7, 1), (5, 1, 9, 24), (19, 0, 8, 12)"));
    // Country and city rows the address below refers to; the header stores their IZAH texts.
    erp.db().execute(QStringLiteral("INSERT INTO GRUP (ID, TIP, KOD, IZAH) VALUES (9001, 1, 'TR', 'TÜRKİYE'), "
                                    "(9002, 2, '35', 'İZMİR')"));
    // The dealer's address in this section is replaced with known values, each of which is
    // compared in the header.
    erp.db().execute(QStringLiteral("DELETE FROM ADRES WHERE KARTID=? AND BOLUMID=11200"), {dealerId()});
    erp.db().execute(QStringLiteral("INSERT INTO ADRES (BOLUMID, KARTID, ADRES1, ADRES2, ULKEID, SEHIRID, ILCE, "
                                    "POSTAKODU, VERGINO, VERGIDAIRESI) VALUES (11200, ?, 'Sanayi Sitesi 4. Blok', "
                                    "'No: 12', 9001, 9002, 'Bornova', '35100', '1234567890', 'Bornova')"),
                     {dealerId()});
    putLine(5, 2, 120, 1);
    putLine(19, 3, 50, 1);
    setDiscount(5, 10, 5);
    setDiscount(19, 10, 5);
    // The delivery method and the dealer's name are read before sending, to compare later.
    const int delivery = firstDeliveryMethod();
    const QString dealerName = erp.scalar(QStringLiteral("SELECT ADI FROM CARI WHERE ID=?"), {dealerId()}).toString();

    ASSERT_EQ(send(QStringLiteral("Öğleden önce\nteslim")), OrderSender::Outcome::Sent);
    const ResultSet h = erp.db().query(QStringLiteral("SELECT * FROM SIPARIS WHERE FISNO='B2B-201-0008'"));
    ASSERT_EQ(h.rowCount(), 1);
    const QDateTime today(ErpFixture::today(), QTime(0, 0));
    // A null QVariant; the columns compared against it must be NULL.
    const QVariant none;
    expectRow(h, 0,
              {{"TIP", 20},
               {"FISTAR", today},
               {"FISSAAT", QDateTime(QDate(1899, 12, 30), QTime(14, 30))},
               {"KDVDAHIL", 0},
               {"KDVDAHILISK", 0},
               {"CARIID", dealerId()},
               {"DOVIZUSETIP", 0},
               {"VADESI", today},
               {"OTPLANID", -1},
               {"DEPOID", 1},
               {"STOKTOPLAM", 350.0},
               {"HIZMETTOPLAM", 0},
               {"KALEMISKTOPLAM", 50.75},
               {"KALEMKDVTOPLAM", 34.2},
               {"ISKORAN1", 0},
               {"ISKTUTAR1", 0},
               {"ISKORAN2", 0},
               {"ISKTUTAR2", 0},
               {"ARATOPLAM", 299.25},
               {"FISKDVTUTARI", 34.2},
               {"GENELTOPLAM", 333.45},
               {"KUR_RAPOR", 1},
               {"GENELTOPLAM_RAPOR", 333.45},
               {"CARIADI", dealerName},
               {"ADRES1", QStringLiteral("Sanayi Sitesi 4. Blok")},
               {"ADRES2", QStringLiteral("No: 12")},
               {"ULKE", QStringLiteral("TÜRKİYE")},
               {"SEHIR", QStringLiteral("İZMİR")},
               {"ILCE", QStringLiteral("Bornova")},
               {"POSTAKODU", QStringLiteral("35100")},
               {"VERGINO", QStringLiteral("1234567890")},
               {"VERGIDAIRESI", QStringLiteral("Bornova")},
               {"BASILDI", 0},
               {"DOVIZLIHARCOUNT", 0},
               {"OZELGRUP1", -1},
               {"OZELGRUP2", -1},
               {"OZELALAN1", QStringLiteral("B2B")},
               {"OZELGRUP3", -1},
               {"OZELGRUP4", -1},
               {"OZELGRUP5", delivery},
               {"OZELALAN2", none},
               {"OZELALAN3", none},
               {"OZELALAN4", none},
               {"OZELALAN5", none},
               {"PLASIYERID", -1},
               {"DOVIZID", 1},
               {"SUBEID", 1},
               {"YETKIKODID", -1},
               {"ODURUMU", 0},
               {"NOTLAR", QStringLiteral("Öğleden önce\r\nteslim")}});

    // The header's ID is read by name, since SELECT * gives no fixed position.
    const ResultSet l = erp.db().query(QStringLiteral("SELECT * FROM SIP_HAR WHERE FISID=? ORDER BY SIRANO"),
                                       {h.at(0, h.columnIndex(QStringLiteral("ID")))});
    ASSERT_EQ(l.rowCount(), 2);
    struct Line {
        int sirano, kartid, birimid;
        double miktar, katsayi, fiyat, tutar, oran, matrah, kdv, isk1, isk2;
    };
    // Per line, the worked numbers above: price without VAT, gross, VAT rate, base, VAT and the
    // two discount amounts. The rates 10 and 5 are the same on both lines.
    const Line lines[] = {
        {1, 5, 7, 2, 1, 100, 200, 20, 171, 34.2, 20, 9},
        {2, 19, 8, 3, 12, 50, 150, 0, 150, 0, 15, 6.75},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        const Line& e = lines[i];
        expectRow(l, i,
                  {{"SIRANO", e.sirano},
                   {"SIPFISTIP", 20},
                   {"FISTAR", today},
                   {"KARTTIPI", QStringLiteral("S")},
                   {"KARTID", e.kartid},
                   {"BARKODID", -1},
                   {"MIKTAR", e.miktar},
                   {"BIRIMID", e.birimid},
                   {"BIRIM1KATSAYI", e.katsayi},
                   {"BIRIM2KATSAYI", e.katsayi},
                   {"BIRIM3KATSAYI", e.katsayi},
                   {"FIYAT", e.fiyat},
                   {"DFIYAT", e.fiyat},
                   {"DOVIZID", 1},
                   {"KUR_YEREL", 1},
                   {"KUR_RAPOR", 1},
                   {"TUTAR", e.tutar},
                   {"DTUTAR", e.tutar},
                   {"KDVORANI", e.oran},
                   {"KDVMATRAHI", e.matrah},
                   {"KDVTUTARI", e.kdv},
                   {"ISKONTO1", 10.0},
                   {"ISKONTO2", 5.0},
                   {"ISKONTO3", 0},
                   {"ISKONTO4", 0},
                   {"ISKONTO5", 0},
                   {"ISKONTO1TUTAR", e.isk1},
                   {"ISKONTO2TUTAR", e.isk2},
                   {"ISKONTO3TUTAR", 0},
                   {"ISKONTO4TUTAR", 0},
                   {"ISKONTO5TUTAR", 0},
                   {"FISISK1TUTAR", 0},
                   {"FISISK2TUTAR", 0},
                   {"OTPLANID", -1},
                   {"VADE_TARIHI", today},
                   {"DEPOID", 1},
                   {"TESLIM_ED_MIKTAR", 0},
                   {"TESLIMEDILDI", 0},
                   {"PLAN_TESLIM_TAR", today.addDays(1)},
                   {"RESERVE", 0},
                   {"OZELGRUP1", -1},
                   {"OZELGRUP2", -1},
                   {"OZELALAN1", none},
                   {"OZELALAN2", none},
                   {"ACIKLAMA", none},
                   {"SUBEID", 1},
                   {"YETKIKODID", -1},
                   {"OWNER_STOK_ID", -1},
                   {"OWNER_TREE_ID", -1}});
    }
    // Both lines were marked, so the basket is empty.
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=?"), {dealerId()}), 0);
}

// Every amount a line stores is rounded to its column's four decimals (halves away from zero), and the header
// holds the sums of those, so the header always equals the sum of its lines. Worked out by hand, discounts 10
// and 5, VAT 20, one piece each:
// - at 0.006 with VAT (0.005 without): gross 0.005, discounts 0.0005 and 0.0045 * 5% = 0.000225 -> 0.0002,
//   VAT 0.001 * 0.9 * 0.95 = 0.000855 -> 0.0009, base 0.005 - 0.0007 = 0.0043;
// - at 40.002 with VAT (33.335 without): gross 33.335, discounts 3.3335 and 30.0015 * 5% = 1.500075 -> 1.5001,
//   VAT 6.667 * 0.855 = 5.700285 -> 5.7003, base 33.335 - 4.8336 = 28.5014.
// Ten of the first and nine of the second: STOK 0.05 + 300.015 = 300.065, ISK 0.007 + 43.5024 = 43.5094,
// KDV 0.009 + 51.3027 = 51.3117 (the unrounded VATs would sum to 51.311115), ARA 256.5556, GENEL 307.8673.
TEST_F(OrderSenderTest, TheHeaderIsTheSumOfItsRoundedLines)
{
    // Product 19, which carries no VAT, is in neither list, so every line has VAT 20.
    const int cheap[] = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12};
    const int dear[] = {13, 14, 15, 16, 17, 18, 20, 21, 22};
    for (int id : cheap) {
        putLine(id, 1, 0.006, 1);
        setDiscount(id, 10, 5);
    }
    for (int id : dear) {
        putLine(id, 1, 40.002, 1);
        setDiscount(id, 10, 5);
    }
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    const ResultSet h = header(next);
    ASSERT_EQ(h.rowCount(), 1);
    // The header's totals come from the worked sums of rounded line amounts.
    EXPECT_NEAR(h.at(0, 7).toDouble(), 300.065, 1e-9);
    EXPECT_NEAR(h.at(0, 8).toDouble(), 43.5094, 1e-9);
    EXPECT_NEAR(h.at(0, 9).toDouble(), 51.3117, 1e-9);
    EXPECT_NEAR(h.at(0, 10).toDouble(), 256.5556, 1e-9);
    EXPECT_NEAR(h.at(0, 12).toDouble(), 307.8673, 1e-9);

    const ResultSet l = erp.db().query(QStringLiteral("SELECT KARTID, TUTAR, ISKONTO1TUTAR, ISKONTO2TUTAR, "
                                                      "KDVTUTARI, KDVMATRAHI FROM SIP_HAR WHERE FISID=?"),
                                       {h.at(0, 0)});
    ASSERT_EQ(l.rowCount(), 19);
    for (int i = 0; i < l.rowCount(); ++i) {
        // Decides from the product which of the two worked line values applies.
        const bool isCheap = std::find(std::begin(cheap), std::end(cheap), l.at(i, 0).toInt()) != std::end(cheap);
        SCOPED_TRACE(l.at(i, 0).toInt());
        EXPECT_NEAR(l.at(i, 1).toDouble(), isCheap ? 0.005 : 33.335, 1e-9);
        EXPECT_NEAR(l.at(i, 2).toDouble(), isCheap ? 0.0005 : 3.3335, 1e-9);
        EXPECT_NEAR(l.at(i, 3).toDouble(), isCheap ? 0.0002 : 1.5001, 1e-9);
        EXPECT_NEAR(l.at(i, 4).toDouble(), isCheap ? 0.0009 : 5.7003, 1e-9);
        EXPECT_NEAR(l.at(i, 5).toDouble(), isCheap ? 0.0043 : 28.5014, 1e-9);
    }
    // The invariant itself: the stored VATs sum exactly to the header's KDV, not to the unrounded
    // 51.311115.
    EXPECT_NEAR(erp.scalar(QStringLiteral("SELECT SUM(KDVTUTARI) FROM SIP_HAR WHERE FISID=?"), {h.at(0, 0)}).toDouble(),
                h.at(0, 9).toDouble(), 1e-9);
}

struct AmountCase {
    const char* what;
    int stokId; // VAT by product: 19 none, others 20
    // Price with VAT, quantity and the two discount rates in percent.
    double fiyat, miktar, d1, d2;
    // The line's expected gross, discount amounts, VAT base and VAT.
    double tutar, isk1, isk2, matrah, kdv;
};

TEST_F(OrderSenderTest, LineAmountsAndTheHeadersTotals)
{
    const AmountCase cases[] = {
        // 120 with VAT 20 is 100 without; the VAT part 20 discounted by 10 and 5 percent is 17.1 a piece.
        {"discounts 10 and 5", 5, 120, 2, 10, 5, 200, 20, 9, 171, 34.2},
        // No VAT: the base is the gross amount, discounts or not, and no VAT is added.
        {"zero VAT", 19, 50, 3, 10, 0, 150, 15, 0, 150, 0},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass sends one line alone, so its amounts are also the header's totals.
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
        putLine(c.stokId, c.miktar, c.fiyat, 1);
        setDiscount(c.stokId, c.d1, c.d2);
        ASSERT_EQ(send(), OrderSender::Outcome::Sent);
        // The newest order by ID is the one just sent; the second pass gets the next number.
        const QString fisno =
            erp.scalar(QStringLiteral("SELECT FISNO FROM SIPARIS ORDER BY ID DESC LIMIT 1")).toString();
        const ResultSet h = header(fisno);
        const ResultSet l = orderLines(h.at(0, 0));
        ASSERT_EQ(l.rowCount(), 1);
        EXPECT_NEAR(l.at(0, 4).toDouble(), c.tutar, 1e-4);
        EXPECT_NEAR(l.at(0, 8).toDouble(), c.isk1, 1e-4);
        EXPECT_NEAR(l.at(0, 9).toDouble(), c.isk2, 1e-4);
        EXPECT_NEAR(l.at(0, 6).toDouble(), c.matrah, 1e-4);
        EXPECT_NEAR(l.at(0, 7).toDouble(), c.kdv, 1e-4);
        EXPECT_NEAR(h.at(0, 7).toDouble(), c.tutar, 1e-4);
        EXPECT_NEAR(h.at(0, 8).toDouble(), c.isk1 + c.isk2, 1e-4);
        EXPECT_NEAR(h.at(0, 9).toDouble(), c.kdv, 1e-4);
        EXPECT_NEAR(h.at(0, 10).toDouble(), c.tutar - c.isk1 - c.isk2, 1e-4);
        EXPECT_NEAR(h.at(0, 12).toDouble(), c.tutar - c.isk1 - c.isk2 + c.kdv, 1e-4);
    }
}

TEST_F(OrderSenderTest, EmptyNoteIsStoredEmptyAndAMissingBaseUnitSendsZeros)
{
    putLine(4, 1, 12, 1);
    // With no base unit, the line stores unit 0 and factor 0.
    erp.db().execute(QStringLiteral("DELETE FROM STK_BIRIM WHERE STOKID=4"));
    // An empty note is stored as an empty string, not NULL.
    ASSERT_EQ(send(QString()), OrderSender::Outcome::Sent);
    const ResultSet h = header(next);
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_FALSE(h.at(0, 6).isNull());
    EXPECT_EQ(h.at(0, 6).toString(), QString());
    const ResultSet l = orderLines(h.at(0, 0));
    ASSERT_EQ(l.rowCount(), 1);
    EXPECT_EQ(l.at(0, 10).toInt(), 0);
    EXPECT_EQ(l.at(0, 11).toDouble(), 0.0);
}

TEST_F(OrderSenderTest, NothingMarkedWritesNothingAndListsTheWholeBasket)
{
    putLine(1, 2, 120, 0);
    putLine(2, 1, 60, 0);
    // Snapshot and order count are taken before, so nothing may differ after.
    const QString before = basketSnapshot();
    const int orders = countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS"));
    EXPECT_EQ(send(), OrderSender::Outcome::NothingMarked);
    EXPECT_EQ(basketSnapshot(), before);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS")), orders);
    // The whole basket is listed with listing B.
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextB());
    EXPECT_EQ(dm.BasketGet->recordCount(), 2);
}

TEST_F(OrderSenderTest, WithoutADeliveryMethodNothingIsSent)
{
    putLine(1, 2, 120, 1);
    const QString before = basketSnapshot();
    // There are methods before the delete, so the refusal below comes from their absence.
    EXPECT_TRUE(OrderSender::deliveryMethods().size() > 0);
    erp.db().execute(QStringLiteral("DELETE FROM GRUP WHERE TIP=1204"));
    EXPECT_TRUE(OrderSender::deliveryMethods().isEmpty());
    try {
        // A null method is refused with a Failure before anything is written.
        OrderSender().send(QVariant(), QString());
        FAIL() << "sent without a delivery method";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.text().startsWith(QStringLiteral("Teslimat şekli seçilmediği için"))) << f.text().toStdString();
    }
    EXPECT_EQ(basketSnapshot(), before);
    EXPECT_EQ(header(next).rowCount(), 0);
}

TEST_F(OrderSenderTest, ADealerIdTooLongForTheNumberIsRefusedBeforeAnythingIsWritten)
{
    // Moves dealer 201 to a seven-digit ID and logs in again, so the session holds that ID.
    erp.db().execute(QStringLiteral("UPDATE CARI SET ID=1234567 WHERE ID=201"));
    login(0);
    putLine(1, 2, 120, 1);
    const QString before = basketSnapshot();
    // prefix() refuses the ID before any basket line or order is written.
    EXPECT_THROW(send(), Failure);
    EXPECT_EQ(basketSnapshot(), before);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARIID=1234567")), 0);
}

TEST_F(OrderSenderTest, DealersCountTheirOwnNumbers)
{
    // Dealer 20's orders come later and with a prefix that 201's pattern would not match anyway.
    erp.db().execute(QStringLiteral("INSERT INTO SIPARIS (TIP, FISNO, CARIID) VALUES (20, 'B2B-20-0050', 20)"));
    erp.db().execute(QStringLiteral("INSERT INTO SIPARIS (TIP, FISNO, CARIID) VALUES (20, 'B2B-2011-0300', 2011)"));
    putLine(1, 1, 120, 1);
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    EXPECT_EQ(header(next).rowCount(), 1);

    // A dealer without orders starts at 0001.
    erp.db().execute(QStringLiteral("DELETE FROM SIPARIS WHERE CARIID=201"));
    putLine(2, 1, 60, 1);
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    EXPECT_EQ(header(QStringLiteral("B2B-201-0001")).rowCount(), 1);
}

TEST_F(OrderSenderTest, ANumberTakenMeanwhileIsRetriedWithTheNext)
{
    // 0008 exists already, though the latest order (highest id) is still 0007.
    erp.db().execute(QStringLiteral("UPDATE SIPARIS SET FISNO='B2B-201-0008' WHERE FISNO='B2B-201-0006'"));
    putLine(1, 1, 120, 1);
    // The taken 0008 is left alone, and the order gets 0009.
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE FISNO='B2B-201-0008'")), 1);
    EXPECT_EQ(header(QStringLiteral("B2B-201-0009")).rowCount(), 1);
}

// After "9999" the counter starts again at "0000": the next number the dealer has not used yet, and the note
// goes on the order just written, not on an old one.
TEST_F(OrderSenderTest, AfterTheWrapTheNextUnusedNumberIsTaken)
{
    // Numbers 0000 to 0030 are used and 9999 is added last, so it is the latest. The count wraps
    // to 0000 and goes past the 31 used numbers to 0031.
    erp.db().script(QStringLiteral(
        "DELETE FROM SIPARIS WHERE CARIID=201;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
        "INSERT INTO SIPARIS (TIP, FISNO, CARIID, NOTLAR) SELECT 20, 'B2B-201-' || substr('0000' || i, -4), 201, "
        "'eski' FROM n;"
        "INSERT INTO SIPARIS (TIP, FISNO, CARIID, NOTLAR) VALUES (20, 'B2B-201-9999', 201, 'eski');"));
    putLine(1, 1, 120, 1);
    ASSERT_EQ(send(QStringLiteral("yeni")), OrderSender::Outcome::Sent);
    const ResultSet h = header(QStringLiteral("B2B-201-0031"));
    ASSERT_EQ(h.rowCount(), 1);
    // The new note is on 0031 and on no other order.
    EXPECT_EQ(h.at(0, 6).toString(), QStringLiteral("yeni"));
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE NOTLAR='yeni'")), 1);
    // The largest count of any one number is 1.
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE FISNO LIKE 'B2B-201-%' GROUP BY FISNO "
                                     "ORDER BY COUNT(*) DESC LIMIT 1")),
              1)
        << "no number twice";

    // The next one goes on from there.
    putLine(2, 1, 60, 1);
    // 0032 follows, the next unused number after 0031.
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    EXPECT_EQ(header(QStringLiteral("B2B-201-0032")).rowCount(), 1);
}

TEST_F(OrderSenderTest, WhenEveryNumberIsUsedNothingIsSentAndTheDealerIsTold)
{
    // All 10,000 numbers from 0000 to 9999 are used.
    erp.db().script(QStringLiteral(
        "DELETE FROM SIPARIS WHERE CARIID=201;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
        "INSERT INTO SIPARIS (TIP, FISNO, CARIID) SELECT 20, 'B2B-201-' || substr('0000' || i, -4), 201 FROM n;"));
    putLine(1, 1, 120, 1);
    const QString before = basketSnapshot();
    try {
        send();
        FAIL() << "sent with every number used";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.text().startsWith(QStringLiteral("Sipariş numarası verilemedi"))) << f.text().toStdString();
    }
    // No order was added, and the basket is untouched.
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARIID=201")), 10000);
    EXPECT_EQ(basketSnapshot(), before);
}

// Each step that writes fails in turn; the order is all or nothing.
struct Fault {
    // Name of the failing step, also used as the test's name.
    const char* step;
    // SQL of a trigger that aborts that step with 'arıza'.
    const char* trigger;
};

// Lets gtest print a fault by its step.
void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << fault.step;
}

// OrderSenderTest's fixture, run once per fault.
class OrderFaultTest : public OrderSenderTest, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(OrderFaultTest, AFailingStepLeavesNoOrderAndTheBasketAsItWas)
{
    // Three marked lines and one unmarked, so the third line's fault has a third order line to
    // hit.
    putLine(1, 2, 120, 1);
    putLine(2, 5, 60, 0);
    putLine(3, 1, 240, 1);
    putLine(4, 3, 36, 1);
    const QString before = basketSnapshot();
    const int orders = countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS"));
    const int lines = countOf(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR"));
    // Installs the trigger named fault.
    erp.db().script(QString::fromUtf8(GetParam().trigger));

    try {
        send(QStringLiteral("not"));
        FAIL() << "the sending went through";
    } catch (const DatabaseError& e) {
        // The trigger's message reaches the caller inside the DatabaseError.
        EXPECT_TRUE(e.text().contains(QStringLiteral("arıza"))) << e.text().toStdString();
    }
    EXPECT_EQ(header(next).rowCount(), 0);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS")), orders);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR")), lines);
    EXPECT_EQ(basketSnapshot(), before);
    // After the failure, the listing shows all four lines again.
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextB()) << "the whole basket is listed again";
    EXPECT_EQ(dm.BasketGet->recordCount(), 4);

    // A later sending makes the order, with the number the failed one would have had.
    erp.db().script(QStringLiteral("DROP TRIGGER fault"));
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    const ResultSet h = header(next);
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(orderLines(h.at(0, 0)).rowCount(), 3);
}

// Faults at the header's insert, at the later update that writes its note, at the third line's
// insert, and at the basket's clean-up delete.
INSTANTIATE_TEST_SUITE_P(
    EveryWrite, OrderFaultTest,
    ::testing::Values(
        Fault{"header", "CREATE TRIGGER fault BEFORE INSERT ON SIPARIS BEGIN SELECT RAISE(ABORT, 'arıza'); END"},
        Fault{"note",
              "CREATE TRIGGER fault BEFORE UPDATE OF NOTLAR ON SIPARIS BEGIN SELECT RAISE(ABORT, 'arıza'); END"},
        Fault{"third line", "CREATE TRIGGER fault BEFORE INSERT ON SIP_HAR WHEN NEW.SIRANO=3 BEGIN SELECT "
                            "RAISE(ABORT, 'arıza'); END"},
        Fault{"clean-up", "CREATE TRIGGER fault BEFORE DELETE ON KRV_BASKET BEGIN SELECT RAISE(ABORT, 'arıza'); END"}),
    [](const ::testing::TestParamInfo<Fault>& info) {
        // gtest names may hold only letters, digits and underscores, so spaces and dashes become
        // underscores, as in "third_line" and "clean_up".
        std::string name = info.param.step;
        for (char& ch : name)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return name;
    });

// The embedded ERP, losing the connection the moment a request carries `match`: what came before it was done, the
// open transaction goes with the session.
class DropsAt final : public Engine
{
public:
    // Owns the wrapped connection and the text whose appearance cuts it.
    DropsAt(std::unique_ptr<Engine> inner, QString match)
        : m_inner(std::move(inner))
        , m_match(std::move(match))
    {
    }
    // Reads pass straight through; only execute, batch and procedure calls are matched.
    bool isOpen() const override { return m_inner->isOpen(); }
    void close() override { m_inner->close(); }
    ResultSet query(const QString& sql, const QVector<QVariant>& binds) override { return m_inner->query(sql, binds); }
    int execute(const QString& sql, const QVector<QVariant>& binds) override
    {
        // The drop comes before forwarding, so the matching request itself meets the lost
        // connection.
        drop(sql);
        return m_inner->execute(sql, binds);
    }
    QVector<ResultSet> batch(const QString& sql, const QVector<QVariant>& binds) override
    {
        drop(sql);
        return m_inner->batch(sql, binds);
    }
    ResultSet callProcedure(const QString& name, QVector<Param>& params, bool wantRows) override
    {
        // Procedure calls are matched by the procedure's name.
        drop(name);
        return m_inner->callProcedure(name, params, wantRows);
    }
    // Transaction calls pass through, so the open transaction is the one lost with the session.
    void beginTransaction() override { m_inner->beginTransaction(); }
    void commit() override { m_inner->commit(); }
    void rollback() override { m_inner->rollback(); }

private:
    void drop(const QString& sql)
    {
        // A plain substring match on the request text.
        if (sql.contains(m_match))
            EmbeddedFaults::dropConnection();
    }
    std::unique_ptr<Engine> m_inner;
    QString m_match;
};

TEST_F(OrderSenderTest, AConnectionDroppedWhileTheLinesAreWrittenLeavesNoOrder)
{
    putLine(1, 2, 120, 1);
    putLine(3, 1, 240, 1);
    const QString before = basketSnapshot();
    // The header and its note are written; the connection drops as the lines go.
    const std::unique_ptr<void, void (*)(void*)> restore(this, [](void*) { EmbeddedFaults::restore(); });
    // The global module is reopened over a fresh embedded connection that drops when this
    // procedure is called.
    dm.VelmData->openWith(
        std::make_unique<DropsAt>(EmbeddedEngine::open(erp.path()), QStringLiteral("MB_SIPARIS_INSUPD_DT")));
    try {
        send();
        FAIL() << "the sending went through";
    } catch (const DatabaseError& e) {
        // The error is the lost connection's own text.
        EXPECT_EQ(e.text(), EmbeddedFaults::lostConnectionText());
    }
    // Restored before the checks below query the database.
    EmbeddedFaults::restore();
    // The lost transaction leaves the basket and the numbering as they were.
    EXPECT_EQ(basketSnapshot(), before);
    EXPECT_EQ(header(next).rowCount(), 0);
}

// An order of more lines than one request of the server takes: 300 marked lines of distinct products (the
// seeded 40 and copies of them, each with its base unit), each with its own quantity and price.
class LargeOrderTest : public OrderSenderTest
{
protected:
    // More lines than a single request takes.
    static constexpr int Lines = 300;
    void SetUp() override
    {
        // Seven copies, at +100 to +700, of products 1 to 40 and their base units; unit IDs shift
        // by 100000 × copy so they stay distinct.
        for (int copy = 100; copy <= 700; copy += 100)
            erp.db().script(QStringLiteral("CREATE TEMP TABLE s AS SELECT * FROM STOK WHERE ID<=40;"
                                           "UPDATE s SET ID=ID+%1, KOD=KOD||'-%1';"
                                           "INSERT INTO STOK SELECT * FROM s; DROP TABLE s;"
                                           "CREATE TEMP TABLE u AS SELECT * FROM STK_BIRIM WHERE STOKID<=40;"
                                           "UPDATE u SET ID=ID+100000*%1, STOKID=STOKID+%1;"
                                           "INSERT INTO STK_BIRIM SELECT * FROM u; DROP TABLE u;")
                                .arg(copy));
        // Quantities cycle 1 to 5 and each price is 10 + i, so every line differs.
        for (int i = 0; i < Lines; ++i)
            putLine(product(i), 1 + i % 5, 10 + i, 1);
    }
    // Forty lines per block of products: i = 0 gives 1, i = 40 gives 101, and i = 299 gives 1 + 19
    // + 700 = 720.
    static int product(int i) { return 1 + i % 40 + 100 * (i / 40); }
    // Product, quantity and base unit of every line, in product order.
    QString linesOf(const QString& sql, const QVector<QVariant>& binds)
    {
        // Each row is written as product:quantity:unit, joined by spaces.
        const ResultSet r = erp.db().query(sql, binds);
        QStringList rows;
        for (int i = 0; i < r.rowCount(); ++i)
            rows << QStringLiteral("%1:%2:%3")
                        .arg(r.at(i, 0).toInt())
                        .arg(r.at(i, 1).toDouble())
                        .arg(r.at(i, 2).toInt());
        return rows.join(u' ');
    }
};

TEST_F(LargeOrderTest, GoesInBatchesUnderTheServersParameterLimitAndWritesEveryLine)
{
    // Counts requests and their sizes without waiting.
    WanModel countOnly;
    countOnly.wait = false;
    dm.VelmData->openWith(std::make_unique<WanEngine>(EmbeddedEngine::open(erp.path()), countOnly));
    // Each product with its quantity and its SIRANO 0 unit, or 0 when it has none.
    const QString expected = linesOf(
        QStringLiteral("SELECT K.STOKID, K.MIKTAR, COALESCE((SELECT BIRIMID FROM STK_BIRIM B WHERE B.STOKID=K.STOKID "
                       "AND B.SIRANO=0), 0) FROM KRV_BASKET K WHERE K.CARIID=? ORDER BY K.STOKID"),
        {dealerId()});
    // Counters are reset so only the sending is measured.
    WanEngine::traffic() = WanTraffic();

    ASSERT_EQ(send(), OrderSender::Outcome::Sent);

    // The largest request stays within 2,100 yet exceeds 1,000, since many lines share a request.
    EXPECT_LE(WanEngine::traffic().largestRequest, 2100);
    EXPECT_GT(WanEngine::traffic().largestRequest, 1000) << "the lines go many to a request";
    // Far fewer requests than the 120 rewritten basket lines and 120 order lines.
    EXPECT_LT(WanEngine::traffic().roundTrips, 30);
    const QVariant id = header(next).at(0, 0);
    EXPECT_EQ(
        linesOf(QStringLiteral("SELECT KARTID, MIKTAR, BIRIMID FROM SIP_HAR WHERE FISID=? ORDER BY KARTID"), {id}),
        expected);
    // Every SIRANO from 1 to 300 is present once.
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(DISTINCT SIRANO) FROM SIP_HAR WHERE FISID=? AND SIRANO BETWEEN 1 "
                                     "AND ?"),
                      {id, Lines}),
              Lines);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=?"), {dealerId()}), 0);
}

TEST_F(LargeOrderTest, AFailureAtAnyLineOfAnyBatchLeavesNoOrderAndTheBasketAsItWas)
{
    const QString before = basketSnapshot();
    const int lines = countOf(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR"));
    // Of a line's 51 values, 35 are the same on every line and bound once; the 16 others (number, product,
    // quantity, unit, prices, amounts, VAT, discounts, the id's in/out) take (2,000 - 35) / 16 = 122 lines a
    // request. The first line, the last of the first request, the first of the second, the very last; and a
    // basket line the recalculation rewrites late.
    const QStringList triggers{
        QStringLiteral("BEFORE INSERT ON SIP_HAR WHEN NEW.SIRANO=1"),
        QStringLiteral("BEFORE INSERT ON SIP_HAR WHEN NEW.SIRANO=122"),
        QStringLiteral("BEFORE INSERT ON SIP_HAR WHEN NEW.SIRANO=123"),
        QStringLiteral("BEFORE INSERT ON SIP_HAR WHEN NEW.SIRANO=%1").arg(Lines),
        QStringLiteral("BEFORE UPDATE ON KRV_BASKET WHEN NEW.STOKID=%1").arg(product(250)),
    };
    // Each trigger in turn: the sending fails, the trigger is dropped, and no order, order line or
    // basket change remains.
    for (const QString& trigger : triggers) {
        SCOPED_TRACE(trigger.toStdString());
        erp.db().script(QStringLiteral("CREATE TRIGGER fault %1 BEGIN SELECT RAISE(ABORT, 'arıza'); END").arg(trigger));
        EXPECT_THROW(send(), DatabaseError);
        erp.db().script(QStringLiteral("DROP TRIGGER fault"));
        EXPECT_EQ(header(next).rowCount(), 0);
        EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR")), lines);
        EXPECT_EQ(basketSnapshot(), before);
    }
    // A last sending without any trigger writes all 300 lines.
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR")), lines + Lines);
}

// Two machines of one dealer send at once, each on its own connection: every order gets its own number and
// every line added reaches exactly one order.
TEST(OrderConcurrency, TwoMachinesOfOneDealerNeverShareANumber)
{
    // An ERP of its own, which each thread opens on its own connection.
    ErpFixture erpDb;
    const QString code = QString::fromUtf8(ErpFixture::dealer(0).code);
    const int delivery = erpDb.scalar(QStringLiteral("SELECT MIN(ID) FROM GRUP WHERE TIP=1204")).toInt();
    const int dealer = ErpFixture::dealer(0).id;
    erpDb.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealer});
    const int ordersBefore = erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt();
    constexpr int Rounds = 100;
    // Atomic because both threads count into them.
    std::atomic<int> failures{0};
    std::atomic<int> sent{0};

    // Each thread builds its own module, logs in as the same dealer, then for 100 rounds inserts
    // one marked piece of product 1 or 2 and sends. Since both write to one dealer's basket, a
    // send can carry the other machine's line or find nothing marked.
    auto machine = [&](int machineNo) {
        try {
            TDM dm;
            erpDb.open(*dm.VelmData);
            dm.Cari->setParam(QStringLiteral("CODE"), code);
            dm.Cari->open();
            for (int round = 0; round < Rounds; ++round) {
                // Each machine adds a line of its own product (1 or 2), one piece a round.
                dm.VelmData->engine().execute(
                    QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
                                   "VALUES (?,?,1,120,120,1,0)"),
                    {dealer, machineNo});
                // Only a Sent outcome counts as an order.
                if (OrderSender(dm).send(delivery, QString()) == OrderSender::Outcome::Sent)
                    ++sent;
            }
        } catch (const std::exception& e) {
            ++failures;
            ADD_FAILURE() << "machine " << machineNo << ": " << e.what();
        }
    };
    QThread* a = QThread::create(machine, 1);
    QThread* b = QThread::create(machine, 2);
    a->start();
    b->start();
    // Each thread has five minutes to finish.
    ASSERT_TRUE(a->wait(QDeadlineTimer(300000)));
    ASSERT_TRUE(b->wait(QDeadlineTimer(300000)));
    delete a;
    delete b;
    EXPECT_EQ(failures.load(), 0);

    // No FISNO appears twice.
    EXPECT_EQ(erpDb
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT FISNO FROM SIPARIS GROUP BY FISNO "
                                         "HAVING COUNT(*) > 1)"))
                  .toInt(),
              0);
    // Exactly one new order per counted send.
    EXPECT_EQ(erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt(), ordersBefore + sent.load());
    // More than 50 of the 200 sends made an order.
    EXPECT_GT(sent.load(), Rounds / 2);
    // Nothing lost, nothing twice: the 200 pieces added are in the orders' lines, and the basket is empty.
    EXPECT_DOUBLE_EQ(erpDb
                         .scalar(QStringLiteral("SELECT SUM(MIKTAR) FROM SIP_HAR WHERE FISID IN (SELECT ID FROM "
                                                "SIPARIS WHERE CARIID=? AND ID > ?)"),
                                 {dealer, erpDb.scalar(QStringLiteral("SELECT MAX(ID) FROM SIPARIS WHERE FISNO="
                                                                      "'B2B-201-0007'"))})
                         .toDouble(),
                     2.0 * Rounds);
    // The basket ends empty.
    EXPECT_EQ(erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=?"), {dealer}).toInt(), 0);
}

} // namespace
