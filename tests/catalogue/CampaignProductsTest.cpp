/*
 * Tests CampaignProducts::load, which fills dm.FirsatUrunleri with the products that have a
 * campaign price (STK_FIYAT type 'K'). The load turns each foreign price into lira at its
 * currency's latest rate, gives a VAR or YOK stock status and lists at most 500 rows. It also
 * tests rowColors, which maps a status to row colours, and then the TFirsatForm window that shows
 * this dataset in a DataGrid. The window tests register openers for the Product, Picture and
 * History windows. Each opener records which window opened, its source and the product on the
 * current row, so each test can check that the right row was current when a window opened.
 */
#include "catalogue/CampaignProducts.h"
#include "app/WindowRegistry.h"
#include "catalogue/TFirsatForm.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ScriptedDialogs.h"
#include "toolkit/NumberFormat.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>
#include <map>

namespace {

// Turns a UTF-8 literal into a QString, so the Turkish captions and statuses compare correctly.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class CampaignProductsTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override { login(0); }

    DataSet* list() { return dm.FirsatUrunleri; }
    // The listed rows by product id: the column's value.
    std::map<int, QVariant> column(const char* field)
    {
        std::map<int, QVariant> out;
        DataSet* ds = list();
        for (ds->first(); !ds->eof(); ds->next())
            out[ds->fieldByName(QStringLiteral("ID")).asInteger()] =
                ds->fieldByName(QString::fromLatin1(field)).value();
        return out;
    }
    // The campaign price in the product's own currency, before any conversion.
    double campaignPrice(int id)
    {
        return erp.scalar(QStringLiteral("SELECT FIYAT FROM STK_FIYAT WHERE STOKID=? AND TIP='K'"), {id}).toDouble();
    }
};

// The seeded campaign products are exactly these eight ids. Every declared field is present with
// its declared type, and the lira price is formatted with "#.00 TL".
TEST_F(CampaignProductsTest, ListsTheCampaignProductsWithTheirFieldTypesAndThePricePattern)
{
    CampaignProducts::load();
    DataSet* ds = list();
    std::vector<int> ids;
    for (const auto& [id, value] : column("KOD"))
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{3, 10, 13, 14, 23, 30, 33, 34}));
    for (const CampaignProducts::FieldDef& f : CampaignProducts::fields()) {
        const int index = ds->fieldIndex(QString::fromLatin1(f.name));
        ASSERT_GE(index, 0) << f.name;
        EXPECT_EQ(ds->fieldType(index), f.type) << f.name;
    }
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DOVIZLITL")).displayFormat(), QStringLiteral("#.00 TL"));
}

// Each foreign currency gets a rate newer than the seeded ones, and its products must use it. For
// example, product 3 in currency 2 lists its campaign price × 41.5. Products 10 and 30 are in
// currency 1, lira, and keep their price × 1.
TEST_F(CampaignProductsTest, ForeignPricesAreTimesTheirCurrencysLatestRateLiraPricesStayAsTheyAre)
{
    // A newer rate for each foreign currency, entered a minute apart like the ERP's own rates.
    erp.db().execute(QStringLiteral("INSERT INTO KURGIRIS (DOVIZID, TARIH, KURVALUE) VALUES "
                                    "(2, '2026-06-16T15:30:00', 41.5), (3, '2026-06-16T15:31:00', 47.25)"));
    CampaignProducts::load();
    const auto tl = column("DOVIZLITL");
    const auto currency = column("DOVIZID");
    const struct {
        int id;
        int currency;
        double rate;
    } cases[] = {{3, 2, 41.5}, {14, 3, 47.25}, {10, 1, 1.0}, {30, 1, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(currency.at(c.id).toInt(), c.currency);
        EXPECT_NEAR(tl.at(c.id).toDouble(), campaignPrice(c.id) * c.rate, 1e-9);
    }
}

// Both foreign currencies rated at the same moment: each product is listed once, at its own currency's rate.
TEST_F(CampaignProductsTest, RatesOfTwoCurrenciesOnOneDateListEachProductOnceAtItsOwnRate)
{
    // Both rates share one timestamp, so a rate can be matched to a product only through its
    // currency. The list must keep its 8 rows with one price per product.
    erp.db().execute(QStringLiteral("INSERT INTO KURGIRIS (DOVIZID, TARIH, KURVALUE) VALUES "
                                    "(2, '2026-06-16 15:30:00', 41.5), (3, '2026-06-16 15:30:00', 47.25);"
                                    "UPDATE STK_FIYAT SET FIYAT=10 WHERE STOKID IN (3, 14, 10) AND TIP='K'"));
    CampaignProducts::load();
    std::map<int, QList<double>> prices;
    DataSet* ds = list();
    for (ds->first(); !ds->eof(); ds->next())
        prices[ds->fieldByName(QStringLiteral("ID")).asInteger()]
            << ds->fieldByName(QStringLiteral("DOVIZLITL")).asFloat();
    EXPECT_EQ(ds->recordCount(), 8);
    // 3 in USD: 10 x 41.5; 14 in EUR: 10 x 47.25; 10 in lira: 10.
    EXPECT_EQ(prices[3], QList<double>{415.0});
    EXPECT_EQ(prices[14], QList<double>{472.5});
    EXPECT_EQ(prices[10], QList<double>{10.0});
}

// Only product 3's balance row for month 0, year 0 and depot -2 decides its status. A balance of 0
// or less gives YOK. A positive balance, a missing row, or a row for another depot gives VAR.
TEST_F(CampaignProductsTest, StockStatusIsYokOnlyForABalanceOfZeroOrLess)
{
    // Product 3's balance row (AY 0, YIL 0, DEPOID -2) as arranged; other rows do not count.
    const struct {
        const char* arrange;
        const char* status;
    } cases[] = {
        {"UPDATE STK_AYLIK SET MEVCUT=0 WHERE KARTID=3", "YOK"},
        {"UPDATE STK_AYLIK SET MEVCUT=-2 WHERE KARTID=3", "YOK"},
        {"UPDATE STK_AYLIK SET MEVCUT=0.5 WHERE KARTID=3", "VAR"},
        {"DELETE FROM STK_AYLIK WHERE KARTID=3", "VAR"},
        {"DELETE FROM STK_AYLIK WHERE KARTID=3; INSERT INTO STK_AYLIK (KARTID, YIL, AY, DEPOID, MEVCUT) VALUES "
         "(3, 0, 0, 1, 0)",
         "VAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrange);
        erp.db().execute(QString::fromUtf8(c.arrange));
        CampaignProducts::load();
        EXPECT_EQ(column("MIKTAR").at(3).toString(), text(c.status));
        const auto colors = CampaignProducts::rowColors(column("MIKTAR").at(3));
        ASSERT_TRUE(colors.has_value());
        // VAR rows are pale yellow (255,250,205) and YOK rows salmon (233,150,122), both with
        // black text. A null status gives no colours at all.
        EXPECT_EQ(colors->background, c.status[0] == 'V' ? QColor(255, 250, 205) : QColor(233, 150, 122));
        EXPECT_EQ(colors->text, QColor(Qt::black));
    }
    EXPECT_FALSE(CampaignProducts::rowColors(QVariant()).has_value());
}

TEST_F(CampaignProductsTest, MoreThanFiveHundredCampaignProductsListFiveHundred)
{
    // Adds products 1001 to 1520, which is 520 more, each with a lira campaign price of id/10. The
    // list must stop at 500 rows.
    erp.db().execute(QStringLiteral(
        "WITH RECURSIVE N(I) AS (SELECT 1001 UNION ALL SELECT I + 1 FROM N WHERE I < 1520) "
        "INSERT INTO STOK (ID, KOD, ADI, KDVID) SELECT I, 'KMP-' || I, 'KAMPANYA ' || I, 1 FROM N;"
        "INSERT INTO STK_FIYAT (STOKID, TIP, ADIID, DEFFIYAT, KDVDAHIL, DOVIZID, FIYAT) "
        "SELECT ID, 'K', (SELECT ID FROM GRUP WHERE TIP=11 AND IZAH='KAMPANYA FİYATI'), 1, 1, 1, ID / 10.0 "
        "FROM STOK WHERE ID > 1000"));
    CampaignProducts::load();
    EXPECT_EQ(list()->recordCount(), 500);
}

// Without the rate table, load throws DatabaseError and leaves the dataset closed, not
// half-filled.
TEST_F(CampaignProductsTest, AFailingQueryLeavesTheListClosedAndSaysWhy)
{
    erp.db().execute(QStringLiteral("DROP TABLE KURGIRIS"));
    EXPECT_THROW(CampaignProducts::load(), DatabaseError);
    EXPECT_FALSE(list()->isOpen());
}

class CampaignWindowTest : public CampaignProductsTest
{
protected:
    void SetUp() override
    {
        CampaignProductsTest::SetUp();
        WindowRegistry::clear();
        for (auto window :
             {WindowRegistry::Window::Product, WindowRegistry::Window::Picture, WindowRegistry::Window::History})
            WindowRegistry::setOpener(window, [this, window](const QString& source) {
                opened.push_back({window, source, list()->fieldByName(QStringLiteral("ID")).asInteger()});
            });
        form = std::make_unique<TFirsatForm>();
        form->resize(1200, 700);
    }
    // The registry is cleared here because the openers capture this fixture, which is destroyed
    // when the test ends.
    void TearDown() override { WindowRegistry::clear(); }

    // Puts the grid on the product's row; returns the cell's place on screen.
    QRect find(int id, int column)
    {
        DataGrid* grid = form->grid();
        DataSet* ds = grid->dataSet();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (ds->value(grid->dataRowAt(r), ds->fieldIndex(QStringLiteral("ID"))).toInt() == id) {
                grid->setCurrentDataRow(grid->dataRowAt(r));
                const QModelIndex cell = grid->model()->index(r, column);
                grid->view()->scrollTo(cell);
                return grid->view()->visualRect(cell);
            }
        ADD_FAILURE() << "product " << id << " not listed";
        return QRect();
    }

    struct Opened {
        WindowRegistry::Window window;
        QString source;
        int product;
        bool operator==(const Opened&) const = default;
    };
    ScriptedDialogs dialogs;
    std::unique_ptr<TFirsatForm> form;
    std::vector<Opened> opened;
};

// The window shows the eight products in 13 columns. Columns without a caption are hidden and left
// out of the column chooser, and no column is editable. The hidden columns start with OZELALAN6,
// FIYATI and SEMBOL and end with ID.
TEST_F(CampaignWindowTest, ShownItListsTheProductsUnderTheirCaptionsWithColumnsFittedToTheWidth)
{
    const QString longName = text("FORD FOCUS II 1.6 TDCI ÖN FREN BALATASI TAKIMI SENSÖRLÜ SERAMİK");
    erp.db().execute(QStringLiteral("UPDATE STOK SET ADI=? WHERE ID=3"), {longName});
    form->show();
    DataGrid* grid = form->grid();
    EXPECT_EQ(form->groupBox()->title(), text("Fırsat Ürünleri"));
    EXPECT_EQ(grid->rowCount(), 8);
    const char* captions[] = {
        "Ürün Kodu", "Ürün Adı", "Oem No",      "", "", "", "Liste Fiyatı (KDV Dahil)", "Stok Durumu", "Marka",
        "Birim",     "Resim",    "Sepete Ekle", ""};
    const char* fields[] = {"KOD",    "ADI",   "OZELALAN1", "OZELALAN6",  "FIYATI", "SEMBOL", "DOVIZLITL",
                            "MIKTAR", "MARKA", "BIRIM",     "RESIMDURUM", "",       "ID"};
    ASSERT_EQ(grid->columnCount(), TFirsatForm::ColumnCount);
    for (int i = 0; i < grid->columnCount(); ++i) {
        SCOPED_TRACE(i);
        const bool shown = *captions[i] != '\0'; // the hidden columns have no caption
        EXPECT_EQ(grid->column(i).caption, text(captions[i]));
        EXPECT_EQ(grid->column(i).field, QString::fromLatin1(fields[i]));
        EXPECT_EQ(grid->isColumnVisible(i), shown);
        EXPECT_EQ(grid->column(i).offeredInChooser, shown);
        EXPECT_FALSE(grid->column(i).editable);
    }
    // The price as the dataset formats it, the picture column with the search window's marks.
    find(3, TFirsatForm::Price);
    const int row = grid->currentDataRow();
    DataSet* ds = grid->dataSet();
    // The Price cell shows the value formatted by NumberFormat with the dataset's "#.00 TL"
    // pattern. The picture column holds two images, one of them for "RESİM VAR".
    EXPECT_EQ(
        grid->model()->displayText(row, TFirsatForm::Price),
        NumberFormat::formatFloat(QStringLiteral("#.00 TL"), ds->fieldByName(QStringLiteral("DOVIZLITL")).asFloat()));
    EXPECT_EQ(grid->column(TFirsatForm::Picture).images.size(), 2);
    EXPECT_TRUE(grid->column(TFirsatForm::Picture).images.contains(text("RESİM VAR")));

    // Fitted: the visible columns share the whole width, the names' column the widest, none cut a code.
    QHeaderView* header = grid->view()->horizontalHeader();
    int total = 0;
    for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->isColumnVisible(i))
            total += header->sectionSize(i);
    // The visible columns exactly fill the viewport's width. The name column is the widest, fitted
    // to the longest name up to 580 pixels, and every product code fits its column.
    EXPECT_EQ(total, grid->view()->viewport()->width());
    EXPECT_GT(header->sectionSize(TFirsatForm::Name), header->sectionSize(TFirsatForm::Unit));
    const QFontMetrics fm = grid->view()->fontMetrics();
    EXPECT_GE(grid->column(TFirsatForm::Name).width, qMin(fm.horizontalAdvance(longName), 580))
        << "the names' column is sized to the longest name";
    for (int r = 0; r < grid->rowCount(); ++r)
        EXPECT_LE(fm.horizontalAdvance(grid->cellText(r, TFirsatForm::Code)), header->sectionSize(TFirsatForm::Code));
    EXPECT_TRUE(grid->view()->font().bold());
    EXPECT_EQ(grid->view()->font().family(), QStringLiteral("Tahoma"));

    // The captions come back with every showing.
    grid->setColumnCaption(TFirsatForm::Code, QStringLiteral("x"));
    form->hide();
    form->show();
    EXPECT_EQ(grid->column(TFirsatForm::Code).caption, text("Ürün Kodu"));
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(CampaignWindowTest, RowsAreColouredByStockStatus)
{
    form->show();
    DataGrid* grid = form->grid();
    DataSet* ds = grid->dataSet();
    int yellow = 0, salmon = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const int dataRow = grid->dataRowAt(r);
        const QString status = ds->value(dataRow, ds->fieldIndex(QStringLiteral("MIKTAR"))).toString();
        // The colour covers each cell of the row, checked on three columns: pale yellow for VAR
        // and salmon for YOK, with black text.
        for (int column : {int(TFirsatForm::Code), int(TFirsatForm::Price), int(TFirsatForm::AddToBasket)}) {
            const QModelIndex cell = grid->model()->index(r, column);
            const QColor background = cell.data(Qt::BackgroundRole).value<QColor>();
            EXPECT_EQ(background, status == u"VAR" ? QColor(255, 250, 205) : QColor(233, 150, 122)) << r;
            EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        }
        (status == u"VAR" ? yellow : salmon)++;
    }
    // 13 and 34 are supplied on order, 33 out of stock; the others in stock.
    EXPECT_EQ(yellow, 5);
    EXPECT_EQ(salmon, 3);
}

TEST_F(CampaignWindowTest, DoubleClickRowButtonAndMenuOpenTheirWindowsForTheRowWithTheSourceFirsat)
{
    form->show();
    QTableView* view = form->grid()->view();
    using W = WindowRegistry::Window;
    // Double-clicking product 13's name and clicking product 10's AddToBasket cell both open the
    // product window. The context menu's two actions open the picture and history windows for
    // product 14, the row find made current. Each window gets the source FIRSAT.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, find(13, TFirsatForm::Name).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, find(10, TFirsatForm::AddToBasket).center());
    find(14, TFirsatForm::Code);
    ASSERT_EQ(form->contextMenu()->actions().size(), 2);
    EXPECT_EQ(form->contextMenu()->actions()[0]->text(), text("Ürün Görseli"));
    EXPECT_EQ(form->contextMenu()->actions()[1]->text(), text("Stok Analizi"));
    form->pictureAction()->trigger();
    form->historyAction()->trigger();
    EXPECT_TRUE(form->pictureAction()->isEnabled()) << "a product without a picture still offers it";
    const std::vector<Opened> expected{{W::Product, QStringLiteral("FIRSAT"), 13},
                                       {W::Product, QStringLiteral("FIRSAT"), 10},
                                       {W::Picture, QStringLiteral("FIRSAT"), 14},
                                       {W::History, QStringLiteral("FIRSAT"), 14}};
    EXPECT_EQ(opened, expected);
}

// With no campaign prices the grid is empty. A double-click and both menu actions then open
// nothing, because there is no current row.
TEST_F(CampaignWindowTest, WithoutCampaignProductsTheGridIsEmptyAndNothingOpens)
{
    erp.db().execute(QStringLiteral("DELETE FROM STK_FIYAT WHERE TIP='K'"));
    form->show();
    EXPECT_EQ(form->grid()->rowCount(), 0);
    form->cxGrid1DBTableView1DblClick();
    form->pictureAction()->trigger();
    form->historyAction()->trigger();
    EXPECT_TRUE(opened.empty());
}

// Unlike load, which throws, the window catches the failure. It shows it as one error naming the
// missing table, keeps an empty grid and stays open.
TEST_F(CampaignWindowTest, AFailingQueryIsShownInTheErrorBoxAndTheGridStaysEmpty)
{
    erp.db().execute(QStringLiteral("DROP TABLE KURGIRIS"));
    form->show();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].contains(QStringLiteral("KURGIRIS"))) << dialogs.errors()[0].toStdString();
    EXPECT_EQ(form->grid()->rowCount(), 0);
    EXPECT_TRUE(form->isVisible());
}

} // namespace
