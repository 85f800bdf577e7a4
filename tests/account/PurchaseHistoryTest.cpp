/*
 * Tests the product purchase-history window against movement lines seeded for the logged-in
 * dealer. SetUp registers two caller row sources, "SEARCH" and "SEPET", and seeds three lines for
 * product Bought: one on an invoice, one without an invoice, and one with KARTTIPI 'H'. Each test
 * first calls pick to point a caller dataset at a product. It then calls show, which opens the
 * window modally through TStokAnaliz::open with a tag, reads it inside a ModalStep and closes it.
 * The registry is cleared in both SetUp and TearDown, so no row source outlives its fixture.
 */
#include "account/TStokAnaliz.h"
#include "app/Reorder.h"
#include "app/WindowRegistry.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "tests/support/DealerSession.h"
#include "tests/support/LocalAmount.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"
#include "toolkit/CaptionBar.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int Bought = 7; // given two lines of its own below
constexpr int Never = 11; // its lines are removed

class PurchaseHistoryTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        login(0);
        // The global StokAnaliz is pointed at the same window that show reads back, while the
        // fixture's unique_ptr keeps ownership of it.
        window = std::make_unique<TStokAnaliz>();
        StokAnaliz = window.get();
        WindowRegistry::clear();
        // The lambdas capture this, so the registry must be cleared before the fixture and its
        // datasets are destroyed, which TearDown does.
        WindowRegistry::setSourceRow(QStringLiteral("SEARCH"), [this] { return &search; });
        WindowRegistry::setSourceRow(QStringLiteral("SEPET"), [this] { return &basket; });
        search.setSql(QStringLiteral("SELECT ID FROM STOK WHERE ID=:ID"));
        // A basket row's own ID is not the product.
        basket.setSql(QStringLiteral("SELECT 99 AS ID, ID AS STOKID FROM STOK WHERE ID=:ID"));

        // Removes the dealer's earlier lines for both products, so row counts and the footer see
        // only the lines inserted below.
        erp.db().execute(QStringLiteral("DELETE FROM STK_FIS_HAR WHERE CARIID=? AND KARTID IN (?,?)"),
                         {dealerId(), Bought, Never});
        // The dealer group's matrix row for the product's group: 10 % and 5 %.
        erp.db().execute(QStringLiteral("INSERT OR REPLACE INTO ISKMATRIS_GRUP "
                                        "(STOKGRUPID,CARIGRUPID,ISKONTO1,ISKONTO2,ISKONTO3,ISKONTO4,ISKONTO5) "
                                        "VALUES ((SELECT OZELGRUP1 FROM STOK WHERE ID=?),"
                                        "(SELECT OZELGRUP1 FROM CARI WHERE ID=?),10,5,0,0,0)"),
                         {Bought, dealerId()});
        // The invoiced line below points at this id, and the first test reads its FISNO and FISTAR
        // to find and check that line's row.
        invoice = erp.scalar(QStringLiteral("SELECT MIN(ID) FROM FATURA WHERE CARIID=?"), {dealerId()}).toInt();
        // Prices without VAT, on an invoice: 100 less 10 % and 5 %, plus 20 % VAT = 102.6.
        // Prices with VAT, no invoice: 200 less the line's own 10 % = 180.
        erp.db().execute(
            QStringLiteral("INSERT INTO STK_FIS_HAR (BOLUMID,FATFISID,CARIID,KARTTIPI,KARTID,MIKTAR,FIYAT,TUTAR,"
                           "KDVDAHIL,KDVORANI,ISKONTO1,ISKONTO2) VALUES "
                           "(1,?,?,'S',?,2,50,100,0,20,0,0), (1,-1,?,'S',?,1.5,133.33,200,1,20,10,0),"
                           "(1,?,?,'H',?,9,1,9,0,20,0,0)"),
            {invoice, dealerId(), Bought, dealerId(), Bought, invoice, dealerId(), Bought});
    }
    void TearDown() override { WindowRegistry::clear(); }

    // Closing before setting the parameter makes the reopened dataset's current row the given
    // product. A closed dataset, as at the end of the second test, leaves the caller with no
    // current row.
    void pick(DataSet& caller, int product)
    {
        caller.close();
        caller.setParam(QStringLiteral("ID"), product);
        caller.open();
    }

    struct Showing {
        bool shown = false;
        int rows = 0;
        QString caption;
        QString footer;
    };
    // Opens the window as a caller does and reads it; "Kapat" closes it.
    Showing show(const QString& tag, const std::function<void()>& inspect = {})
    {
        Showing s;
        // The callback runs while the window is modal, so everything it reads must be read before
        // the close button is clicked.
        ModalStep step([&](QWidget*) {
            s.rows = window->grid()->rowCount();
            s.caption = window->group()->title();
            // Column 4 is "Miktar", whose footer carries the quantity total.
            s.footer = window->grid()->footerText(4);
            if (inspect)
                inspect();
            window->closeButton()->click();
        });
        TStokAnaliz::open(tag);
        // ran() is false when no modal window appeared, which is how a caller with no current row
        // shows up.
        s.shown = step.ran();
        EXPECT_FALSE(window->isVisible());
        return s;
    }
    QString name(int id) { return erp.scalar(QStringLiteral("SELECT ADI FROM STOK WHERE ID=?"), {id}).toString(); }
    // Returns the first row whose "Fatura No" cell equals fisno, or -1. An empty fisno finds the
    // line that has no invoice.
    int rowOf(const QString& fisno)
    {
        for (int r = 0; r < window->grid()->rowCount(); ++r)
            if (window->grid()->cellText(r, 0) == fisno)
                return r;
        return -1;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TStokAnaliz> window;
    // Both callers query the same connection as the window, so they see the rows SetUp inserts.
    DataSet search{QStringLiteral("search"), dm.VelmData};
    DataSet basket{QStringLiteral("basket"), dm.VelmData};
    int invoice = 0;
};

TEST_F(PurchaseHistoryTest, ListsTheDealersProductLinesWithInvoiceDiscountsAndNetAmounts)
{
    pick(search, Bought);
    const Showing s = show(QStringLiteral("SEARCH"), [&] {
        DataGrid* g = window->grid();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Ürünle İlgili Geçmiş Hareketlerim"));
        EXPECT_EQ(window->size(), QSize(951 + 2, 407 + CaptionBar::Height + 2)); // the client area and its frame
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        // The window's dataset is filtered by the logged-in dealer, not by any dealer taken from
        // the caller.
        EXPECT_EQ(dm.StokAnaliz->param(QStringLiteral("CARIID")).toInt(), dealerId());

        const QString fisno = erp.scalar(QStringLiteral("SELECT FISNO FROM FATURA WHERE ID=?"), {invoice}).toString();
        const QDate date = erp.scalar(QStringLiteral("SELECT FISTAR FROM FATURA WHERE ID=?"), {invoice}).toDate();
        const int onInvoice = rowOf(fisno);
        const int without = rowOf(QString());
        ASSERT_GE(onInvoice, 0);
        ASSERT_GE(without, 0);
        ASSERT_TRUE(date.isValid());
        ASSERT_FALSE(fisno.isEmpty());
        EXPECT_EQ(g->cellText(onInvoice, 1), date.toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(g->cellText(without, 1), QString()) << "a line without invoice has no date";
        EXPECT_EQ(g->cellText(onInvoice, 4), QStringLiteral("2 Adet"));
        EXPECT_EQ(g->cellText(onInvoice, 5), localAmount("50,00"));
        // Shows 10 from the dealer group's matrix row, although the line's own ISKONTO1 is 0.
        EXPECT_EQ(g->cellText(onInvoice, 6), QStringLiteral("10"));
        EXPECT_EQ(g->cellText(onInvoice, 11), localAmount("102,60"));
        EXPECT_EQ(g->cellText(without, 11), localAmount("180,00"));

        const QStringList captions{
            QStringLiteral("Fatura No"), QStringLiteral("Fatura Tarihi"), QStringLiteral("Stok Kodu"),
            QStringLiteral("Stok Adı"),  QStringLiteral("Miktar"),        QStringLiteral("Fiyat"),
            QStringLiteral("İsk.1"),     QStringLiteral("İsk.2"),         QStringLiteral("İsk.3"),
            QStringLiteral("İsk.4"),     QStringLiteral("İsk.5"),         QStringLiteral("Net Tutar")};
        const int widths[] = {89, 100, 130, 349, 87, 116, 60, 60, 60, 60, 60, 125};
        ASSERT_EQ(g->columnCount(), captions.size());
        for (int c = 0; c < g->columnCount(); ++c) {
            EXPECT_EQ(g->column(c).caption, captions[c]);
            if (c == 3) // the name gives up what the window lacks
                EXPECT_TRUE(g->column(c).width >= 120 && g->column(c).width <= widths[c]) << g->column(c).width;
            else
                EXPECT_EQ(g->column(c).width, widths[c]) << c;
            // Columns 8 to 10 are "İsk.3" to "İsk.5". They are neither visible nor offered in the
            // column chooser.
            const bool hiddenDiscount = c >= 8 && c <= 10;
            EXPECT_EQ(g->isColumnVisible(c), !hiddenDiscount) << c;
            EXPECT_EQ(g->column(c).offeredInChooser, !hiddenDiscount) << c;
            // Expects a value list on columns 0 to 5 and on "Net Tutar" (11) only.
            EXPECT_EQ(g->column(c).valueList, c < 6 || c > 10) << c;
        }
        EXPECT_EQ(window->note()->text(),
                  QStringLiteral("Bu analiz sadece satın alma işlemi tamamlanmış olan faturalanmış ürün geçmişinizi "
                                 "görüntüler."));
    });
    ASSERT_TRUE(s.shown);
    EXPECT_EQ(s.rows, 2) << "only product lines";
    EXPECT_EQ(s.caption, name(Bought));
    EXPECT_EQ(s.footer, localAmount("3,5 Adet"));
}

TEST_F(PurchaseHistoryTest, EachShowingFollowsItsCallersProductAndAnUnknownTagKeepsThePrevious)
{
    // The basket row has no lines for Never, so the first showing has an empty grid, caption and
    // footer.
    pick(basket, Never);
    bool canReorder = true;
    Showing s = show(QStringLiteral("SEPET"), [&] { canReorder = window->reorderButton()->isEnabled(); });
    ASSERT_TRUE(s.shown);
    EXPECT_FALSE(canReorder) << "nothing bought, nothing to order again";
    EXPECT_EQ(window->productId().toInt(), Never) << "the basket's STOKID, not its line id";
    EXPECT_EQ(s.rows, 0);
    EXPECT_EQ(s.caption, QString());
    EXPECT_EQ(s.footer, QString());

    pick(search, Bought);
    s = show(QStringLiteral("SEARCH"), [&] { canReorder = window->reorderButton()->isEnabled(); });
    EXPECT_EQ(s.rows, 2);
    EXPECT_TRUE(canReorder);
    EXPECT_EQ(s.caption, name(Bought));

    // "BASKA" is not registered, so the window shows again with the product of the previous
    // showing (Bought), as the caption check proves.
    s = show(QStringLiteral("BASKA"));
    ASSERT_TRUE(s.shown);
    EXPECT_EQ(s.caption, name(Bought));

    // A caller whose grid has no current row shows nothing.
    search.close();
    // With no current row, the window does not open, and no dialog is raised instead.
    EXPECT_FALSE(show(QStringLiteral("SEARCH")).shown);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PurchaseHistoryTest, ReorderHandsOverTheFocusedLinesProductAndQuantity)
{
    QList<Reorder::Line> handed;
    // The handler only records the lines it is given. It stands in for whatever Reorder would
    // otherwise do with them.
    Reorder::setHandler([&handed](const QList<Reorder::Line>& lines) { handed = lines; });
    pick(search, Bought);
    const QString code = erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {Bought}).toString();
    const Showing s = show(QStringLiteral("SEARCH"), [&] {
        const int without = rowOf(QString()); // the line of 1.5
        ASSERT_GE(without, 0);
        // Maps the grid row to its data row before focusing it, since the button hands over the
        // focused data row's product.
        window->grid()->setCurrentDataRow(window->grid()->dataRowAt(without));
        window->reorderButton()->click();
    });
    // Reset before any ASSERT can return early, so no later test inherits a handler that captures
    // this test's local list.
    Reorder::setHandler({});
    ASSERT_TRUE(s.shown);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].productId.toInt(), Bought);
    // 1.5 is the MIKTAR of the line without an invoice, not the footer total of 3.5.
    EXPECT_EQ(handed[0].quantity, 1.5);
    EXPECT_EQ(handed[0].text, code + QStringLiteral(" - ") + name(Bought));
}

} // namespace
