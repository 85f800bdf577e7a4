/*
 * Tests the price list export from the product search window, from the search to the saved file. A
 * search fills the grid through the search procedure. The price list button, a menu action or a
 * CataloguePriceList object then writes an .xlsx file, and its path comes from the scripted save
 * dialog. Each test reads the sheet back and compares its heading, caption row and data rows with
 * the grid, the search procedure and the ERP tables. SetUp logs in the first fixture dealer, fixes
 * the clock so the heading's date line is a known string, and shows a new search form. The
 * firstRow and headingOf helpers find the data by its caption row, so no test depends on how many
 * heading lines a sheet has.
 */
#include "catalogue/PriceList.h"
#include "app/AppState.h"
#include "catalogue/SearchColumns.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "platform/Clock.h"
#include "report/ExportProgress.h"
#include "report/TableExport.h"
#include "tests/grid/Workbook.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The rows of a price list sheet start under its heading: the row after the caption row.
int firstRow(const Sheet& sheet)
{
    // Only rows 1 to 19 are scanned for the caption text in column A. The first data row is the
    // one after the row where the caption is found.
    for (int r = 1; r < 20; ++r)
        if (sheet.text(QStringLiteral("A%1").arg(r)) == u"Ürün Kodu")
            return r + 1;
    // With no caption row in range the result is -1. headingOf then reads no rows, and the tests
    // assert that top is greater than 1.
    return -1;
}

// The heading's lines: column A above the blank row over the captions.
QStringList headingOf(const Sheet& sheet)
{
    QStringList out;
    // Stops two rows above the first data row, so the blank row between the heading and the
    // captions is skipped. For example, with captions on row 6, firstRow returns 7 and rows 1 to 4
    // are read.
    for (int r = 1; r < firstRow(sheet) - 2; ++r)
        out << sheet.text(QStringLiteral("A%1").arg(r));
    return out;
}

// Cancels at the first look it gets.
class CancellingProgress : public ExportProgress
{
public:
    // Keeps each total the exporter announces, so a test can compare it with the number of rows it
    // meant to write.
    void start(const QString&, int total) override { totals << total; }
    // Returning false on the very first update asks the exporter to stop. The cancel test then
    // expects no file on disk and no message.
    bool update(int) override { return false; }
    void finish() override {}
    QList<int> totals;
};

class PriceListTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        // Dealer 0 here must be the same fixture dealer that dealerLine reads with
        // ErpFixture::dealer(0).
        login(0);
        // Fixes the moment the export stamps, so every heading carries the same "Tarih:" line.
        Clock::setNow([] { return QDateTime(QDate(2026, 6, 15), QTime(9, 41)); });
        form = std::make_unique<TSearchForm>();
        form->resize(1400, 900);
        form->show();
    }
    void TearDown() override
    {
        // Undoes the fixed clock from SetUp so it cannot carry over into other tests.
        Clock::setNow({});
        // The cancel test registers a CancellingProgress that lives on its stack. This drops the
        // pointer to it before the object goes away.
        ExportProgress::setCurrent(nullptr);
    }
    QString dealerLine()
    {
        // Builds the heading's dealer line from the fixture dealer's code and the name stored for
        // the logged-in dealer in CARI.
        return QStringLiteral("Bayi: ") + QString::fromLatin1(ErpFixture::dealer(0).code) + QStringLiteral(" - ")
               + erp.scalar(QStringLiteral("SELECT ADI FROM CARI WHERE ID=?"), {dealerId()}).toString();
    }
    // The search's own row of a product (its net price as the search window lists it), by its code.
    QVariantMap searched(const QString& code)
    {
        // Runs the same procedure the search window uses, with the product code as the search
        // text.
        StoredProc* proc = dm.TESTARA;
        proc->close();
        proc->setParam(QStringLiteral("@carigrupid"), dealerId());
        proc->setParam(QStringLiteral("@SFIELD"), code);
        proc->open();
        QVariantMap out;
        // A code search can return other products as well, so only a row whose KOD equals the code
        // exactly is copied. If there is no such row, the map stays empty.
        for (int r = 0; r < proc->recordCount(); ++r)
            if (proc->value(r, proc->fieldIndex(QStringLiteral("KOD"))).toString() == code)
                for (const char* f : {"ISKONTOLUSU", "DOVIZLITL", "ISKONTO", "ISKONTO2", "ORAN", "MARKA"})
                    out[QString::fromLatin1(f)] = proc->value(r, proc->fieldIndex(QString::fromLatin1(f)));
        return out;
    }

    // The sheets are written here, and the directory is removed along with the fixture.
    QTemporaryDir dir;
    // Answers the form's dialogs from queued answers and keeps a record of each dialog it showed.
    ScriptedDialogs dialogs;
    std::unique_ptr<TSearchForm> form;
};

TEST_F(PriceListTest, ButtonWritesTheListedResultsWithNetPrices)
{
    form->searchBox()->setText(QStringLiteral("FİLTRESİ"));
    form->textSearch();
    DataGrid* grid = form->grid();
    // On failure, prints how many rows the procedure returned, to tell an empty search apart from
    // a grid that shows nothing.
    ASSERT_GT(grid->rowCount(), 3) << dm.TESTARA->recordCount();
    // The dealer narrows the results to one brand and orders them by code, last first.
    const QString brand = grid->cellText(0, SearchColumns::Brand);
    grid->setColumnFilter(SearchColumns::Brand,
                          FilterNode::condition(QStringLiteral("MARKA"), FilterOperator::Equal, {brand}));
    grid->sortByColumn(SearchColumns::Code, Qt::DescendingOrder);
    const int listed = grid->rowCount();
    ASSERT_GT(listed, 0);
    // The filter must really narrow the results. Otherwise the heading's "listed N of M" line
    // would not tell the filtered count from the full count.
    ASSERT_LT(listed, dm.TESTARA->recordCount());

    const QString path = dir.filePath(QStringLiteral("fiyatlar.xlsx"));
    // The queued path answers the save dialog that the button opens.
    dialogs.fileAnswers.push_back(path);
    form->priceListButton()->click();

    ASSERT_EQ(dialogs.errors(), QStringList());
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.first().caption, QStringLiteral("Fiyat Listesi"));
    EXPECT_EQ(dialogs.shown.first().suggested, QStringLiteral("Fiyat Listesi.xlsx"));
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi")});

    const Sheet sheet = readSheet(path);
    // What the sheet holds: the search, the dealer, the moment, and that the grid's filter narrowed it.
    EXPECT_EQ(headingOf(sheet),
              (QStringList{QStringLiteral("Fiyat Listesi"), QStringLiteral("Arama: FİLTRESİ"), dealerLine(),
                           QStringLiteral("Tarih: 15.06.2026 09:41"),
                           QStringLiteral("Tablo süzgeciyle arama sonucundaki %1 üründen %2 ürün listelendi.")
                               .arg(dm.TESTARA->recordCount())
                               .arg(listed)}));
    EXPECT_TRUE(
        QString::fromUtf8(zipEntry(path, "xl/workbook.xml")).contains(QStringLiteral("name=\"Fiyat Listesi\"")));
    const int top = firstRow(sheet);
    ASSERT_GT(top, 1);
    // The frozen pane starts at the first data row, so the heading and captions stay above it.
    EXPECT_EQ(sheet.pane, QStringLiteral("A%1").arg(top)) << "the captions stay on screen";
    EXPECT_EQ(sheet.row(top - 1),
              (QStringList{QStringLiteral("Ürün Kodu"), QStringLiteral("Ürün Adı"), QStringLiteral("Oem No"),
                           QStringLiteral("Oem No 2"), QStringLiteral("Marka"), QStringLiteral("Birim"),
                           QStringLiteral("Liste Fiyatı"), QStringLiteral("Döviz"), QStringLiteral("Liste Fiyatı (TL)"),
                           QStringLiteral("1. İskonto Oranı %"), QStringLiteral("2. İskonto Oranı %"),
                           QStringLiteral("KDV Oranı %"), QStringLiteral("Net Fiyat (KDV Hariç)"),
                           QStringLiteral("Net Fiyat (KDV Dahil)")}));
    EXPECT_FALSE(sheet.has(QStringLiteral("A%1").arg(listed + top))) << "only the listed rows, no footer";
    DataSet* ds = dm.TESTARA;
    for (int r = 0; r < listed; ++r) {
        // Maps the grid's sorted and filtered position back to the dataset row, so the expected
        // prices come from the same product as the sheet row.
        const int row = grid->dataRowAt(r);
        const QString line = QString::number(r + top);
        EXPECT_EQ(sheet.text(u'A' + line), grid->cellText(r, SearchColumns::Code));
        EXPECT_EQ(sheet.text(u'E' + line), brand);
        const double net = ds->value(row, ds->fieldIndex(QStringLiteral("ISKONTOLUSU"))).toDouble();
        const double vat = ds->value(row, ds->fieldIndex(QStringLiteral("ORAN"))).toDouble();
        // A positive VAT rate makes columns M and N differ, so the next two checks cannot both
        // pass by reading the same value.
        ASSERT_GT(vat, 0);
        // N is the net price rounded to two places; for example, 123.456 becomes 123.46.
        EXPECT_DOUBLE_EQ(sheet.number(u'N' + line), std::round(net * 100) / 100);
        // M removes VAT from the net price before rounding; for example, net 120 at 20 % VAT gives
        // 120 / 1.2 = 100.00.
        EXPECT_DOUBLE_EQ(sheet.number(u'M' + line), std::round(net / (1 + vat / 100) * 100) / 100);
        EXPECT_DOUBLE_EQ(sheet.number(u'J' + line),
                         ds->value(row, ds->fieldIndex(QStringLiteral("ISKONTO"))).toDouble());
    }
    EXPECT_EQ(sheet.cells.value(QStringLiteral("M%1").arg(top)).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("N%1").arg(top)).type, QString());
    // Another reader opens it without repair and reads the prices as numbers (under Turkish settings too).
    const WorkbookReadBack book = readBackWorkbook(path);
    EXPECT_TRUE(book.problems.isEmpty()) << book.problems.join(u'\n').toStdString();
    // Proves that the second reader parsed the first row's net price as a number and not as text.
    EXPECT_TRUE(book.numbers.values().contains(sheet.number(QStringLiteral("N%1").arg(top))));
}

// A search the procedure cut at its 1,000 rows says so on the sheet: the list is not all there is.
TEST_F(PriceListTest, ACutSearchSaysSoOnTheSheet)
{
    // Adds 1,100 copies of product 1, coded KSM-1 to KSM-1100, whose names all match the search.
    // That is more than the procedure returns.
    erp.db().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 1100)"
        " INSERT INTO STOK (KOD, ADI, KDVID, OZELGRUP1, OZELGRUP8) SELECT 'KSM-' || i, 'KESİM PARÇASI ' || i, KDVID,"
        " OZELGRUP1, OZELGRUP8 FROM n, STOK WHERE STOK.ID = 1"));
    form->searchBox()->setText(QStringLiteral("KESİM"));
    form->textSearch();
    // The procedure stops at 1,000 rows, so the search is cut.
    ASSERT_EQ(dm.TESTARA->recordCount(), 1000);
    // The answer has no extension; the sheet is read from the same path with .xlsx added.
    const QString path = dir.filePath(QStringLiteral("kesim"));
    dialogs.fileAnswers.push_back(path);
    form->priceListButton()->click();
    ASSERT_EQ(dialogs.errors(), QStringList());
    const Sheet sheet = readSheet(path + QStringLiteral(".xlsx"));
    const QStringList heading = headingOf(sheet);
    EXPECT_TRUE(heading.contains(QStringLiteral("Arama sonucu en iyi eşleşen ilk 1.000 ürünle sınırlıdır; aramaya "
                                                "uyan başka ürünler de olabilir.")))
        << heading.join(u'\n').toStdString();
    // The first data row plus 999 is the 1,000th row, so every row the procedure returned was
    // written.
    EXPECT_TRUE(sheet.has(QStringLiteral("A%1").arg(firstRow(sheet) + 999)));
}

// A whole brand, read a page at a time: every active product of the brand once, by code, at the net price
// the search gives the dealer for it; what the search lists is not cut.
TEST_F(PriceListTest, ABrandsListHoldsEachOfItsProductsAtTheSearchsPrice)
{
    // Picks the brand with the most products, so the list spans several pages.
    const QString brand = erp.scalar(QStringLiteral("SELECT G.IZAH FROM STOK S JOIN GRUP G ON G.ID=S.OZELGRUP1 "
                                                    "GROUP BY G.IZAH ORDER BY COUNT(*) DESC LIMIT 1"))
                              .toString();
    ASSERT_FALSE(brand.isEmpty());
    const QVariant inactive = erp.scalar(
        QStringLiteral("SELECT MIN(S.ID) FROM STOK S JOIN GRUP G ON G.ID=S.OZELGRUP1 WHERE G.IZAH=?"), {brand});
    // Deactivates the brand's lowest-ID product, so the list has to leave it out.
    erp.db().execute(QStringLiteral("UPDATE STOK SET AKTIF=0 WHERE ID=?"), {inactive});
    QStringList expected;
    const ResultSet codes = erp.db().query(QStringLiteral("SELECT S.KOD FROM STOK S JOIN GRUP G ON G.ID=S.OZELGRUP1 "
                                                          "WHERE G.IZAH=? AND S.AKTIF<>0 ORDER BY S.KOD"),
                                           {brand});
    for (int r = 0; r < codes.rowCount(); ++r)
        expected << codes.at(r, 0).toString();
    // At least four products means a page size of 3 needs more than one page.
    ASSERT_GE(expected.size(), 4);

    // The last argument is the page size, which drives the page count checked below.
    CataloguePriceList list(dm.VelmData, brand, AppState::dealerGroup1(), 3);
    ASSERT_EQ(list.rowCount(), expected.size());
    const QString path = dir.filePath(QStringLiteral("marka.xlsx"));
    ASSERT_EQ(report::exportTable(list, path), report::ExportResult::Written);
    // The page count rounds up: 7 products at 3 a page gives (7 + 2) / 3 = 3 pages.
    EXPECT_EQ(list.pagesRead(), (expected.size() + 2) / 3);

    const Sheet sheet = readSheet(path);
    EXPECT_EQ(headingOf(sheet),
              (QStringList{QStringLiteral("Fiyat Listesi: ") + brand + QStringLiteral(" markasının bütün ürünleri"),
                           dealerLine(), QStringLiteral("Tarih: 15.06.2026 09:41"),
                           QStringLiteral("%1 ürün").arg(expected.size())}));
    const int top = firstRow(sheet);
    QStringList listed;
    // Reads codes down column A until the first empty cell. Besides the rows, this checks that
    // nothing follows the list.
    for (int r = top; sheet.has(QStringLiteral("A%1").arg(r)); ++r)
        listed << sheet.text(QStringLiteral("A%1").arg(r));
    EXPECT_EQ(listed, expected);
    for (int r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(expected[r].toStdString());
        // Each row's prices must equal what the search procedure itself returns to this dealer for
        // that code.
        const QVariantMap search = searched(expected[r]);
        ASSERT_FALSE(search.isEmpty());
        const QString line = QString::number(top + r);
        EXPECT_EQ(sheet.text(u'E' + line), brand);
        EXPECT_DOUBLE_EQ(sheet.number(u'N' + line),
                         std::round(search[QStringLiteral("ISKONTOLUSU")].toDouble() * 100) / 100);
        EXPECT_NEAR(sheet.number(u'I' + line), search[QStringLiteral("DOVIZLITL")].toDouble(), 1e-9);
        EXPECT_DOUBLE_EQ(sheet.number(u'J' + line), search[QStringLiteral("ISKONTO")].toDouble());
        EXPECT_DOUBLE_EQ(sheet.number(u'K' + line), search[QStringLiteral("ISKONTO2")].toDouble());
    }
    const WorkbookReadBack book = readBackWorkbook(path);
    EXPECT_TRUE(book.problems.isEmpty()) << book.problems.join(u'\n').toStdString();
}

// The menu beside the button: the current product's brand, or every product, with the progress's cancel.
TEST_F(PriceListTest, MenuListsTheCurrentBrandOrEverythingAndACancelWritesNothing)
{
    // Before any search there is no current row, so the brand action is disabled when the menu
    // opens.
    form->priceListMenu()->popup(QPoint(0, 0)); // what the dealer sees before searching
    EXPECT_FALSE(form->brandPriceListAction()->isEnabled());
    form->priceListMenu()->hide();

    form->searchBox()->setText(QStringLiteral("FİLTRESİ"));
    form->textSearch();
    ASSERT_GT(form->grid()->rowCount(), 0);
    // Makes row 0 current; the menu's brand action takes its brand from the current row.
    form->grid()->view()->setCurrentIndex(form->grid()->model()->index(0, SearchColumns::Code));
    const QString brand = form->grid()->cellText(0, SearchColumns::Brand);
    form->priceListMenu()->popup(QPoint(0, 0));
    EXPECT_TRUE(form->brandPriceListAction()->isEnabled());
    EXPECT_EQ(form->brandPriceListAction()->text(), brand + QStringLiteral(" Markasının Fiyat Listesi"));
    form->priceListMenu()->hide();

    const QString path = dir.filePath(QStringLiteral("marka.xlsx"));
    dialogs.fileAnswers.push_back(path);
    form->brandPriceListAction()->trigger();
    ASSERT_EQ(dialogs.errors(), QStringList());
    EXPECT_EQ(dialogs.shown.first().suggested, QStringLiteral("Fiyat Listesi - ") + brand + QStringLiteral(".xlsx"));
    EXPECT_EQ(headingOf(readSheet(path)).first(),
              QStringLiteral("Fiyat Listesi: ") + brand + QStringLiteral(" markasının bütün ürünleri"));

    // Enough products for the progress to show (it stays quiet for the first few thousand rows).
    erp.db().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 4500)"
        " INSERT INTO STOK (KOD, ADI, KDVID, OZELGRUP1, OZELGRUP8) SELECT 'TOP-' || i, 'TOPLU ' || i, KDVID,"
        " OZELGRUP1, OZELGRUP8 FROM n, STOK WHERE STOK.ID = 1"));
    CancellingProgress progress;
    // From here on the export reports to the cancelling progress, which stops it at the first
    // update.
    ExportProgress::setCurrent(&progress);
    dialogs.shown.clear();
    dialogs.fileAnswers.push_back(dir.filePath(QStringLiteral("hepsi.xlsx")));
    form->cataloguePriceListAction()->trigger();
    EXPECT_EQ(dialogs.shown.first().suggested, QStringLiteral("Fiyat Listesi - Tüm Ürünler.xlsx"));
    // The announced total counts products whose AKTIF is null or nonzero, so a null AKTIF counts
    // as active.
    EXPECT_EQ(progress.totals,
              QList<int>{erp.scalar(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE COALESCE(AKTIF,1)<>0")).toInt()});
    // A cancelled export leaves no file at the chosen path.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("hepsi.xlsx"))));
    EXPECT_EQ(dialogs.messages(), QStringList()) << "a cancel says nothing";
}

TEST_F(PriceListTest, NothingListedIsRefusedBeforeTheSaveDialog)
{
    // No search has run, so there is nothing to list.
    form->priceListButton()->click();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Fiyat listesi için önce ürün arayın.")});
    EXPECT_EQ(dialogs.unanswered, 0) << "no save dialog";
}

} // namespace
