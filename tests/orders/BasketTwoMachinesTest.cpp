// Every basket rule run by a second machine: a data module of its own on the same ERP, logged in as another
// dealer, while the global data module is one no statement can run on. A rule that reached the global module
// or its dealer fails here; one that wrote for the wrong dealer, or listed with the wrong text or group, shows
// in the rows.
#include "app/BasketStore.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "orders/QuickOrder.h"
#include "orders/QuickOrderList.h"
#include "platform/Clock.h"
#include "report/ExportProgress.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A progress that shows nothing and never cancels, since update() returns true, so a quick order
// runs to its end.
class NoProgress : public ExportProgress
{
public:
    void start(const QString&, int) override {}
    bool update(int) override { return true; }
    void finish() override {}
};

// Declared ahead because a rule's act takes the fixture itself.
class BasketTwoMachinesTest;

// One rule: what the second machine does, the dealer's basket after it ("STOKID MIKTAR FIYAT TUTAR ONAY" by
// product, or without FIYAT and TUTAR where the search's price is taken), the listing it leaves open (A with
// the dealer's group 1, B with group 5, or none) and the dialogs it shows.
struct Rule {
    const char* name;
    // Runs the rule against the second machine's store; its return value is compared with result.
    std::function<QVariant(BasketTwoMachinesTest&, BasketStore&)> act;
    // An invalid QVariant for the rules that return nothing.
    QVariant result;
    // Dealer 202's rows afterwards, in basketOf's format and ordered by product.
    QStringList basket;
    char listing; // 'A', 'B' or 0
    // Texts of every dialog shown, in order.
    QStringList shown;
    // False drops FIYAT and TUTAR from the compared rows.
    bool prices = true;
};
// Lets gtest print a rule by its name.
void PrintTo(const Rule& rule, std::ostream* os)
{
    *os << rule.name;
}

// Machine one is the global dm, logged in by DealerSession as dealer 201; machine two is other,
// opened on the same ERP as dealer 202. The public helpers below are called by the rules.
class BasketTwoMachinesTest : public ::testing::TestWithParam<Rule>, protected DealerSession
{
protected:
    static constexpr int Discount1 = 11; // the matrix's first rate of product 1 for dealer 202's group 1
    static constexpr int Discount5 = 55; // ... and for its group 5

    void SetUp() override
    {
        // Every time a rule stamps is the same fixed moment.
        Clock::setNow([] { return QDateTime(ErpFixture::today(), QTime(14, 30)); });
        // Machine one: dealer 201 with a line of its own.
        login(0);
        // Machine one's line, which no rule may touch.
        erp.db().execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
                                        "VALUES (201, 1, 7, 1, 7, 1, 0)"));
        // Machine two: dealer 202, whose two groups differ, with a marked line and an unmarked one whose
        // amount is stale.
        erp.open(*other.VelmData);
        other.Cari->setParam(QStringLiteral("CODE"), QString::fromUtf8(ErpFixture::dealer(1).code));
        other.Cari->open();
        // The second module's dealer must be 202, the dealer the rows below belong to.
        ASSERT_EQ(other.Cari->fieldByName(QStringLiteral("ID")).asInteger(), 202);
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=202"));
        // Product 1 is marked, 2 × 10 = 20. Product 2 is unmarked with amount 0 where 3 × 5.5 =
        // 16.5, so any rule that recalculates shows in it.
        erp.db().execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
                                        "VALUES (202, 1, 2, 10, 20, 1, 0), (202, 2, 3, 5.5, 0, 0, 0)"));
        const QVariant productGroup = erp.scalar(QStringLiteral("SELECT OZELGRUP8 FROM STOK WHERE ID=1"));
        // For each of dealer 202's group columns, the matrix row of product 1's group gets only a
        // first rate: 11 for OZELGRUP1 and 55 for OZELGRUP5. The ISKONTO1 a listing shows then
        // tells which dealer group it joined on.
        for (const auto& [column, rate] : {std::pair{"OZELGRUP1", Discount1}, std::pair{"OZELGRUP5", Discount5}}) {
            const QVariant group =
                erp.scalar(QStringLiteral("SELECT %1 FROM CARI WHERE ID=202").arg(QLatin1String(column)));
            erp.db().execute(QStringLiteral("DELETE FROM ISKMATRIS_GRUP WHERE STOKGRUPID=? AND CARIGRUPID=?"),
                             {productGroup, group});
            erp.db().execute(QStringLiteral("INSERT INTO ISKMATRIS_GRUP (STOKGRUPID, CARIGRUPID, ISKONTO1, ISKONTO2, "
                                            "ISKONTO3, ISKONTO4, ISKONTO5) VALUES (?,?,?,0,0,0,0)"),
                             {productGroup, group, rate});
        }
        // Machine one's basket before the rule, compared at the end.
        machineOne = basketOf(201, true);
    }
    void TearDown() override { Clock::setNow({}); }

    // Each row is joined from QString::number of the stored doubles, so 5.50 reads 5.5 and 2.0
    // reads 2; without prices, columns 2 and 3 are skipped, giving for example "1 5 1".
    QStringList basketOf(int dealer, bool prices)
    {
        const ResultSet r = erp.db().query(QStringLiteral("SELECT STOKID, MIKTAR, FIYAT, TUTAR, ONAY FROM KRV_BASKET "
                                                          "WHERE CARIID=? ORDER BY STOKID"),
                                           {dealer});
        QStringList rows;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                if (prices || (c != 2 && c != 3))
                    cells << QString::number(r.at(i, c).toDouble());
            rows << cells.join(u' ');
        }
        return rows;
    }

public:
    // Puts the listing's cursor on the line of a product.
    void goTo(int stokId)
    {
        DataSet& listing = *other.BasketGet;
        // Walks from the first record; on a match the cursor is left there.
        for (listing.first(); !listing.eof(); listing.next())
            if (listing.fieldByName(QStringLiteral("STOKID")).asInteger() == stokId)
                return;
        // Returns from goTo only; the rule goes on.
        FAIL() << "no line of product " << stokId;
    }
    int lineId(int stokId)
    {
        return erp.scalar(QStringLiteral("SELECT ID FROM KRV_BASKET WHERE CARIID=202 AND STOKID=?"), {stokId}).toInt();
    }
    // Product codes written into a quick order's text.
    QString code(int stokId)
    {
        return erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {stokId}).toString();
    }

    // Machine two's own data module, connected and logged in during SetUp.
    TDM other;
    ScriptedDialogs dialogs;
    QStringList machineOne;
};

// Only product and price vary between rules; an invalid price is what NoLiraPrice passes.
BasketStore::SourceRow row(int productId, const QVariant& price)
{
    return BasketStore::SourceRow{productId, price, 10.0, 5.0, 85.5, 20.0};
}

const QString Raise = QStringLiteral("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?");
const QString NoRate =
    QStringLiteral("Bu ürünün döviz kuru tanımlı olmadığı için fiyatı hesaplanamıyor; sepete eklenemedi.");
// Dealer 202's lines as SetUp wrote them; Base2 keeps the stale 0 until a rule recalculates it.
const QString Base1 = QStringLiteral("1 2 10 20 1");
const QString Base2 = QStringLiteral("2 3 5.5 0 0");

using Machine = BasketTwoMachinesTest;
using Store = BasketStore;

// Each rule starts from SetUp's basket.
const Rule Rules[] = {
    {"AddNewLine",
     [](Machine&, Store& s) { return QVariant(s.AddToBasket(row(5, 100.0), Store::Source::Search, 2)); },
     true,
     {Base1, Base2, QStringLiteral("5 2 100 200 1")},
     'A',
     {}},
    {"RaiseAfterYes",
     [](Machine& m, Store& s) {
         // Yes adds 3 to the stored 2 at the new price: 5 × 12 = 60.
         m.dialogs.questionAnswers = {true};
         return QVariant(s.AddToBasket(row(1, 12.0), Store::Source::Search, 3));
     },
     true,
     {QStringLiteral("1 5 12 60 1"), Base2},
     'A',
     {Raise}},
    {"KeepAfterNo",
     [](Machine&, Store& s) { return QVariant(s.AddToBasket(row(1, 12.0), Store::Source::Search, 3)); },
     false,
     {Base1, Base2},
     0,
     {Raise}},
    {"NoLiraPrice",
     [](Machine&, Store& s) { return QVariant(s.AddToBasket(row(5, QVariant()), Store::Source::Search, 1)); },
     false,
     {Base1, Base2},
     0,
     {NoRate}},
    {"QueuedAddRaisesWithoutAsking",
     [](Machine&, Store& s) {
         // The quantities are read once and passed to both adds, which decide from them without
         // asking. Product 2 is raised to 3 + 1 = 4 and marked (4 × 5.5 = 22), and product 1 is
         // kept. The result packs both outcomes as a × 10 + b.
         Store::BasketQuantities known = s.basketQuantities();
         s.dropAdds();
         const Store::AddOutcome a =
             s.addProduct(row(2, 5.5), Store::Source::Search, 1, Store::InBasket::Raise, &known);
         const Store::AddOutcome b =
             s.addProduct(row(1, 10.0), Store::Source::Search, 1, Store::InBasket::Keep, &known);
         s.sendAdds();
         return QVariant(int(a) * 10 + int(b));
     },
     int(Store::AddOutcome::Raised) * 10 + int(Store::AddOutcome::Kept),
     {Base1, QStringLiteral("2 4 5.5 22 1")},
     0,
     {}},
    {"ChangeQuantityUnmarks",
     [](Machine&, Store& s) {
         // A changed quantity rewrites the amount, 4 × 10 = 40, and clears the mark.
         s.changeQuantity(1, 10, QStringLiteral("4"));
         return QVariant();
     },
     {},
     {QStringLiteral("1 4 10 40 0"), Base2},
     0,
     {}},
    {"RewriteLine",
     [](Machine&, Store& s) {
         // 6 × 5.5 = 33, marked.
         s.rewriteLine(2, 6, 5.5, 1);
         return QVariant();
     },
     {},
     {Base1, QStringLiteral("2 6 5.5 33 1")},
     0,
     {}},
    {"RecalculateKeepsMarks",
     [](Machine&, Store& s) {
         // Listing B is opened first; the recalculation puts 16.5 on product 2 and leaves its mark
         // at 0.
         s.reloadBasketWindow();
         s.recalculate();
         return QVariant();
     },
     {},
     {Base1, QStringLiteral("2 3 5.5 16.5 0")},
     'B',
     {}},
    {"MarkAll",
     [](Machine&, Store& s) {
         s.reloadBasketWindow();
         s.markAll();
         return QVariant();
     },
     {},
     {Base1, QStringLiteral("2 3 5.5 16.5 1")},
     'B',
     {}},
    {"RewriteLinesLeavesTheListingToTheCaller",
     [](Machine&, Store& s) {
         // rewriteLines leaves the listing to the caller, which reopens listing A itself; the rule
         // expects A.
         s.reloadBasketWindow();
         s.rewriteLines();
         s.selectBasket(Store::Listing::Search);
         s.dataModule().BasketGet->open();
         return QVariant();
     },
     {},
     {Base1, QStringLiteral("2 3 5.5 16.5 0")},
     'A',
     {}},
    {"SetMark",
     [](Machine& m, Store& s) {
         // Starts on listing A, and the mark leaves listing B open.
         s.ReloadBasket(Store::Listing::Search);
         m.goTo(2);
         s.setMark(true);
         return QVariant();
     },
     {},
     {Base1, QStringLiteral("2 3 5.5 16.5 1")},
     'B',
     {}},
    {"DeleteLine",
     [](Machine& m, Store& s) {
         // Removes product 2's line by its ID, looked up directly in the table.
         s.deleteLine(m.lineId(2));
         return QVariant();
     },
     {},
     {Base1},
     0,
     {}},
    {"DeleteMarkedLines",
     [](Machine&, Store& s) {
         // Only product 1 is marked, so only Base2 is left.
         s.deleteMarkedLines();
         return QVariant();
     },
     {},
     {Base2},
     0,
     {}},
    {"MarkedLinesDeleteSentWithOtherStatements",
     [](Machine&, Store& s) {
         // The statement from markedLinesDelete is run through the second module's engine in a
         // call that takes several statements, here just one.
         s.dataModule().VelmData->engine().queryAll({s.markedLinesDelete()});
         return QVariant();
     },
     {},
     {Base2},
     0,
     {}},
    {"Count",
     [](Machine&, Store& s) { return QVariant(s.UpdateBasketCount()); },
     QStringLiteral("Sepetim(2)"),
     {Base1, Base2},
     0,
     {}},
    {"QuickOrderRunOfAdds",
     [](Machine& m, Store& s) {
         // The one question, about product 1 already being present, is answered yes. Product 1
         // becomes 2 + 3 = 5 and product 5 is added with 2, so one added and one raised give 11.
         m.dialogs.questionAnswers = {true};
         QuickOrder order(s);
         NoProgress progress;
         // A list that does not resolve returns an invalid result, which then fails against 11.
         if (!order.resolve(QuickOrderList::fromText(QStringLiteral("%1 3\n%2 2").arg(m.code(1), m.code(5))), progress))
             return QVariant();
         const QuickOrder::Outcome outcome = order.addToBasket(progress);
         return QVariant(outcome.added * 10 + outcome.raised);
     },
     11,
     {QStringLiteral("1 5 1"), QStringLiteral("2 3 0"), QStringLiteral("5 2 1")},
     'B',
     {QStringLiteral("Listedeki 1 ürün sepetinizde zaten var. Miktarları arttırılsın mı?")},
     false},
};

TEST_P(BasketTwoMachinesTest, RuleRunsOnItsOwnMachineForItsOwnDealer)
{
    const Rule& rule = GetParam();
    BasketStore store(other);
    QVariant result;
    {
        // Nothing of the rule may reach the global module: it has no connection and no dealer.
        TDM unconfigured;
        // DM is swapped only while the rule runs.
        DM = &unconfigured;
        // Exceptions are caught so DM is set back before any check.
        try {
            result = rule.act(*this, store);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        DM = &dm;
    }
    EXPECT_EQ(result, rule.result);
    EXPECT_EQ(basketOf(202, rule.prices), rule.basket);
    QStringList shown;
    for (const ScriptedDialogs::Shown& s : dialogs.shown)
        shown << s.text;
    EXPECT_EQ(shown, rule.shown);

    DataSet& listing = *other.BasketGet;
    // A rule with a listing must leave it open with its text and one record per basket row.
    // Product 1's ISKONTO1 must come from the group that text joins: 11 for A, 55 for B.
    if (rule.listing) {
        ASSERT_TRUE(listing.isOpen());
        EXPECT_EQ(listing.sql(), rule.listing == 'A' ? BasketStore::listingTextA() : BasketStore::listingTextB());
        EXPECT_EQ(listing.recordCount(), rule.basket.size());
        goTo(1);
        EXPECT_EQ(listing.fieldByName(QStringLiteral("ISKONTO1")).asInteger(),
                  rule.listing == 'A' ? Discount1 : Discount5);
    }
    // The first machine's basket, listing and calls are as they were.
    EXPECT_EQ(basketOf(201, true), machineOne);
    // The global module's listing was never opened.
    EXPECT_FALSE(dm.BasketGet->isOpen());
}

// Each instance is named after its rule.
INSTANTIATE_TEST_SUITE_P(Rules, BasketTwoMachinesTest, ::testing::ValuesIn(Rules),
                         [](const ::testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

} // namespace
