// Sending the marked basket lines as an order, on the embedded ERP: the numbers, the amounts, what is written
// and what is left, and that a failure anywhere leaves no partial order and the basket as it was.
#include "orders/OrderSender.h"
#include "app/BasketStore.h"
#include "data/TDM.h"
#include "orders/OrderNumber.h"
#include "platform/Failure.h"
#include "tests/orders/OrderFixture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

namespace {

struct NumberCase {
    qint64 dealer;
    const char* latest; // nullptr: no earlier order
    const char* expected;
};

TEST(OrderNumber, FollowsTheLatestStoredNumber)
{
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
    EXPECT_EQ(OrderNumber::next(OrderNumber::prefix(123456), QVariant()).size(), OrderNumber::MaxLength);
}

TEST(OrderNumber, RefusesADealerIdTooLongAndACounterThatIsNoNumber)
{
    EXPECT_THROW(OrderNumber::prefix(1234567), Failure);
    EXPECT_THROW(OrderNumber::next(OrderNumber::prefix(201), QStringLiteral("B2B-201-00A1")), Failure);
}

class OrderSenderTest : public ::testing::Test, protected OrderFixture
{
protected:
    OrderSender::Outcome send(const QString& note = QString())
    {
        return OrderSender().send(firstDeliveryMethod(), note);
    }
    ResultSet header(const QString& fisno)
    {
        return erp.db().query(
            QStringLiteral("SELECT ID, TIP, CARIID, OZELALAN1, OZELGRUP5, ODURUMU, NOTLAR, STOKTOPLAM, "
                           "KALEMISKTOPLAM, KALEMKDVTOPLAM, ARATOPLAM, FISKDVTUTARI, GENELTOPLAM, "
                           "CARIADI, ADRES1, FISTAR, FISSAAT FROM SIPARIS WHERE FISNO=?"),
            {fisno});
    }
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
    putLine(1, 2, 120, 1);
    putLine(2, 5, 60, 0);
    putLine(3, 1, 240, 1);
    ASSERT_EQ(send(QStringLiteral("Sabah teslim\nlütfen")), OrderSender::Outcome::Sent);

    const ResultSet h = header(next);
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.at(0, 1).toInt(), 20);
    EXPECT_EQ(h.at(0, 2).toInt(), dealerId());
    EXPECT_EQ(h.at(0, 3).toString(), QStringLiteral("B2B"));
    EXPECT_EQ(h.at(0, 4).toInt(), firstDeliveryMethod());
    EXPECT_EQ(h.at(0, 5).toInt(), 0);
    EXPECT_EQ(h.at(0, 6).toString(), QStringLiteral("Sabah teslim\r\nlütfen"));
    EXPECT_EQ(h.at(0, 13).toString(), dm.Cari->fieldByName(QStringLiteral("ADI")).asString());
    EXPECT_FALSE(h.at(0, 14).toString().isEmpty()) << "the dealer's address";
    EXPECT_EQ(h.at(0, 15).toDateTime(), QDateTime(ErpFixture::today(), QTime(0, 0)));
    EXPECT_EQ(h.at(0, 16).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 30)));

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
    double discounts = 0, vat = 0;
    for (int i = 0; i < 2; ++i) {
        discounts += l.at(i, 8).toDouble() + l.at(i, 9).toDouble();
        vat += l.at(i, 7).toDouble();
    }
    EXPECT_NEAR(h.at(0, 8).toDouble(), discounts, 1e-3);
    EXPECT_NEAR(h.at(0, 9).toDouble(), vat, 1e-3);
    EXPECT_NEAR(h.at(0, 10).toDouble(), 400 - discounts, 1e-3);
    EXPECT_NEAR(h.at(0, 12).toDouble(), 400 - discounts + vat, 1e-3);

    const ResultSet left =
        erp.db().query(QStringLiteral("SELECT STOKID, ONAY FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
    ASSERT_EQ(left.rowCount(), 1);
    EXPECT_EQ(left.at(0, 0).toInt(), 2);
    EXPECT_EQ(left.at(0, 1).toInt(), 0);
    // The basket window's listing of what is left.
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextB());
    EXPECT_EQ(dm.BasketGet->recordCount(), 1);
}

struct AmountCase {
    const char* what;
    int stokId; // VAT by product: 19 none, others 20
    double fiyat, miktar, d1, d2;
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
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
        putLine(c.stokId, c.miktar, c.fiyat, 1);
        setDiscount(c.stokId, c.d1, c.d2);
        ASSERT_EQ(send(), OrderSender::Outcome::Sent);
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
    erp.db().execute(QStringLiteral("DELETE FROM STK_BIRIM WHERE STOKID=4"));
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
    const QString before = basketSnapshot();
    const int orders = countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS"));
    EXPECT_EQ(send(), OrderSender::Outcome::NothingMarked);
    EXPECT_EQ(basketSnapshot(), before);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS")), orders);
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextB());
    EXPECT_EQ(dm.BasketGet->recordCount(), 2);
}

TEST_F(OrderSenderTest, WithoutADeliveryMethodNothingIsSent)
{
    putLine(1, 2, 120, 1);
    const QString before = basketSnapshot();
    EXPECT_TRUE(OrderSender::deliveryMethods().size() > 0);
    erp.db().execute(QStringLiteral("DELETE FROM GRUP WHERE TIP=1204"));
    EXPECT_TRUE(OrderSender::deliveryMethods().isEmpty());
    try {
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
    erp.db().execute(QStringLiteral("UPDATE CARI SET ID=1234567 WHERE ID=201"));
    login(0);
    putLine(1, 2, 120, 1);
    const QString before = basketSnapshot();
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
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE FISNO='B2B-201-0008'")), 1);
    EXPECT_EQ(header(QStringLiteral("B2B-201-0009")).rowCount(), 1);
}

// Each step that writes fails in turn; the order is all or nothing.
struct Fault {
    const char* step;
    const char* trigger;
};

void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << fault.step;
}

class OrderFaultTest : public OrderSenderTest, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(OrderFaultTest, AFailingStepLeavesNoOrderAndTheBasketAsItWas)
{
    putLine(1, 2, 120, 1);
    putLine(2, 5, 60, 0);
    putLine(3, 1, 240, 1);
    putLine(4, 3, 36, 1);
    const QString before = basketSnapshot();
    const int orders = countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS"));
    const int lines = countOf(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR"));
    erp.db().script(QString::fromUtf8(GetParam().trigger));

    try {
        send(QStringLiteral("not"));
        FAIL() << "the sending went through";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("arıza"))) << e.text().toStdString();
    }
    EXPECT_EQ(header(next).rowCount(), 0);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIPARIS")), orders);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR")), lines);
    EXPECT_EQ(basketSnapshot(), before);
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextB()) << "the whole basket is listed again";
    EXPECT_EQ(dm.BasketGet->recordCount(), 4);

    // A later sending makes the order, with the number the failed one would have had.
    erp.db().script(QStringLiteral("DROP TRIGGER fault"));
    ASSERT_EQ(send(), OrderSender::Outcome::Sent);
    const ResultSet h = header(next);
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(orderLines(h.at(0, 0)).rowCount(), 3);
}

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
        std::string name = info.param.step;
        for (char& ch : name)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return name;
    });

TEST_F(OrderSenderTest, AConnectionDroppedWhileTheLinesAreWrittenLeavesNoOrder)
{
    putLine(1, 2, 120, 1);
    putLine(3, 1, 240, 1);
    const QString before = basketSnapshot();
    // The marked lines are listed again for the order lines once the header is written: the connection drops there.
    QObject guard;
    QObject::connect(dm.BasketGet, &DataSet::opened, &guard, [this] {
        if (!dm.SiparisMaster->param(QStringLiteral("@RETURNID")).isNull()
            && dm.BasketGet->sql().endsWith(QStringLiteral(" AND KRV_BASKET.ONAY=1")))
            dm.VelmData->close();
    });
    EXPECT_THROW(send(), DatabaseError);
    ASSERT_FALSE(dm.VelmData->isOpen());
    EXPECT_EQ(basketSnapshot(), before);
    EXPECT_EQ(header(next).rowCount(), 0);
}

// Two machines of one dealer send at once, each on its own connection: every order gets its own number and
// every line added reaches exactly one order.
TEST(OrderConcurrency, TwoMachinesOfOneDealerNeverShareANumber)
{
    ErpFixture erpDb;
    const QString code = QString::fromUtf8(ErpFixture::dealer(0).code);
    const int delivery = erpDb.scalar(QStringLiteral("SELECT MIN(ID) FROM GRUP WHERE TIP=1204")).toInt();
    const int dealer = ErpFixture::dealer(0).id;
    erpDb.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealer});
    const int ordersBefore = erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt();
    constexpr int Rounds = 100;
    std::atomic<int> failures{0};
    std::atomic<int> sent{0};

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
    ASSERT_TRUE(a->wait(QDeadlineTimer(300000)));
    ASSERT_TRUE(b->wait(QDeadlineTimer(300000)));
    delete a;
    delete b;
    EXPECT_EQ(failures.load(), 0);

    EXPECT_EQ(erpDb
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT FISNO FROM SIPARIS GROUP BY FISNO "
                                         "HAVING COUNT(*) > 1)"))
                  .toInt(),
              0);
    EXPECT_EQ(erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM SIPARIS")).toInt(), ordersBefore + sent.load());
    EXPECT_GT(sent.load(), Rounds / 2);
    // Nothing lost, nothing twice: the 200 pieces added are in the orders' lines, and the basket is empty.
    EXPECT_DOUBLE_EQ(erpDb
                         .scalar(QStringLiteral("SELECT SUM(MIKTAR) FROM SIP_HAR WHERE FISID IN (SELECT ID FROM "
                                                "SIPARIS WHERE CARIID=? AND ID > ?)"),
                                 {dealer, erpDb.scalar(QStringLiteral("SELECT MAX(ID) FROM SIPARIS WHERE FISNO="
                                                                      "'B2B-201-0007'"))})
                         .toDouble(),
                     2.0 * Rounds);
    EXPECT_EQ(erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=?"), {dealer}).toInt(), 0);
}

} // namespace
