#include "account/OrderNote.h"
#include "account/Statement.h"
#include "data/TDM.h"
#include "erp/EmbeddedFaults.h"
#include "login/Login.h"
#include "orders/OrderSender.h"
#include "platform/Failure.h"
#include "tests/orders/OrderFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QStringList>
#include <gtest/gtest.h>

// What the login, the statement, the line note and the order sending read and write for themselves goes
// through datasets of their own. The data module's datasets keep the text they were given, and a reading that
// another feature has open on the shared connection in between (the basket rules' read of the basket) keeps its
// rows and its current row.
namespace {

class DatasetOwnersTest : public ::testing::TestWithParam<size_t>, protected OrderFixture
{
public:
    void TearDown() override { EmbeddedFaults::restore(); }

    void loginOnNewComputer()
    {
        ASSERT_EQ(Login::checkDealer(dealerCode(), dealerPassword()), Login::Check::Accepted);
        Login::openDealerData(QStringLiteral("NEW-CPU"));
    }
    void loginWithItsUserRowRefused()
    {
        ASSERT_EQ(Login::checkDealer(dealerCode(), dealerPassword()), Login::Check::Accepted);
        EmbeddedFaults::failStatement(QStringLiteral("INSERT INTO KRV_B2BUSERS"), QStringLiteral("refused"));
        EXPECT_THROW(Login::openDealerData(QStringLiteral("NEW-CPU")), Failure);
    }
    void bannerCount() { EXPECT_TRUE(Login::bannerAvailable()); }
    void statementCheck()
    {
        Statement statement;
        statement.checkConnection();
    }
    void lineNote()
    {
        const QVariant order = erp.scalar(QStringLiteral("SELECT MIN(FISID) FROM SIP_HAR WHERE FISID IN (SELECT ID "
                                                         "FROM SIPARIS WHERE CARIID=?)"),
                                          {dealerId()});
        ASSERT_FALSE(order.isNull());
        dm.GetSiparisDt->close();
        dm.GetSiparisDt->setParam(QStringLiteral("ID"), order);
        dm.GetSiparisDt->open();
        OrderNote::save(QStringLiteral("Yeni not"));
        EXPECT_EQ(OrderNote::current(), QStringLiteral("Yeni not"));
    }
    void deliveryMethods() { EXPECT_FALSE(OrderSender::deliveryMethods().isEmpty()); }
    void orderSent()
    {
        putLine(1, 2, 120, 1);
        EXPECT_EQ(OrderSender().send(firstDeliveryMethod(), QString()), OrderSender::Outcome::Sent);
    }

    QString dealerCode() const { return QString::fromUtf8(ErpFixture::dealer(0).code); }
    QString dealerPassword() const { return QString::fromUtf8(ErpFixture::dealer(0).password); }

    // The SQL text of every dataset of the data module but the basket listing, whose two texts are the basket
    // rules' to choose: one line each, "name: text".
    std::string texts()
    {
        QStringList all;
        for (DataSet* ds : dm.findChildren<DataSet*>(QString(), Qt::FindDirectChildrenOnly))
            if (ds != dm.BasketGet)
                all << ds->name() + QStringLiteral(": ") + ds->sql();
        return all.join(u'\n').toStdString();
    }

    ScriptedDialogs dialogs;
};

struct OwnerCase {
    const char* what;
    void (DatasetOwnersTest::*act)();
};

const OwnerCase Cases[] = {
    {"login on a new computer", &DatasetOwnersTest::loginOnNewComputer},
    {"login whose new user row is refused", &DatasetOwnersTest::loginWithItsUserRowRefused},
    {"banner count", &DatasetOwnersTest::bannerCount},
    {"statement's connection check", &DatasetOwnersTest::statementCheck},
    {"order line note", &DatasetOwnersTest::lineNote},
    {"delivery methods", &DatasetOwnersTest::deliveryMethods},
    {"order sent", &DatasetOwnersTest::orderSent},
};

TEST_P(DatasetOwnersTest, TheDataModulesDatasetsKeepTheirTextsAndAnotherFeaturesRows)
{
    const OwnerCase& c = Cases[GetParam()];
    SCOPED_TRACE(c.what);
    // The basket rules in the middle of reading the dealer's basket quantities.
    putLine(2, 5, 60, 0);
    putLine(3, 1, 240, 0);
    const QString basketRead = QStringLiteral("SELECT STOKID, MIKTAR FROM KRV_BASKET WHERE CARIID=:CARIID ORDER BY ID");
    DataSet basket(QStringLiteral("BasketQuantities"), dm.VelmData);
    basket.setSql(basketRead);
    basket.setParam(QStringLiteral("CARIID"), dealerId());
    basket.open();
    basket.last();
    const std::string before = texts();

    (this->*c.act)();

    EXPECT_EQ(texts(), before);
    ASSERT_TRUE(basket.isOpen());
    EXPECT_EQ(basket.recordCount(), 2);
    EXPECT_EQ(basket.recNo(), 1);
    EXPECT_EQ(basket.fieldByName(QStringLiteral("STOKID")).asInteger(), 3);
}

INSTANTIATE_TEST_SUITE_P(Features, DatasetOwnersTest, ::testing::Range(size_t(0), std::size(Cases)));

} // namespace
