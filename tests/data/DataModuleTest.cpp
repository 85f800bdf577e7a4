/*
 * Checks TDM, the data module that holds named datasets and data sources on one VelmData
 * connection: what it contains when built, what an open before setup does, the monthly balance
 * query, and writing back an edited basket line on each engine variant. Each test builds its own
 * TDM, and the tests that touch data configure VelmData from a fixture's settings and open it
 * before opening any dataset.
 */
#include "app/Application.h"
#include "data/TDM.h"
#include "tests/data/DataFixture.h"
#include "tests/support/ErpFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(DataModule, DatasetsAreThereByNameAndNothingIsOpen)
{
    TDM dm;
    EXPECT_FALSE(dm.VelmData->isOpen());
    // Each listed dataset must exist, start closed and run on VelmData; the streamed name shows
    // which one failed.
    for (const char* name :
         {"Cari", "UserLogin", "CariAylik", "BasketGet", "BasketInsert", "BasketCount", "TESTARA", "cumleayir",
          "categorysearch", "reklamurun", "FirsatUrunleri", "SiparisMaster", "SiparisDetail", "GetSiparis",
          "GetSiparisDt", "StokAnaliz", "Reklam", "ReklamQuery", "Oneri_Sikayet_Kontrol"}) {
        DataSet* ds = dm.dataSet(QString::fromLatin1(name));
        ASSERT_NE(ds, nullptr) << name;
        EXPECT_FALSE(ds->isOpen()) << name;
        EXPECT_EQ(ds->connection(), dm.VelmData);
    }
    for (const char* name : {"CariDs", "TestAraDs", "CumleAyirDs", "CategorySearchDS", "BasketGetDs", "FirsatDs",
                             "GetSiparisDs", "GetSiparisDTDS", "StokAnalizDs", "reklamurunds"})
        EXPECT_NE(dm.dataSource(QString::fromLatin1(name)), nullptr) << name;
    // categorysearch is the only dataset checked here for a command time-out other than the
    // default.
    EXPECT_EQ(dm.categorysearch->commandTimeout(), 50000);
}

TEST(DataModule, OpeningBeforeTheConnectionIsSetUpEndsInTheErrorBox)
{
    ScriptedDialogs dialogs;
    TDM dm;
    bool reachedEnd = false;
    // The open runs from the event loop, as a user action would. It does not return normally, so
    // reachedEnd stays false, and the failure shows up as exactly one non-empty error text
    // recorded by ScriptedDialogs.
    QTimer::singleShot(0, [&] {
        dm.Cari->setParam(QStringLiteral("CODE"), QStringLiteral("120.01.001"));
        dm.Cari->open();
        reachedEnd = true;
    });
    QCoreApplication::processEvents();
    EXPECT_FALSE(reachedEnd);
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_FALSE(dialogs.errors().first().isEmpty());
    EXPECT_FALSE(dm.Cari->isOpen());

    // The program goes on: the next action runs normally.
    bool ran = false;
    // A second queued action shows that the event loop still dispatches after the error.
    QTimer::singleShot(0, [&] { ran = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(DataModule, BalanceIsDebitMinusCreditAndZeroWithoutARow)
{
    // Card 7 has an opening row, with AY and YIL both zero, holding debit 150 and credit 200, and
    // a March row holding debit 999.
    DataFixture fx(QStringLiteral(
        "CREATE TABLE CARI_AYLIK (ID INTEGER PRIMARY KEY, KARTID INTEGER, AY INTEGER, YIL INTEGER, BORC_TUTAR REAL, "
        "ALACAK_TUTAR REAL);"
        "INSERT INTO CARI_AYLIK VALUES (1, 7, 0, 0, 150, 200), (2, 7, 3, 2026, 999, 0);"));
    TDM dm;
    dm.VelmData->configure(fx.settings());
    dm.VelmData->open();
    dm.CariAylik->setParam(QStringLiteral("CARIID"), 7);
    dm.CariAylik->open();
    // Only the opening row counts: 150 − 200 = −50, and the 999 of the month row does not enter
    // TOTAL.
    EXPECT_DOUBLE_EQ(dm.CariAylik->fieldByName(QStringLiteral("TOTAL")).asFloat(), -50.0);
    dm.CariAylik->close();
    dm.CariAylik->setParam(QStringLiteral("CARIID"), 8);
    dm.CariAylik->open();
    // Card 8 has no row, yet TOTAL still reads 0 rather than null or an error.
    EXPECT_DOUBLE_EQ(dm.CariAylik->fieldByName(QStringLiteral("TOTAL")).asFloat(), 0.0);
}

class BasketListing : public ::testing::TestWithParam<Via>
{
};

// Runs the basket test on the embedded engine, on ODBC, and on ODBC that reports no table for its
// columns.
INSTANTIATE_TEST_SUITE_P(Engines, BasketListing, ::testing::Values(Via::Embedded, Via::Odbc, Via::OdbcWithoutTables),
                         ::testing::PrintToStringParamName());

// A grid edit of a basket line goes back to KRV_BASKET by its ID whatever the driver says about the columns.
TEST_P(BasketListing, AnEditedLineIsWrittenToTheBasketTableByItsKey)
{
    ErpFixture erp;
    TDM dm;
    dm.VelmData->configure(erp.settings());
    openVia(GetParam(), *dm.VelmData, erp.path());
    DataSet& basket = *dm.BasketGet;
    basket.setCommandText(QStringLiteral("SELECT KRV_BASKET.ID, KRV_BASKET.MIKTAR, KRV_BASKET.FIYAT, KRV_BASKET.TUTAR, "
                                         "STOK.KOD AS KODU FROM KRV_BASKET LEFT JOIN STOK ON STOK.ID=KRV_BASKET.STOKID "
                                         "WHERE KRV_BASKET.CARIID=:CID ORDER BY KRV_BASKET.ID"));
    basket.setParam(QStringLiteral("CID"), ErpFixture::dealer(1).id);
    basket.open();
    // Dealer 1 has two basket lines in the ERP fixture.
    ASSERT_EQ(basket.recordCount(), 2);
    // ID is the key the row is written back by, so it is read-only. MIKTAR from KRV_BASKET stays
    // editable even with the joined STOK column in the result.
    EXPECT_FALSE(basket.isFieldEditable(basket.fieldIndex(QStringLiteral("ID"))));
    EXPECT_TRUE(basket.isFieldEditable(basket.fieldIndex(QStringLiteral("MIKTAR"))));
    basket.next();
    const QVariant id = basket.fieldByName(QStringLiteral("ID")).value();
    const double price = basket.fieldByName(QStringLiteral("FIYAT")).asFloat();
    basket.edit();
    basket.fieldByName(QStringLiteral("MIKTAR")).setValue(7);
    basket.post();
    // The line is read straight from the ERP database by its ID, so the checks see what post
    // stored and not the dataset's buffer.
    const ResultSet line = erp.db().query(QStringLiteral("SELECT MIKTAR, TUTAR FROM KRV_BASKET WHERE ID=?"), {id});
    EXPECT_DOUBLE_EQ(line.at(0, 0).toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(line.at(0, 1).toDouble(), 7.0 * price); // the before-post rule ran
}

} // namespace
