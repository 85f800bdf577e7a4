/*
 * Checks how the dealer's basket is kept in the KRV_BASKET table and listed through the data
 * module. Each test logs in a fixture dealer and fixes the clock. It drives BasketStore with
 * search or campaign rows, then reads the stored lines back with SQL or through the BasketGet
 * listing. ScriptedDialogs answers the store's questions and records every message it shows. A
 * test changes the dealer or the clock only through login and Clock::setNow.
 */
#include "app/BasketStore.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "platform/Clock.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

class BasketStoreTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        // With the clock fixed at 14:30, the stored date and time of a new line can be checked
        // exactly. TearDown restores the real clock for the tests that follow.
        Clock::setNow([] { return QDateTime(ErpFixture::today(), QTime(14, 30)); });
        login(0);
    }
    void TearDown() override { Clock::setNow({}); }
    static BasketStore::SourceRow row(int productId, double price)
    {
        // The discounts are 10% and 5%, and the discounted price is price * 0.9 * 0.95 = price *
        // 0.855. For example, 50 gives 42.75. VAT is 20.
        return BasketStore::SourceRow{productId, price, 10.0, 5.0, price * 0.855, 20.0};
    }
    // The logged-in dealer's basket on this machine's data module.
    BasketStore store() { return BasketStore(dm); }
    // Passing -1 matches every line of the dealer through "?=-1". The tests read the columns by
    // position: 0 MIKTAR, 1 FIYAT, 2 TUTAR, 3 ONAY, 4 BEKLET, 5 to 9 discounts, prices and VAT, 10
    // TARIH, 11 SAAT.
    ResultSet lines(int stokId = -1)
    {
        return erp.db().query(QStringLiteral("SELECT MIKTAR, FIYAT, TUTAR, ONAY, BEKLET, ISKONTO1, ISKONTO2, "
                                             "ISKONTOLUFIYAT, KAMPANYAFIYAT, KDVORAN, TARIH, SAAT FROM KRV_BASKET "
                                             "WHERE CARIID=? AND (STOKID=? OR ?=-1) ORDER BY ID"),
                              {dealerId(), stokId, stokId});
    }

    // Supplies queued answers to questions and records each dialog the store shows.
    ScriptedDialogs dialogs;
};

TEST_F(BasketStoreTest, NewLineIsMarkedAndAddingAgainAsksBeforeRaisingTheQuantity)
{
    ASSERT_TRUE(store().AddToBasket(row(5, 100.0), BasketStore::Source::Search, 2));
    ResultSet r = lines(5);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 2);
    EXPECT_EQ(r.at(0, 3).toInt(), 1);
    EXPECT_EQ(r.at(0, 4).toInt(), 0);
    // TARIH holds only the date, at midnight. SAAT holds the time of the add.
    EXPECT_EQ(r.at(0, 10).toDateTime(), QDateTime(ErpFixture::today(), QTime(0, 0)));
    EXPECT_EQ(r.at(0, 11).toDateTime(), QDateTime(ErpFixture::today(), QTime(14, 30)));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The listing was reloaded with text A.
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextA());
    EXPECT_EQ(dm.BasketGet->recordCount(), 1);

    // Answering no makes the add return false and leaves the quantity at 2.
    dialogs.questionAnswers = {false};
    EXPECT_FALSE(store().AddToBasket(row(5, 120.0), BasketStore::Source::Search, 3));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Onay"));
    EXPECT_DOUBLE_EQ(lines(5).at(0, 0).toDouble(), 2);

    dialogs.questionAnswers = {true};
    // Answering yes adds 3 to the 2 already there, giving 5. The new price 120 replaces 100, so
    // the amount is 5 * 120 = 600.
    EXPECT_TRUE(store().AddToBasket(row(5, 120.0), BasketStore::Source::Search, 3));
    r = lines(5);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 5);
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), 120); // the latest price of the last add
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), 600);
}

TEST_F(BasketStoreTest, AmountUsesThePriceRoundedToCentsWhileThePriceIsKept)
{
    // The amount uses 10.126 rounded to 10.13, so 10.13 * 2 = 20.26. FIYAT keeps the unrounded
    // 10.126.
    store().AddToBasket(row(7, 10.126), BasketStore::Source::Search, 2);
    const ResultSet r = lines(7);
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), 10.126);
    EXPECT_NEAR(r.at(0, 2).toDouble(), 20.26, 1e-9);
}

TEST_F(BasketStoreTest, DiscountsTravelFromSearchRowsButNotFromCampaignRows)
{
    store().AddToBasket(row(3, 50.0), BasketStore::Source::Search, 1);
    store().AddToBasket(row(4, 80.0), BasketStore::Source::Campaign, 1);
    ResultSet search = lines(3), campaign = lines(4);
    EXPECT_DOUBLE_EQ(search.at(0, 5).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(search.at(0, 6).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(search.at(0, 7).toDouble(), 42.75);
    // A campaign row keeps no discounts. Its discounted and campaign prices equal the plain price
    // of 80, and VAT 20 still comes from the row.
    EXPECT_DOUBLE_EQ(campaign.at(0, 5).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(campaign.at(0, 6).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(campaign.at(0, 7).toDouble(), 80.0);
    EXPECT_DOUBLE_EQ(campaign.at(0, 8).toDouble(), 80.0);
    EXPECT_DOUBLE_EQ(campaign.at(0, 9).toDouble(), 20.0);
}

TEST_F(BasketStoreTest, QuantityChangeKeepsThePriceAndUnmarksTheLine)
{
    store().AddToBasket(row(9, 12.5), BasketStore::Source::Search, 1);
    // The new quantity arrives as text. The amount becomes 3 * 12.5 = 37.5, and the line loses its
    // mark.
    store().changeQuantity(9, 12.5, QStringLiteral("3"));
    const ResultSet r = lines(9);
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 3);
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), 37.5);
    EXPECT_EQ(r.at(0, 3).toInt(), 0);
}

TEST_F(BasketStoreTest, AQuantityThatIsNotANumberNeverReachesTheProcedure)
{
    store().AddToBasket(row(9, 12.5), BasketStore::Source::Search, 1);
    // A null value, a word and an empty string all throw before anything is stored.
    for (const QVariant& bad : {QVariant(), QVariant(QStringLiteral("üç")), QVariant(QString())}) {
        EXPECT_THROW(store().changeQuantity(9, 12.5, bad), std::runtime_error);
        EXPECT_THROW(store().AddToBasket(row(11, 1.0), BasketStore::Source::Search, bad), std::runtime_error);
    }
    EXPECT_DOUBLE_EQ(lines(9).at(0, 0).toDouble(), 1);
    EXPECT_EQ(lines(11).rowCount(), 0);
    // A comma is also accepted as the decimal separator.
    store().changeQuantity(9, 12.5, QStringLiteral("2,5")); // the regional separator reads
    EXPECT_DOUBLE_EQ(lines(9).at(0, 0).toDouble(), 2.5);
}

TEST_F(BasketStoreTest, CountCaptionCountsMarkedAndUnmarkedLines)
{
    EXPECT_EQ(store().UpdateBasketCount(), QStringLiteral("Sepetim(0)"));
    for (int id = 1; id <= 12; ++id)
        store().AddToBasket(row(id, 10.0), BasketStore::Source::Search, 1);
    // Unmarked lines still count, so the caption stays at 12.
    store().changeQuantity(1, 10.0, 2); // unmarks one
    EXPECT_EQ(store().UpdateBasketCount(), QStringLiteral("Sepetim(12)"));
}

TEST_F(BasketStoreTest, DeletingOneLineAndTheMarkedLines)
{
    for (int id = 1; id <= 3; ++id)
        store().AddToBasket(row(id, 10.0), BasketStore::Source::Search, 1);
    store().changeQuantity(3, 10.0, 1); // line 3 unmarked
    const QVariant firstId =
        erp.scalar(QStringLiteral("SELECT ID FROM KRV_BASKET WHERE CARIID=? AND STOKID=1"), {dealerId()});
    store().deleteLine(firstId);
    EXPECT_EQ(lines().rowCount(), 2);
    store().deleteMarkedLines();
    const ResultSet left = erp.db().query(QStringLiteral("SELECT STOKID FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
    ASSERT_EQ(left.rowCount(), 1);
    EXPECT_EQ(left.at(0, 0).toInt(), 3);
    // Another dealer's basket is untouched.
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=?"), {ErpFixture::dealer(1).id})
                  .toInt(),
              2);
}

TEST_F(BasketStoreTest, ListingsAAndBDifferOnlyInTheDiscountAndVatColumns)
{
    // This dealer's two lines are in different groups, which is what lets the discount and VAT
    // columns of the two listings differ.
    login(1); // dealer 202: two lines, different groups in OZELGRUP1 and OZELGRUP5
    store().ReloadBasket(BasketStore::Listing::Search);
    DataSet& basket = *dm.BasketGet;
    ASSERT_EQ(basket.recordCount(), 2);
    // Snapshots every field of the first listing so it can be compared column by column with the
    // second listing.
    QList<QVariantList> a;
    for (int r = 0; r < basket.recordCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < basket.fieldCount(); ++c)
            values << basket.value(r, c);
        a << values;
    }
    store().ReloadBasket(BasketStore::Listing::BasketWindow);
    ASSERT_EQ(basket.recordCount(), 2);
    const QStringList discountColumns{QStringLiteral("ISKONTO1"), QStringLiteral("ISKONTO2"),
                                      QStringLiteral("ISK1TOPLAM"), QStringLiteral("ISK2TOPLAM"),
                                      QStringLiteral("KDVTOPLAM")};
    bool anyDiffers = false;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < basket.fieldCount(); ++c) {
            const QString name = basket.fieldName(c);
            // Discount and VAT columns may differ, but at least one value must. Every other column
            // must match exactly.
            if (discountColumns.contains(name))
                anyDiffers = anyDiffers || basket.value(r, c) != a[r][c];
            else
                EXPECT_EQ(basket.value(r, c), a[r][c]) << name.toStdString();
        }
    }
    EXPECT_TRUE(anyDiffers);
}

TEST_F(BasketStoreTest, PostingAListingRowRecomputesItsAmount)
{
    store().AddToBasket(row(6, 12.5), BasketStore::Source::Search, 1);
    DataSet& basket = *dm.BasketGet;
    // Edits the listing row directly, not through BasketStore. Posting it stores 4 * 12.5 = 50 as
    // the amount.
    basket.edit();
    basket.fieldByName(QStringLiteral("MIKTAR")).setValue(4);
    basket.post();
    const ResultSet r = lines(6);
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 4);
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), 50.0);
}

TEST_F(BasketStoreTest, TwoClientsAddingTheSameProductKeepOneLine)
{
    // Both find no line, then both insert: the second insert merges into the first.
    TDM other;
    // The second data module gets its own connection and acts as a second client.
    erp.open(*other.VelmData);
    QVector<Param> params;
    for (TDM* m : {&dm, &other}) {
        StoredProc* p = m->BasketInsert;
        // @INSUPD 1 is the insert call. Both clients send the same product, so the second call
        // meets the line the first one created.
        p->setParam(QStringLiteral("@INSUPD"), 1);
        p->setParam(QStringLiteral("@cariid"), dealerId());
        p->setParam(QStringLiteral("@stokid"), 15);
        p->setParam(QStringLiteral("@miktar"), 2);
        p->setParam(QStringLiteral("@fiyat"), 10.0);
        p->setParam(QStringLiteral("@tutar"), 20.0);
        p->setParam(QStringLiteral("@onay"), 1);
        p->setParam(QStringLiteral("@beklet"), 0);
    }
    // The second client saw a newer price: the merged line carries it, and its amount follows.
    other.BasketInsert->setParam(QStringLiteral("@fiyat"), 12.5);
    other.BasketInsert->setParam(QStringLiteral("@tutar"), 25.0);
    dm.BasketInsert->execProc();
    other.BasketInsert->execProc();
    const ResultSet r = lines(15);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 4);
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), 12.5);
    // The amount is worked out again from the merged quantity and the latest price, 4 * 12.5 = 50.
    // It is not the sum of the two amounts sent, which would be 45.
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), 50);
}

// What the search shows is what the basket and the order take: every product of the catalogue, found by
// its code and added from the search row, lists with the search's rates and net price.
TEST_F(BasketStoreTest, EveryProductListsWithTheRatesAndNetPriceTheSearchShowed)
{
    // Counted over all dealers and products, so the end of the test can show that both discount
    // cases were exercised.
    int withoutDiscount = 0, discounted = 0;
    for (int dealer = 0; dealer < 3; ++dealer) {
        login(dealer);
        // Empties every basket, so the listing afterwards holds exactly one line per catalogue
        // product.
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET"));
        QHash<int, BasketStore::SourceRow> shown;
        for (int id = 1; id <= ErpFixture::Products; ++id) {
            StoredProc& search = *dm.TESTARA;
            // Closing before the parameters change makes open run the search again with the new
            // code.
            search.close();
            search.setParam(QStringLiteral("@carigrupid"), dealerId());
            search.setParam(QStringLiteral("@SFIELD"),
                            erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {id}));
            search.open();
            search.first();
            // The search by code must return this product as its first row, or the row taken below
            // would belong to another product.
            ASSERT_EQ(search.fieldByName(QStringLiteral("ID")).asInteger(), id);
            const BasketStore::SourceRow row = BasketStore::SourceRow::fromDataSet(search);
            ASSERT_TRUE(store().AddToBasket(row, BasketStore::Source::Search, 2));
            shown.insert(id, row);
            (row.ISKONTO.toDouble() > 0 ? discounted : withoutDiscount) += 1;
        }
        DataSet& listing = *dm.BasketGet;
        ASSERT_EQ(listing.recordCount(), ErpFixture::Products);
        for (listing.first(); !listing.eof(); listing.next()) {
            const int id = listing.fieldByName(QStringLiteral("STOKID")).asInteger();
            SCOPED_TRACE(testing::Message() << "dealer " << dealerId() << ", product " << id);
            const BasketStore::SourceRow& row = shown[id];
            const double i1 = listing.fieldByName(QStringLiteral("ISKONTO1")).asFloat();
            const double i2 = listing.fieldByName(QStringLiteral("ISKONTO2")).asFloat();
            EXPECT_DOUBLE_EQ(i1, row.ISKONTO.toDouble());
            EXPECT_DOUBLE_EQ(i2, row.ISKONTO2.toDouble());
            // Net unit price, VAT included, from the listing's own columns.
            const double miktar = listing.fieldByName(QStringLiteral("MIKTAR")).asFloat();
            // Net unit price is the gross total less both discount totals, divided by the
            // quantity, plus VAT. For example, (200 - 20 - 9) / 2 = 85.5, and at 20% VAT that is
            // 102.6.
            const double net = (listing.fieldByName(QStringLiteral("STOKTOPLAM")).asFloat()
                                - listing.fieldByName(QStringLiteral("ISK1TOPLAM")).asFloat()
                                - listing.fieldByName(QStringLiteral("ISK2TOPLAM")).asFloat())
                               / miktar * (1 + listing.fieldByName(QStringLiteral("ORAN")).asFloat() / 100);
            EXPECT_NEAR(net, row.ISKONTOLUSU.toDouble(), 1e-5);
        }
    }
    // The seeded catalogue holds both cases for the dealers' groups.
    EXPECT_GT(discounted, 0);
    EXPECT_GT(withoutDiscount, 0);
}

TEST_F(BasketStoreTest, AProductWhoseCurrencyHasNoRateIsNotAdded)
{
    // Product 3 is priced in USD; without a dollar rate it has no lira price.
    erp.db().execute(QStringLiteral("DELETE FROM KURGIRIS WHERE DOVIZID=2"));
    StoredProc& search = *dm.TESTARA;
    search.setParam(QStringLiteral("@carigrupid"), dealerId());
    search.setParam(QStringLiteral("@SFIELD"), erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=3")));
    search.open();
    ASSERT_EQ(search.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    // The add is refused with a message, not an error or an exception, and no line is written.
    EXPECT_FALSE(store().AddToBasket(BasketStore::SourceRow::fromDataSet(search), BasketStore::Source::Search, 1));
    EXPECT_EQ(lines().rowCount(), 0);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral(
                  "Bu ürünün döviz kuru tanımlı olmadığı için fiyatı hesaplanamıyor; sepete eklenemedi.")});
}

} // namespace
