// The embedded ERP's failures on demand: which calls a rule refuses, and what a dropped connection does to
// statements, transactions and new connections until it is back.
#include "erp/EmbeddedFaults.h"
#include "data/Connection.h"
#include "tests/support/ErpFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class EmbeddedFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { erp.open(connection); }
    void TearDown() override { EmbeddedFaults::restore(); }

    // The error text of a call, or an empty text when it succeeded.
    static QString failureOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const DatabaseError& e) {
            return e.text();
        }
        return QString();
    }

    ErpFixture erp;
    Connection connection{QStringLiteral("VelmData")};
};

TEST_F(EmbeddedFaultsTest, ARuleRefusesTheNthMatchingCallsByTextOrProcedureName)
{
    Engine& engine = connection.engine();
    const QString refused = QStringLiteral("Kilit zaman aşımı aşıldı.");
    const std::function<void()> basketQuery = [&] { engine.query(QStringLiteral("SELECT * FROM krv_basket"), {}); };
    const std::function<void()> productQuery = [&] { engine.query(QStringLiteral("SELECT ID FROM STOK"), {}); };
    const std::function<void()> basketProcedure = [&] {
        QVector<Param> none;
        engine.callProcedure(QStringLiteral("KRV_BASKET_INSERT"), none, false);
    };
    struct Call {
        const char* what;
        const std::function<void()>& call;
        bool fails;
    };
    // The second and third calls naming the basket fail; the others, and those after, run.
    EmbeddedFaults::failStatement(QStringLiteral("KRV_BASKET"), refused, 2, 2);
    EXPECT_EQ(EmbeddedFaults::pendingFailures(), 2);
    const Call calls[] = {
        {"first basket query", basketQuery, false}, {"product query", productQuery, false},
        {"second basket query", basketQuery, true}, {"basket procedure", basketProcedure, true},
        {"third basket query", basketQuery, false},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        const QString failure = failureOf(c.call);
        if (c.fails)
            EXPECT_EQ(failure, refused);
        else
            EXPECT_EQ(failure, QString());
    }
    EXPECT_EQ(EmbeddedFaults::pendingFailures(), 0);
}

TEST_F(EmbeddedFaultsTest, TheCommitOfATransactionCanBeRefusedAndLeavesNothingWritten)
{
    EmbeddedFaults::failStatement(QStringLiteral("commit"), QStringLiteral("Sunucu işlemi geri aldı."));
    const QString failure = failureOf([&] {
        Transaction transaction(connection);
        connection.engine().execute(QStringLiteral("INSERT INTO B2B_ONERI_SIKAYET (CARIID, BASLIK) VALUES (201, ?)"),
                                    {QStringLiteral("Deneme")});
        transaction.commit();
    });
    EXPECT_EQ(failure, QStringLiteral("Sunucu işlemi geri aldı."));
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET")).toInt(), 0);
}

TEST_F(EmbeddedFaultsTest, ADroppedConnectionFailsEveryCallAndEveryOpenUntilItIsBack)
{
    const QString insert = QStringLiteral("INSERT INTO B2B_ONERI_SIKAYET (CARIID, BASLIK) VALUES (201, ?)");
    connection.beginTransaction();
    connection.engine().execute(insert, {QStringLiteral("Yarım kalan")});
    EmbeddedFaults::dropConnection();

    EXPECT_EQ(failureOf([&] { connection.engine().query(QStringLiteral("SELECT 1"), {}); }),
              EmbeddedFaults::lostConnectionText());
    EXPECT_EQ(failureOf([&] { connection.commit(); }), EmbeddedFaults::lostConnectionText());
    EXPECT_EQ(failureOf([&] { connection.rollback(); }), EmbeddedFaults::lostConnectionText());
    EXPECT_TRUE(connection.isOpen()) << "the driver notices a lost link only when it is used";
    Connection second(QStringLiteral("second"));
    EXPECT_EQ(failureOf([&] { erp.open(second); }), EmbeddedFaults::unreachableText());
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET")).toInt(), 0)
        << "the server rolled back the lost session's transaction";

    EmbeddedFaults::restore();
    EXPECT_FALSE(EmbeddedFaults::isDropped());
    erp.open(second);
    EXPECT_EQ(second.engine().query(QStringLiteral("SELECT 1"), {}).at(0, 0).toInt(), 1);
    // The first connection works again, with a transaction of its own.
    Transaction transaction(connection);
    connection.engine().execute(insert, {QStringLiteral("Yeni")});
    transaction.commit();
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT BASLIK FROM B2B_ONERI_SIKAYET")).toString(), QStringLiteral("Yeni"));
}

} // namespace
