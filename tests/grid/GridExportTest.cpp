/*
 * Tests the grid's clipboard copy and spreadsheet export over five parts arranged as a dealer
 * leaves them: a picture column first, the brand hidden, the price dragged before the name, prices
 * of 50 or less filtered out and the dearest first. Export runs through the function set by
 * DataGrid::setWorkbookExport, here report::saveTable, and the tests read the written file back
 * with readSheet, readBackWorkbook and zipEntry. ScriptedDialogs supplies the file names and
 * records messages and errors. TearDown clears the export function, the progress reporter and the
 * default locale, which are set through static calls and would otherwise reach later tests. The
 * last two tests check the pattern converters directly.
 */
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "erp/SqliteDb.h"
#include "grid/DataGrid.h"
#include "report/ExportProgress.h"
#include "report/TableExport.h"
#include "report/WorkbookExport.h"
#include "toolkit/GridTexts.h"

#include "tests/grid/Workbook.h"
#include "tests/support/PartsData.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Excel's day number of a date.
double serial(const QDateTime& dt)
{
    // Days counted from 1899-12-30 plus the day's fraction: 14:30 adds 52,200,000 / 86,400,000,
    // about 0.604.
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Cancels at the first look it gets.
class CancellingProgress : public ExportProgress
{
public:
    // Records each label so the test can check that one export started exactly once.
    void start(const QString& label, int) override { labels << label; }
    // Returns false on every call; the cancel test expects no file and no message after it.
    bool update(int) override { return false; }
    void finish() override {}
    QStringList labels;
};

// Parts with a price, a date and a mark; a grid over them with a hidden column, a picture column, a moved
// column, a count and a sum in the footer.
class GridExportTest : public ::testing::Test, protected PartsData
{
protected:
    // The filter keeps FRN-100 (1250.5), YAG-200 (89.9), FRN-300 (2100) and CAM-600 (700); sorted
    // by price they list FRN-300, FRN-100, CAM-600, YAG-200, and the sheet's columns are code,
    // price, name, date and mark.
    void SetUp() override
    {
        GridTexts::install();
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Wires the grid's export to report::saveTable; without it the header menu offers no
        // export.
        DataGrid::setWorkbookExport([](const TableSource& table) { report::saveTable(table); });
        createParts(QStringLiteral(R"(
            CREATE TABLE PARCA (ID INTEGER PRIMARY KEY, KOD VARCHAR(20), ADI VARCHAR(60), MARKA VARCHAR(20),
                                FIYAT REAL, TARIH DATETIME, ONAY BIT);
            INSERT INTO PARCA VALUES (1, 'FRN-100', 'Fren balatası ön', 'BOSCH', 1250.5, '2026-03-05 00:00:00', 0);
            INSERT INTO PARCA VALUES (2, 'YAG-200', 'Yağ filtresi', 'MANN', 89.9, '2026-03-06 14:30:00', 1);
            INSERT INTO PARCA VALUES (3, 'FRN-300', 'Fren diski', 'BOSCH', 2100, NULL, 0);
            INSERT INTO PARCA VALUES (4, 'ISK-400', 'Işık ampulü', NULL, 45, '2026-01-02 00:00:00', 0);
            INSERT INTO PARCA VALUES (5, 'CAM-600', 'Çamurluk "sağ"', 'ÇELİK', 700, '2025-12-31 00:00:00', 1);
        )"));
        parts->open();

        grid = std::make_unique<DataGrid>();
        grid->resize(1000, 400);
        // An image column over MARKA with no caption; it stays out of the sheet unless it has a
        // text caption.
        grid->addColumn(QStringLiteral("MARKA"), QString(), GridColumn::Kind::Image);
        grid->addColumn(QStringLiteral("KOD"), QStringLiteral("Ürün Kodu")).summary = GridColumn::Summary::Count;
        // Kept wide so the sheet's widths can be compared with the code column.
        grid->addColumn(QStringLiteral("ADI"), QStringLiteral("Ürün Adı")).width = 260;
        grid->addColumn(QStringLiteral("MARKA"), QStringLiteral("Marka"));
        GridColumn& price = grid->addColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), GridColumn::Kind::Number);
        price.displayPattern = QStringLiteral("#,##0.00 TL");
        price.summary = GridColumn::Summary::Sum;
        grid->addColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), GridColumn::Kind::Date).dateFormat =
            QStringLiteral("dd.MM.yyyy");
        grid->addColumn(QStringLiteral("ONAY"), QStringLiteral("Onay"), GridColumn::Kind::CheckBox);
        grid->columnsChanged();
        grid->setFooterVisible(true);
        grid->setDataSource(source.get());
        grid->show();
        QApplication::processEvents();

        // As a dealer leaves it: the brand hidden, the price dragged before the name, cheap parts filtered
        // out, the dearest first.
        grid->setColumnVisible(Brand, false);
        QHeaderView* header = grid->view()->horizontalHeader();
        // Moves only the visual position; the logical indexes, and so the enum below, stay valid.
        header->moveSection(header->visualIndex(Price), header->visualIndex(Name));
        grid->setColumnFilter(Price, FilterNode::condition(QStringLiteral("FIYAT"), FilterOperator::Greater, {50}));
        grid->sortByColumn(Price, Qt::DescendingOrder);
    }

    void TearDown() override
    {
        DataGrid::setWorkbookExport({});
        ExportProgress::setCurrent(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    // Finds a menu entry by its shown text, or null when the menu lacks it.
    QAction* headerAction(QMenu& menu, const QString& text)
    {
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // Logical column indexes, in the order the columns were added.
    enum { Picture, Code, Name, Brand, Price, Date, Mark };

    ScriptedDialogs dialogs;
    std::unique_ptr<DataGrid> grid;
};

TEST_F(GridExportTest, WorkbookHoldsTheRowsAndColumnsAsShown)
{
    // Given without an extension, the file is written as parcalar.xlsx and reported in the success
    // message.
    const QString path = dir.filePath(QStringLiteral("parcalar"));
    dialogs.fileAnswers.push_back(path);
    std::unique_ptr<QMenu> menu = grid->createHeaderMenu();
    QAction* excel = headerAction(*menu, QStringLiteral("Excel'e Aktar"));
    ASSERT_NE(excel, nullptr);
    excel->trigger();

    const QString written = path + QStringLiteral(".xlsx");
    ASSERT_EQ(dialogs.errors(), QStringList());
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Dosyanız ") + written + QStringLiteral(" yoluna kaydedildi")});
    ASSERT_TRUE(QFile::exists(written));
    // Hidden files are listed too, so a leftover temporary file beside the book would also count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("parcalar")).size(), 1);

    const Sheet sheet = readSheet(written);
    // No picture column, no hidden brand; the price where the dealer dragged it.
    EXPECT_EQ(sheet.row(1), (QStringList{QStringLiteral("Ürün Kodu"), QStringLiteral("Fiyat"),
                                         QStringLiteral("Ürün Adı"), QStringLiteral("Tarih"), QStringLiteral("Onay")}));
    // Panes frozen below the caption row.
    EXPECT_EQ(sheet.pane, QStringLiteral("A2"));
    // Filtered and sorted as the grid lists them.
    QStringList codes;
    for (int r = 2; r <= 5; ++r)
        codes << sheet.text(QStringLiteral("A%1").arg(r));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("FRN-300"), QStringLiteral("FRN-100"), QStringLiteral("CAM-600"),
                                  QStringLiteral("YAG-200")}));
    // The double quotes of the name go into the cell as they are.
    EXPECT_EQ(sheet.row(4).at(2), QStringLiteral("Çamurluk \"sağ\""));

    // Numbers and dates as such, in the grid's display formats.
    const SheetCell price = sheet.cells.value(QStringLiteral("B3"));
    // An empty cell type marks a plain number, and the " TL" of the pattern becomes quoted text in
    // the number format.
    EXPECT_EQ(price.type, QString());
    EXPECT_DOUBLE_EQ(price.value.toDouble(), 1250.5);
    EXPECT_EQ(price.numberFormat, QStringLiteral("#,##0.00\" TL\""));
    const SheetCell date = sheet.cells.value(QStringLiteral("D3"));
    EXPECT_EQ(date.type, QString());
    EXPECT_DOUBLE_EQ(date.value.toDouble(), serial(QDateTime(QDate(2026, 3, 5), QTime(0, 0))));
    EXPECT_EQ(date.numberFormat, QStringLiteral("dd.mm.yyyy"));
    EXPECT_NEAR(sheet.number(QStringLiteral("D5")), serial(QDateTime(QDate(2026, 3, 6), QTime(14, 30))), 1e-6);
    EXPECT_FALSE(sheet.has(QStringLiteral("D2"))) << "a blank date stays blank";
    // Row 5 is YAG-200, whose mark is 1, stored as a boolean cell; row 3, FRN-100, holds 0.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("E5")).type, QStringLiteral("b"));
    EXPECT_EQ(sheet.text(QStringLiteral("E5")), QStringLiteral("1"));
    EXPECT_EQ(sheet.text(QStringLiteral("E3")), QStringLiteral("0"));

    // The footer: the count as the grid counts, the sum as a formula over the rows above it.
    EXPECT_EQ(sheet.number(QStringLiteral("A6")), 4);
    const SheetCell sum = sheet.cells.value(QStringLiteral("B6"));
    EXPECT_EQ(sum.formula, QStringLiteral("SUM(B2:B5)"));
    EXPECT_DOUBLE_EQ(sum.value.toDouble(), 2100 + 1250.5 + 700 + 89.9);
    EXPECT_EQ(sum.numberFormat, QStringLiteral("#,##0.00\" TL\""));
    EXPECT_FALSE(sheet.has(QStringLiteral("A7")));

    // Widths follow the screen: the wide name column stays wider than the code.
    EXPECT_GT(sheet.widths.value(3), 1.8 * sheet.widths.value(1));

    // Another reader opens it without repair and reads the price as a number (under Turkish settings too).
    const WorkbookReadBack book = readBackWorkbook(written);
    EXPECT_TRUE(book.problems.isEmpty()) << book.problems.join(u'\n').toStdString();
    EXPECT_TRUE(book.numbers.values().contains(1250.5));
}

TEST_F(GridExportTest, DetailRowsFollowTheirExpandedMasterRow)
{
    const Lines stock = partLines(QStringLiteral(R"(
        CREATE TABLE SATIR (ID INTEGER PRIMARY KEY, PARCAID INT, DEPO VARCHAR(20), MIKTAR REAL);
        INSERT INTO SATIR VALUES (1, 1, 'Merkez', 3), (2, 1, 'İzmir', 5), (3, 3, 'Merkez', 1);
    )"),
                                  QStringLiteral("SELECT * FROM SATIR WHERE PARCAID=:ID ORDER BY ID"));
    DataGrid* detail = grid->addDetailLevel(stock.source.get());
    detail->addColumn(QStringLiteral("DEPO"), QStringLiteral("Depo"));
    detail->addColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), GridColumn::Kind::Number).displayPattern =
        QStringLiteral("#,##0");
    detail->columnsChanged();
    // Only the expanded part's lines go out; FRN-300 also has a line, but its row is closed.
    grid->setExpanded(1, true); // FRN-100, the second row listed

    const QString path = dir.filePath(QStringLiteral("detay.xlsx"));
    dialogs.fileAnswers.push_back(path);
    grid->exportToExcel();
    ASSERT_EQ(dialogs.errors(), QStringList());

    const Sheet sheet = readSheet(path);
    EXPECT_EQ(sheet.text(QStringLiteral("A3")), QStringLiteral("FRN-100"));
    // One column in and one outline level down, under their master row: captions, then the lines.
    EXPECT_EQ(sheet.row(4), (QStringList{QString(), QStringLiteral("Depo"), QStringLiteral("Miktar")}));
    EXPECT_EQ(sheet.row(5), (QStringList{QString(), QStringLiteral("Merkez"), QStringLiteral("3")}));
    EXPECT_EQ(sheet.row(6), (QStringList{QString(), QStringLiteral("İzmir"), QStringLiteral("5")}));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("C6")).numberFormat, QStringLiteral("#,##0"));
    // The three detail rows, captions and two lines, carry outline level 1.
    EXPECT_EQ(sheet.outlineLevels, (QHash<int, int>{{4, 1}, {5, 1}, {6, 1}}));
    EXPECT_EQ(sheet.text(QStringLiteral("A7")), QStringLiteral("CAM-600"));
    EXPECT_EQ(sheet.text(QStringLiteral("A8")), QStringLiteral("YAG-200"));
    // With detail numbers in the same columns a formula would add them in: the footer holds the value.
    const SheetCell sum = sheet.cells.value(QStringLiteral("B9"));
    EXPECT_EQ(sum.formula, QString());
    EXPECT_DOUBLE_EQ(sum.value.toDouble(), 2100 + 1250.5 + 700 + 89.9);
}

// As Excel copies a table: the captions first; numbers as Turkish writes them but without " TL", so that the
// pasted column adds up; the rich form keeps the texts as shown.
TEST_F(GridExportTest, CopyPutsCaptionsAndPlainNumbersOnTheClipboard)
{
    // Cleared first, so the check cannot pass on a clipboard left by another test.
    QApplication::clipboard()->clear();
    // The first and third rows listed (FRN-300 and CAM-600): Ctrl+click adds the second.
    QItemSelectionModel* selection = grid->view()->selectionModel();
    grid->view()->setCurrentIndex(grid->model()->index(0, Code));
    // Adds row 2, CAM-600, to the current row 0, FRN-300.
    selection->select(grid->model()->index(2, Code), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Ctrl+C is sent as a press and a release straight to the view.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(grid->view(), &copy);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier);
    QApplication::sendEvent(grid->view(), &release);

    // Plain text is tab separated with CRLF rows; the price drops " TL" but keeps Turkish
    // separators, a NULL date is empty, and a name with quotes is quoted with its quotes doubled.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Ürün Kodu\tFiyat\tÜrün Adı\tTarih\tOnay\r\n"
                             "FRN-300\t2.100,00\tFren diski\t\t0\r\n"
                             "CAM-600\t700,00\t\"Çamurluk \"\"sağ\"\"\"\t31.12.2025\t1\r\n"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasHtml());
    // The HTML form keeps the shown texts, " TL" included, and escapes the quotes.
    EXPECT_EQ(data->html(),
              QStringLiteral("<table><tr><th>Ürün Kodu</th><th>Fiyat</th><th>Ürün Adı</th><th>Tarih</th>"
                             "<th>Onay</th></tr><tr><td>FRN-300</td><td>2.100,00 TL</td><td>Fren diski</td>"
                             "<td></td><td>0</td></tr><tr><td>CAM-600</td><td>700,00 TL</td>"
                             "<td>Çamurluk &quot;sağ&quot;</td><td>31.12.2025</td><td>1</td></tr></table>"));
}

TEST_F(GridExportTest, HeaderMenuOffersCopyAndOnlyAWiredExport)
{
    // Row 3 is YAG-200; the menu's copy takes only the selected row.
    grid->view()->selectionModel()->setCurrentIndex(grid->model()->index(3, Code),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::unique_ptr<QMenu> menu = grid->createHeaderMenu();
    QAction* copy = headerAction(*menu, QStringLiteral("Kopyala"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ürün Kodu\tFiyat\tÜrün Adı\tTarih\tOnay\r\n"
                                                                "YAG-200\t89,90\tYağ filtresi\t06.03.2026\t1\r\n"));

    // With no export function set, the menu leaves the Excel entry out.
    DataGrid::setWorkbookExport({});
    menu = grid->createHeaderMenu();
    EXPECT_EQ(headerAction(*menu, QStringLiteral("Excel'e Aktar")), nullptr);
}

TEST_F(GridExportTest, CancelledExportLeavesNoFile)
{
    // Adds parts 10 to 8000, priced at their id, so thousands pass the price filter and the export
    // has room to ask its progress.
    db->script(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i+1 FROM n WHERE i < 8000)"
                              " INSERT INTO PARCA SELECT i, 'P-' || i, 'Parça ' || i, 'X', i, NULL, 0 FROM n;"));
    parts->close();
    parts->open();
    ASSERT_GT(grid->rowCount(), 7000);
    CancellingProgress progress;
    ExportProgress::setCurrent(&progress);
    dialogs.fileAnswers.push_back(dir.filePath(QStringLiteral("iptal.xlsx")));
    grid->exportToExcel();

    EXPECT_EQ(progress.labels, QStringList{QStringLiteral("Excel dosyası hazırlanıyor...")});
    // The folder holds only the database file: the cancelled export left nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("erp.db")});
    EXPECT_EQ(dialogs.messages(), QStringList()) << "a cancel says nothing";
}

TEST_F(GridExportTest, UnwritableFolderIsToldInTurkish)
{
    // The subfolder "yok" does not exist, so the write fails; the error starts with the native
    // path.
    const QString path = dir.filePath(QStringLiteral("yok/parcalar.xlsx"));
    dialogs.fileAnswers.push_back(path);
    std::unique_ptr<QMenu> menu = grid->createHeaderMenu();
    headerAction(*menu, QStringLiteral("Excel'e Aktar"))->trigger();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(
        dialogs.errors()[0].startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" dosyası yazılamıyor: ")))
        << dialogs.errors()[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// The sheet and the suggested file are named after the window; a status picture goes out as its text under
// its text caption, and only while no text column of its field is shown.
TEST_F(GridExportTest, ExportNamesTheSheetAfterTheWindowAndKeepsAStatusPictureAsText)
{
    QWidget window;
    // The title holds a colon and a slash; the suggested file name drops the colon and turns the
    // slash into a space, and the sheet takes only "Ürünle İlgili Geçmiş".
    window.setWindowTitle(QStringLiteral("Ürünle İlgili Geçmiş Hareketlerim: Fren/Yağ"));
    QWidget embedded(&window); // an embedded window names itself
    grid->setParent(&embedded);
    // With a text caption the picture column goes out as its brand text while no brand text column
    // is shown.
    grid->column(Picture).textCaption = QStringLiteral("Marka Durumu");
    grid->columnsChanged();

    const QString path = dir.filePath(QStringLiteral("durum.xlsx"));
    dialogs.fileAnswers.push_back(path);
    grid->exportToExcel();
    ASSERT_EQ(dialogs.errors(), QStringList());
    EXPECT_EQ(dialogs.shown.first().suggested, QStringLiteral("Ürünle İlgili Geçmiş Hareketlerim Fren Yağ.xlsx"));
    const QString book = QString::fromUtf8(zipEntry(path, "xl/workbook.xml"));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"Ürünle İlgili Geçmiş\""))) << book.toStdString();
    Sheet sheet = readSheet(path);
    EXPECT_EQ(sheet.row(1).first(), QStringLiteral("Marka Durumu"));
    QStringList brands;
    // Brands in the listed order: FRN-300 and FRN-100 are BOSCH, CAM-600 ÇELİK, YAG-200 MANN.
    for (int r = 2; r <= 5; ++r)
        brands << sheet.text(QStringLiteral("A%1").arg(r));
    EXPECT_EQ(brands, (QStringList{QStringLiteral("BOSCH"), QStringLiteral("BOSCH"), QStringLiteral("ÇELİK"),
                                   QStringLiteral("MANN")}));
    EXPECT_GE(sheet.widths.value(1), 10) << "wide enough for the text, not the picture";

    embedded.setWindowTitle(QStringLiteral("Siparişlerim"));
    // Once the brand column shows, the picture column stays out and the sheet is named after the
    // embedded window.
    grid->setColumnVisible(Brand, true);
    const QString again = dir.filePath(QStringLiteral("marka.xlsx"));
    dialogs.fileAnswers.push_back(again);
    grid->exportToExcel();
    EXPECT_EQ(dialogs.shown.last().suggested, QString()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(zipEntry(again, "xl/workbook.xml")).contains(QStringLiteral("name=\"Siparişlerim\"")));
    sheet = readSheet(again);
    EXPECT_FALSE(sheet.row(1).contains(QStringLiteral("Marka Durumu")));
    EXPECT_TRUE(sheet.row(1).contains(QStringLiteral("Marka")));
    grid->setParent(nullptr);
}

// A quantity column and its sum in "##.## Adet": whole values read "3 Adet" in Excel (whose "##.##" writes the
// point: "3. Adet"), fractions keep their decimals.
TEST_F(GridExportTest, OptionalDecimalsAreLeftOutOfWholeNumbers)
{
    db->script(QStringLiteral("ALTER TABLE PARCA ADD COLUMN MIKTAR REAL;"
                              "UPDATE PARCA SET MIKTAR = CASE ID WHEN 1 THEN 2 WHEN 2 THEN 1.5 ELSE 0.5 END;"));
    parts->close();
    parts->open();
    GridColumn& quantity =
        grid->addColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), GridColumn::Kind::Number);
    // Quantities are 2, 1.5 and 0.5 for the other three rows; with the price filter cleared all
    // five rows list and the sum is 5.
    quantity.displayPattern = QStringLiteral("##.## Adet");
    quantity.summary = GridColumn::Summary::Sum;
    grid->columnsChanged();
    grid->setColumnFilter(Price, {});
    ASSERT_EQ(grid->rowCount(), 5); // quantities 2 + 1.5 + 0.5 * 3: the sum is 5

    const QString path = dir.filePath(QStringLiteral("miktar.xlsx"));
    dialogs.fileAnswers.push_back(path);
    grid->exportToExcel();
    ASSERT_EQ(dialogs.errors(), QStringList());
    const Sheet sheet = readSheet(path);
    const int index = int(sheet.row(1).indexOf(QStringLiteral("Miktar")));
    ASSERT_GE(index, 0);
    // One letter from the caption's position, enough while the sheet has fewer than 26 columns.
    const QString column = QString(QChar(char16_t(u'A' + index)));
    QMap<double, QString> formats;
    // Rows 2 to 7 take the five rows and the footer; formats are keyed by value, so the three 0.5
    // rows share one entry.
    for (int r = 2; r <= 7; ++r) {
        const SheetCell c = sheet.cells.value(column + QString::number(r));
        formats[c.value.toDouble()] = c.numberFormat;
    }
    EXPECT_EQ(formats.value(2), QStringLiteral("##\" Adet\""));
    EXPECT_EQ(formats.value(1.5), QStringLiteral("##.##\" Adet\""));
    EXPECT_EQ(formats.value(5), QStringLiteral("##\" Adet\"")) << "the footer's sum";
    EXPECT_EQ(sheet.cells.value(column + QStringLiteral("7")).type, QString()) << "the footer is a number";
}

// A whole value drops optional # decimals only: "#,##0.## TL" at 1200 becomes "#,##0", while
// "#,##0.0#" at 7 keeps its decimals because of the required 0; text after the number is quoted.
TEST(ExcelNumberFormat, WholeValuesDropOnlyOptionalDecimals)
{
    const struct {
        const char* pattern;
        double value;
        const char* excel;
    } cases[] = {
        {"##.## Adet", 3, "##\" Adet\""},      {"##.## Adet", 2.5, "##.##\" Adet\""},
        {"#,##0.00 TL", 3, "#,##0.00\" TL\""}, {"#,##0.## TL", 1200, "#,##0\" TL\""},
        {"#,##0.0#", 7, "#,##0.0#"},           {"0.##", 0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::excelNumberFormat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.excel))
            << c.pattern << " " << c.value;
}

// Qt's MM and HH become mm and hh, AP becomes AM/PM, and a quoted 'saat' becomes "saat".
TEST(ExcelDateFormat, QtFormatsBecomeSpreadsheetFormats)
{
    const std::pair<const char*, const char*> cases[] = {
        {"dd.MM.yyyy", "dd.mm.yyyy"},
        {"d.MM.yyyy HH:mm", "d.mm.yyyy hh:mm"},
        {"M/d/yy h:mm AP", "m/d/yy h:mm AM/PM"},
        {"dd MMMM yyyy 'saat' HH:mm:ss", "dd mmmm yyyy \"saat\" hh:mm:ss"},
    };
    for (const auto& [qt, excel] : cases)
        EXPECT_EQ(report::excelDateFormat(QString::fromUtf8(qt)), QString::fromUtf8(excel)) << qt;
}

} // namespace
