#include "grid/DataGrid.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "erp/SqliteDb.h"
#include "grid/GridFilterDialogs.h"
#include "toolkit/GridTexts.h"

#include "tests/support/PartsData.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Lets googletest print a QString in failure messages as quoted UTF-8 text instead of raw bytes;
// it sits at global scope, beside QString, so googletest finds it by argument-dependent lookup.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A small ERP file per test: parts with brand, price, a BIT mark and an amount kept by the before-post hook.
class GridTest : public ::testing::Test, protected PartsData
{
protected:
    // Column indexes used by the tests follow the order of addColumn below: 0 KOD, 1 ADI, 2 MARKA,
    // 3 FIYAT, 4 ONAY, 5 MIKTAR.
    void SetUp() override
    {
        // Installed before the grid is built, so its empty text, dialog titles and filter captions
        // read the Turkish table.
        GridTexts::install();
        // With the Turkish locale, prices show as 1.250,50, "2,5" parses as 2.5 and "i"
        // upper-cases to İ, which the search and sort tests rely on.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Row 4 has a NULL brand and row 5 an empty one, for the blank filters; ISK-400 and
        // İNC-500 tell dotless from dotted I; TUTAR starts at 0 so only the hook can fill it.
        createParts(QStringLiteral(R"(
            CREATE TABLE PARCA (ID INTEGER PRIMARY KEY, KOD VARCHAR(20), ADI VARCHAR(60), MARKA VARCHAR(20),
                                FIYAT REAL, MIKTAR REAL, TUTAR REAL, ONAY BIT, NOTLAR TEXT);
            INSERT INTO PARCA VALUES (1, 'FRN-100', 'Fren balatası ön', 'BOSCH', 1250.5, 2, 0, 0, NULL);
            INSERT INTO PARCA VALUES (2, 'YAG-200', 'Yağ filtresi', 'MANN', 89.9, 1, 0, 1, NULL);
            INSERT INTO PARCA VALUES (3, 'FRN-300', 'Fren diski', 'BOSCH', 2100, 1, 0, 0, NULL);
            INSERT INTO PARCA VALUES (4, 'ISK-400', 'Işık ampulü', NULL, 45, 4, 0, 0, NULL);
            INSERT INTO PARCA VALUES (5, 'İNC-500', 'İnce conta', '', 12.25, 10, 0, 1, NULL);
            INSERT INTO PARCA VALUES (6, 'CAM-600', 'Çamurluk', 'ÇELİK', 700, 1, 0, 0, NULL);
        )"));
        // Runs on each post: counts the runs and stores FIYAT times MIKTAR in TUTAR, so row 1
        // posts 1250.5 x 2 = 2501.
        parts->beforePost = [this](DataSet& ds) {
            ++beforePostRuns;
            ds.fieldByName(QStringLiteral("TUTAR"))
                .setValue(ds.fieldByName(QStringLiteral("FIYAT")).asFloat()
                          * ds.fieldByName(QStringLiteral("MIKTAR")).asFloat());
        };
        parts->open();

        grid = std::make_unique<DataGrid>();
        grid->resize(900, 400);
        grid->addColumn(QStringLiteral("KOD"), QStringLiteral("Ürün Kodu"));
        grid->addColumn(QStringLiteral("ADI"), QStringLiteral("Ürün Adı"));
        grid->addColumn(QStringLiteral("MARKA"), QStringLiteral("Marka"));
        // The footer sums all six prices, 1250.5 + 89.9 + 2100 + 45 + 12.25 + 700 = 4197.65, shown
        // through summaryPattern as "Toplam Tutar : 4197,65 TL"; cells use displayPattern and read
        // "1.250,50".
        GridColumn& price = grid->addColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), GridColumn::Kind::Number);
        price.displayPattern = QStringLiteral("#,##0.00");
        price.summary = GridColumn::Summary::Sum;
        price.summaryPattern = QStringLiteral("Toplam Tutar : #.00 TL");
        // Editable, so a click on the mark writes through the model and posts the row.
        GridColumn& mark = grid->addColumn(QStringLiteral("ONAY"), QStringLiteral("Onay?"), GridColumn::Kind::CheckBox);
        mark.editable = true;
        GridColumn& qty = grid->addColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), GridColumn::Kind::Number);
        qty.editable = true;
        // Column 0 counts the listed rows in the footer.
        grid->column(0).summary = GridColumn::Summary::Count;
        // Called after the column settings are changed, as every test here does after a batch of
        // column edits.
        grid->columnsChanged();
        grid->setFooterVisible(true);
        grid->setDataSource(source.get());
        // Showing the grid and processing events lays the view out, so visualRect gives real
        // points for the mouse clicks.
        grid->show();
        QApplication::processEvents();
    }

    // Column 0 text of each row in view order, so the result reflects the grid's filter and sort,
    // not the dataset's order.
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int r = 0; r < grid->rowCount(); ++r)
            codes << grid->cellText(r, 0);
        return codes;
    }

    // Reads straight from the database, so a test checks what was posted rather than what the grid
    // or dataset holds.
    QVariant stored(int id, const QString& column) const
    {
        return db->query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM PARCA WHERE ID=?"), {id}).at(0, 0);
    }

    // Sends one key press per character, with Key_unknown and the character as its text, so the
    // view sees typed text without a key code; no release is sent.
    void typeText(const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(grid->view(), &press);
        }
    }

    // Queued file and question answers for the test, and the record of every dialog shown.
    ScriptedDialogs dialogs;
    std::unique_ptr<DataGrid> grid;
    // Counted by the before-post hook; the check-box test expects exactly one run per post.
    int beforePostRuns = 0;
};

// Checks the text table after install: identifiers and Turkish texts at their enum positions, and
// gridText returning each row's turkishText.
TEST(GridTexts, TableInstallsTheTurkishTextsInOrder)
{
    GridTexts::install();
    EXPECT_STREQ(GridTexts::row(GridText::RecursiveLevels).identifier, "scxGridRecursiveLevels");
    EXPECT_STREQ(GridTexts::row(GridText::ControlDialogFileFilter).identifier, "cxSFilterControlDialogFileFilter");
    EXPECT_EQ(gridText(GridText::NoDataInfoText), QStringLiteral("<Gösterilecek kayıt yok>"));
    EXPECT_EQ(gridText(GridText::DeletingFocusedConfirmationText), QStringLiteral("Kayıt silinsin mi ?"));
    EXPECT_EQ(gridText(GridText::ConverterIntermediaryMissing),
              QStringLiteral("Bulunamayan aracı bileşen!\r\nLütfen bir %s bileşeni forma ekleyin."));
    EXPECT_EQ(gridText(GridText::DialogRows), QStringLiteral("Satırları goster"));
    EXPECT_EQ(gridText(GridText::ControlDialogFileFilter), QStringLiteral("Filtreler (*.flt)|*.flt"));
    // Both AND/OR pairs read VE and VEYA.
    EXPECT_EQ(gridText(GridText::BoolOperatorAnd), gridText(GridText::DialogOperationAnd));
    EXPECT_EQ(gridText(GridText::BoolOperatorOr), QStringLiteral("VEYA"));
    EXPECT_EQ(gridText(GridText::DialogOperationOr), QStringLiteral("VEYA"));
    // Every row, by index, must read back as its own table text.
    for (int i = 0; i < GridTexts::RowCount; ++i)
        EXPECT_EQ(gridText(GridText(i)), QString::fromUtf16(GridTexts::row(GridText(i)).turkishText)) << i;
    // The empty-grid text must not be among the dropped rows, or the empty test below would show
    // something else.
    EXPECT_FALSE(GridTexts::dropped().contains(GridText::NoDataInfoText));
}

// A KOD filter that matches nothing leaves no rows; the empty text comes from the table until
// setEmptyText replaces it.
TEST_F(GridTest, EmptyGridShowsTheNoDataTextOrItsOwn)
{
    grid->setFilter(FilterNode::condition(QStringLiteral("KOD"), FilterOperator::Equal, {QStringLiteral("YOK")}));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->emptyText(), QStringLiteral("<Gösterilecek kayıt yok>"));
    grid->setEmptyText(QStringLiteral("Arama Sonuçları"));
    EXPECT_EQ(grid->emptyText(), QStringLiteral("Arama Sonuçları"));
    // The sum of no rows is empty; the count says 0.
    EXPECT_EQ(grid->footerText(3), QString());
    EXPECT_EQ(grid->footerText(0), QStringLiteral("0"));
    // Painting the empty grid must yield a picture.
    EXPECT_FALSE(grid->view()->grab().isNull());
}

// With the BOSCH brand filter only FRN-100 and FRN-300 stay: 1250.5 + 2100 = 3350.5, shown as
// "3350,50", and the count drops to 2.
TEST_F(GridTest, FooterSumsAndCountsTheListedRowsUnderItsPattern)
{
    EXPECT_EQ(grid->footerText(3), QStringLiteral("Toplam Tutar : 4197,65 TL"));
    EXPECT_EQ(grid->footerText(0), QStringLiteral("6"));
    // The summary pattern "#.00" has no group separator, unlike the cell's "#,##0.00", hence
    // 4197,65 but 1.250,50.
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("1.250,50"));
    grid->setColumnFilter(
        2, FilterNode::condition(QStringLiteral("MARKA"), FilterOperator::Equal, {QStringLiteral("BOSCH")}));
    EXPECT_EQ(grid->footerText(3), QStringLiteral("Toplam Tutar : 3350,50 TL"));
    EXPECT_EQ(grid->footerText(0), QStringLiteral("2"));
}

TEST_F(GridTest, ValueFilterFromTheDropDownSelectsItsRowsAndLeavesTheDataSetAlone)
{
    // Opens the value list of column 2, MARKA.
    QAbstractItemView* list = grid->openFilterDropDown(2);
    ASSERT_NE(list, nullptr);
    QStringList entries;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        entries << list->model()->index(r, 0).data().toString();
    // Fixed entries, then the distinct values in Turkish order (Ç after B, blanks left out).
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Hepsi"), QStringLiteral("Özel..."), QStringLiteral("(Boş olanlar)"),
                                    QStringLiteral("(Boş olmayanlar)"), QStringLiteral("BOSCH"),
                                    QStringLiteral("ÇELİK"), QStringLiteral("MANN")}));
    // Entry 4 is BOSCH, the first value after the four fixed entries.
    const QModelIndex bosch = list->model()->index(4, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(bosch).center());
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("FRN-100"), QStringLiteral("FRN-300")}));
    EXPECT_EQ(grid->filterText(), QStringLiteral("Marka eşit 'BOSCH'"));
    EXPECT_TRUE(grid->filterPanel()->isVisibleTo(grid.get()));
    // The dataset still holds all six records in their own order (record 1 is YAG-200), so the
    // filter lives in the grid only.
    EXPECT_EQ(parts->recordCount(), 6);
    EXPECT_EQ(parts->value(1, parts->fieldIndex(QStringLiteral("KOD"))).toString(), QStringLiteral("YAG-200"));

    // "Hepsi" takes the column's filter away.
    list = grid->openFilterDropDown(2);
    // Entry 0, "Hepsi", clears the column's filter and hides the filter panel.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_FALSE(grid->filterPanel()->isVisibleTo(grid.get()));
}

// Entry 2 lists blanks: the NULL brand of ISK-400 and the empty brand of İNC-500. Entry 3 lists
// the other four.
TEST_F(GridTest, BlankAndNonBlankEntriesTreatNullAndEmptyTextAsBlank)
{
    QAbstractItemView* list = grid->openFilterDropDown(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("ISK-400"), QStringLiteral("İNC-500")}));
    list = grid->openFilterDropDown(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(3, 0)).center());
    EXPECT_EQ(grid->rowCount(), 4);
}

// BeginsWith "yag" matches YAG-200 regardless of case, and the OR with Contains "-3" adds FRN-300;
// rows stay in dataset order.
TEST_F(GridTest, CustomFilterBeginsWithOrContains)
{
    auto dialog = grid->createCustomFilterDialog(0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Özel filtre"));
    dialog->setCondition(0, FilterOperator::BeginsWith, QStringLiteral("yag"));
    dialog->setOr(true);
    dialog->setCondition(1, FilterOperator::Contains, QStringLiteral("-3"));
    EXPECT_EQ(dialog->operatorBox(0)->currentText(), QStringLiteral("ile başlayan"));
    const auto filter = dialog->result();
    ASSERT_TRUE(filter);
    grid->setColumnFilter(0, *filter);
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("YAG-200"), QStringLiteral("FRN-300")}));
    EXPECT_EQ(grid->filterText(), QStringLiteral("Ürün Kodu ile başlayan 'yag' veya Ürün Kodu içeren '-3'"));

    // The dialog reopens on the column's filter; a number column refuses a value that is not a number.
    auto again = grid->createCustomFilterDialog(0);
    // A new dialog for the same column is filled from the column's filter, so its second value box
    // shows "-3".
    EXPECT_EQ(again->valueBox(1)->currentText(), QStringLiteral("-3"));
    auto numbers = grid->createCustomFilterDialog(3);
    // "on iki" is not a number, so result() returns nothing and fills the error with the table's
    // invalid-value text.
    numbers->setCondition(0, FilterOperator::Greater, QStringLiteral("on iki"));
    QString error;
    EXPECT_FALSE(numbers->result(&error));
    EXPECT_EQ(error, QStringLiteral("Geçersiz değer"));
    numbers->setCondition(0, FilterOperator::Greater, QStringLiteral("1000"));
    // Price above 1000 is ANDed with the code filter: YAG-200 (89.9) goes, FRN-300 (2100) stays.
    grid->setColumnFilter(3, *numbers->result());
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("FRN-300")})); // still ANDed with the code filter
}

TEST_F(GridTest, LikeUsesUnderscoreAndPercentWildcards)
{
    // Underscore stands for one character and percent for any run: FRN-_0% matches FRN-100 and
    // FRN-300, not the other codes.
    grid->setFilter(FilterNode::condition(QStringLiteral("KOD"), FilterOperator::Like, {QStringLiteral("FRN-_0%")}));
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("FRN-100"), QStringLiteral("FRN-300")}));
    // The lower-case pattern still drops "Fren balatası ön" and "Fren diski", leaving four rows.
    grid->setFilter(FilterNode::condition(QStringLiteral("ADI"), FilterOperator::NotLike, {QStringLiteral("%fren%")}));
    EXPECT_EQ(grid->rowCount(), 4);
}

// Node paths address the builder's tree: {} is the root, {0} its first condition, {1} the group,
// {1, 0} and {1, 1} the group's conditions.
TEST_F(GridTest, BuilderFilterWithANestedGroup)
{
    auto builder = grid->createFilterBuilder();
    EXPECT_EQ(builder->windowTitle(), QStringLiteral("Filtre hazırlayıcı"));
    // FIYAT > 100 VE (MARKA = MANN VEYA ONAY = 0 ... ) expressed through the builder's own operations
    builder->addCondition({});
    *builder->node({0}) =
        FilterNode::condition(QStringLiteral("FIYAT"), FilterOperator::Greater, {QStringLiteral("100")});
    builder->addGroup({});
    builder->node({1})->boolOp = FilterBool::Or;
    builder->addCondition({1});
    builder->addCondition({1});
    *builder->node({1, 0}) =
        FilterNode::condition(QStringLiteral("MARKA"), FilterOperator::Equal, {QStringLiteral("ÇELİK")});
    *builder->node({1, 1}) =
        FilterNode::condition(QStringLiteral("ADI"), FilterOperator::EndsWith, {QStringLiteral("DİSKİ")});
    // Price above 100 keeps FRN-100, FRN-300 and CAM-600; ÇELİK adds CAM-600 and "Fren diski" ends
    // with DİSKİ under Turkish case folding, so FRN-300 and CAM-600 remain.
    builder->applyButton()->click();
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("FRN-300"), QStringLiteral("CAM-600")}));
    EXPECT_EQ(grid->filterText(),
              QStringLiteral("Fiyat büyük 100 ve (Marka eşit 'ÇELİK' veya Ürün Adı ile biten 'DİSKİ')"));

    // VE DEĞİL negates its group.
    builder->node({1})->boolOp = FilterBool::NotOr;
    builder->applyButton()->click();
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("FRN-100")}));
}

TEST_F(GridTest, SavedFilterFileReopensToTheSameFilter)
{
    // KOD begins with FRN AND NOT (price between 100 and 1500 OR brand NULL): FRN-100 at 1250.5
    // falls in the range and drops out; FRN-300 at 2100 with brand BOSCH stays.
    const FilterNode saved = FilterNode::group(
        FilterBool::And,
        {FilterNode::condition(QStringLiteral("KOD"), FilterOperator::BeginsWith, {QStringLiteral("FRN")}),
         FilterNode::group(FilterBool::NotOr,
                           {FilterNode::condition(QStringLiteral("FIYAT"), FilterOperator::Between, {100.0, 1500.0}),
                            FilterNode::condition(QStringLiteral("MARKA"), FilterOperator::IsNull)})});
    grid->setFilter(saved);
    const QStringList rows = listedCodes();
    auto builder = grid->createFilterBuilder();
    const QString path = dir.filePath(QStringLiteral("isimsiz.flt"));
    // The queued path answers the save dialog; shown[0] then records its caption, filter text and
    // suggested name.
    dialogs.fileAnswers.push_back(path);
    builder->saveAction()->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Geçerli filtreyi kaydet"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Filtreler (*.flt)|*.flt"));
    EXPECT_EQ(dialogs.shown[0].suggested, QStringLiteral("isimsiz.flt"));

    grid->clearFilter();
    auto reopened = grid->createFilterBuilder();
    // The same file answers the open dialog of a fresh builder after the grid's filter is cleared.
    dialogs.fileAnswers.push_back(path);
    reopened->openAction()->trigger();
    EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral("Filtre aç"));
    // The file read back compares equal to the filter written, groups and negation included.
    EXPECT_TRUE(reopened->filter() == saved);
    reopened->okButton()->click();
    EXPECT_EQ(listedCodes(), rows);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("FRN-300")}));

    // A file that is not a filter is refused with the grid's message.
    QFile junk(dir.filePath(QStringLiteral("bozuk.flt")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a filter");
    junk.close();
    dialogs.fileAnswers.push_back(junk.fileName());
    reopened->openAction()->trigger();
    EXPECT_EQ(dialogs.errors(), (QStringList{QStringLiteral("Kaynaktan filtrelenemiyor")}));
    EXPECT_TRUE(reopened->filter() == saved);
}

// Clicking the mark of row 0 writes ONAY and posts FRN-100; the hook stores 1250.5 x 2 = 2501 in
// TUTAR.
TEST_F(GridTest, CheckBoxClickPostsTheRowThroughTheBeforePostHook)
{
    QTableView* view = grid->view();
    const QModelIndex cell = grid->model()->index(0, 4);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    EXPECT_EQ(stored(1, QStringLiteral("ONAY")).toBool(), true);
    EXPECT_DOUBLE_EQ(stored(1, QStringLiteral("TUTAR")).toDouble(), 2501.0); // FIYAT x MIKTAR by the hook
    EXPECT_EQ(beforePostRuns, 1);
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A second click clears the mark and posts again.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    EXPECT_EQ(stored(1, QStringLiteral("ONAY")).toBool(), false);
    // Read-only columns take nothing.
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 0), QStringLiteral("X"), Qt::EditRole));
}

// Row 1 is YAG-200; "2,5" parses as 2.5 under the Turkish locale and the hook stores 89.9 x 2.5 =
// 224.75.
TEST_F(GridTest, EditedQuantityIsPostedAndANonNumberIsRefused)
{
    GridModel* model = grid->model();
    EXPECT_TRUE(model->setData(model->index(1, 5), QStringLiteral("2,5"), Qt::EditRole));
    EXPECT_DOUBLE_EQ(stored(2, QStringLiteral("MIKTAR")).toDouble(), 2.5);
    EXPECT_NEAR(stored(2, QStringLiteral("TUTAR")).toDouble(), 224.75, 1e-9);
    // "iki" is refused with an error dialog and the stored quantity stays 2.5.
    EXPECT_FALSE(model->setData(model->index(1, 5), QStringLiteral("iki"), Qt::EditRole));
    EXPECT_EQ(dialogs.errors(), (QStringList{QStringLiteral("Geçersiz değer")}));
    EXPECT_DOUBLE_EQ(stored(2, QStringLiteral("MIKTAR")).toDouble(), 2.5);
}

TEST_F(GridTest, IncrementalSearchFoldsDottedAndDotlessI)
{
    // Search on column 0, matching typed text against the start of each code.
    grid->setIncrementalSearch(true, 0);
    grid->view()->setFocus();
    // Under the Turkish locale "i" folds to İ, so İNC-500, dataset record 4 counting from 0,
    // becomes current.
    typeText(QStringLiteral("i")); // i is the dotted capital İ
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), QStringLiteral("İNC-500"));
    EXPECT_EQ(parts->recNo(), 4);
    grid->resetIncrementalSearch();
    typeText(QStringLiteral("ı")); // dotless ı is I
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), QStringLiteral("ISK-400"));
    // "s" extends the search to "IS", still ISK-400; "x" would make "ISX", which matches nothing,
    // so it is dropped and the row stays.
    typeText(QStringLiteral("sx")); // "X" matches nothing and is not taken
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), QStringLiteral("ISK-400"));
    grid->resetIncrementalSearch();
    typeText(QStringLiteral("İ"));
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), QStringLiteral("İNC-500"));
}

TEST_F(GridTest, CurrentRowFollowsTheDataSetBothWaysAndSortingKeepsItsOrder)
{
    // The grid sorts its own rows by price: FRN-300 (2100) comes first while the dataset keeps
    // FRN-100 as record 0.
    grid->sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(listedCodes().first(), QStringLiteral("FRN-300"));
    EXPECT_EQ(parts->value(0, parts->fieldIndex(QStringLiteral("KOD"))).toString(), QStringLiteral("FRN-100"));
    parts->moveTo(5);      // CAM-600
    grid->followDataSet(); // what the grid's zero timer does once the dataset stops moving
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), QStringLiteral("CAM-600"));
    // Picking a view row moves the dataset to the same record.
    grid->view()->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_EQ(parts->fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("FRN-300"));
    // Reopening keeps the order the dealer chose.
    parts->close();
    parts->open();
    EXPECT_EQ(listedCodes().first(), QStringLiteral("FRN-300"));
    grid->sortByColumn(0, Qt::AscendingOrder); // Turkish order: C < Ç... F < I < İ < Y
    EXPECT_EQ(listedCodes(),
              (QStringList{QStringLiteral("CAM-600"), QStringLiteral("FRN-100"), QStringLiteral("FRN-300"),
                           QStringLiteral("ISK-400"), QStringLiteral("İNC-500"), QStringLiteral("YAG-200")}));
}

TEST_F(GridTest, EnterMovesToTheNextVisibleCellAndIsSignalled)
{
    // With Enter moving to the next cell, hidden columns are skipped and the last column wraps to
    // column 0 of the next row.
    grid->setEnterMovesToNextCell(true);
    grid->setColumnVisible(1, false);
    int entered = 0;
    QObject::connect(grid.get(), &DataGrid::enterPressed, [&] { ++entered; });
    grid->view()->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_EQ(grid->view()->currentIndex().column(), 2); // the hidden name column is skipped
    grid->view()->setCurrentIndex(grid->model()->index(0, 5));
    QTest::keyClick(grid->view(), Qt::Key_Enter);
    EXPECT_EQ(grid->view()->currentIndex(), grid->model()->index(1, 0));
    EXPECT_EQ(entered, 2);
    // The wrap to the next row moved the dataset to record 1.
    EXPECT_EQ(parts->recNo(), 1);
}

TEST_F(GridTest, ChooserListsOnlyOfferedColumns)
{
    // A hidden column kept out of the chooser cannot be shown from it; the hidden name column is
    // still offered.
    GridColumn& hidden = grid->addColumn(QStringLiteral("NOTLAR"), QStringLiteral("Gizli"));
    hidden.visible = false;
    hidden.offeredInChooser = false;
    grid->columnsChanged();
    grid->setColumnVisible(1, false);
    ColumnChooser* chooser = grid->showColumnChooser();
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Özelleştirme"));
    QStringList names;
    for (int i = 0; i < chooser->list()->count(); ++i)
        names << chooser->list()->item(i)->text();
    EXPECT_FALSE(names.contains(QStringLiteral("Gizli")));
    EXPECT_TRUE(names.contains(QStringLiteral("Ürün Adı")));
    EXPECT_FALSE(grid->isColumnVisible(grid->columnIndex(QStringLiteral("NOTLAR"))));
    QListWidgetItem* name = chooser->list()->item(int(names.indexOf(QStringLiteral("Ürün Adı"))));
    // Checking the name's entry shows its column again.
    name->setCheckState(Qt::Checked);
    EXPECT_TRUE(grid->isColumnVisible(1));
}

TEST_F(GridTest, DeleteAsksTheGridsConfirmation)
{
    // The first queued answer declines the deletion and the second accepts it, so only the second
    // Delete signals, with data row 2.
    grid->setDeletingAllowed(true);
    QList<int> deleted;
    QObject::connect(grid.get(), &DataGrid::deleteConfirmed, [&](int row) { deleted << row; });
    grid->setCurrentDataRow(2);
    dialogs.questionAnswers = {false, true};
    QTest::keyClick(grid->view(), Qt::Key_Delete);
    EXPECT_TRUE(deleted.isEmpty());
    QTest::keyClick(grid->view(), Qt::Key_Delete);
    EXPECT_EQ(deleted, QList<int>{2});
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Kayıt silinsin mi ?"));
}

// 300 rows of a 264-character name in one transaction; in a 150-pixel column such a row needs
// several lines.
TEST_F(GridTest, GrowingRowsAreMeasuredOnlyOnScreen)
{
    QStringList inserts;
    const QString longText = QStringLiteral("çok uzun bir açıklama ").repeated(12);
    for (int i = 0; i < 300; ++i)
        inserts << QStringLiteral("INSERT INTO PARCA VALUES (%1, 'K%1', '%2', 'X', 1, 1, 0, 0, NULL);")
                       .arg(100 + i)
                       .arg(longText);
    db->script(QStringLiteral("BEGIN;") + inserts.join(u'\n') + QStringLiteral("COMMIT;"));
    parts->close();
    parts->open();
    grid->setColumnsFillWidth(false);
    grid->column(1).width = 150;
    grid->columnsChanged();
    grid->setRowsGrowWithText(true);
    // Row heights are measured only for rows on screen: row 0 fits one line, a long row among the
    // first twenty grows past three times the default, and the last row keeps the default.
    grid->updateVisibleRowHeights();
    QHeaderView* rows = grid->view()->verticalHeader();
    const int base = rows->defaultSectionSize();
    EXPECT_EQ(rows->sectionSize(0), base); // "Fren balatası ön" fits
    int grown = -1;
    for (int r = 0; r < 20 && grown < 0; ++r)
        if (grid->cellText(r, 1) == longText)
            grown = r;
    ASSERT_GE(grown, 0);
    EXPECT_GT(rows->sectionSize(grown), base * 3);
    EXPECT_EQ(rows->sectionSize(grid->rowCount() - 1), base); // never on screen, never measured
}

// At 900 pixels the shown columns fill the viewport exactly and no scroll bar is used; at 200 the
// captions and filter buttons need more, so the columns run past the view and it scrolls.
TEST_F(GridTest, FilledColumnsScrollOnlyWhenTheCaptionsDoNotFit)
{
    grid->setFilterButtonsVisible(true);
    grid->setColumnsFillWidth(true);
    QTableView* view = grid->view();
    QHeaderView* header = view->horizontalHeader();
    auto shownWidth = [&] {
        int total = 0;
        for (int i = 0; i < grid->columnCount(); ++i)
            if (grid->isColumnVisible(i))
                total += header->sectionSize(i);
        return total;
    };
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(shownWidth(), view->viewport()->width());

    grid->resize(200, 400); // less than the captions need: the columns reach past the view, which scrolls
    EXPECT_GT(shownWidth(), view->viewport()->width());
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());

    grid->resize(900, 400);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(shownWidth(), view->viewport()->width());
}

TEST_F(GridTest, DetailLevelFollowsItsMasterRow)
{
    // Lines joined to parts by FISID: part 1 has two lines, 10 and 20, part 2 has one, Filtre.
    const Lines lines = partLines(QStringLiteral(R"(
        CREATE TABLE SATIR (ID INTEGER PRIMARY KEY, FISID INT, STOKADI VARCHAR(40), TUTAR REAL);
        INSERT INTO SATIR VALUES (1, 1, 'Balata', 10), (2, 1, 'Disk', 20), (3, 2, 'Filtre', 5);
    )"),
                                  QStringLiteral("SELECT * FROM SATIR WHERE FISID=:ID"));
    DataGrid* detail = grid->addDetailLevel(lines.source.get());
    detail->addColumn(QStringLiteral("STOKADI"), QStringLiteral("Ürün Adı :"));
    GridColumn& amount =
        detail->addColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar :"), GridColumn::Kind::Number);
    amount.summary = GridColumn::Summary::Sum;
    amount.summaryPattern = QStringLiteral("#,##0.00 TL");
    detail->columnsChanged();
    detail->setFooterVisible(true);
    // A detail grid takes no level of its own and throws.
    EXPECT_THROW(detail->addDetailLevel(lines.source.get()), std::logic_error); // one level only

    // Expanding view row 0 moves the dataset to part 1 and puts a detail row under it: seven model
    // rows, with view row 1 holding no data row.
    grid->setExpanded(0, true);
    EXPECT_EQ(parts->recNo(), 0);
    EXPECT_TRUE(detail->isVisibleTo(grid.get()));
    EXPECT_EQ(detail->rowCount(), 2);
    // 10 + 20 = 30, shown under "#,##0.00 TL" as "30,00 TL".
    EXPECT_EQ(detail->footerText(1), QStringLiteral("30,00 TL"));
    EXPECT_EQ(grid->model()->rowCount(), 7); // six orders and the detail row
    EXPECT_EQ(grid->dataRowAt(1), -1);

    // With part 1 open, part 2 sits at view row 2; expanding it makes data row 1 the expanded one
    // and shows its single line.
    grid->setExpanded(2, true); // the second part (view row 2 while the first is open)
    EXPECT_EQ(grid->expandedRow(), 1);
    EXPECT_EQ(parts->recNo(), 1);
    EXPECT_EQ(detail->rowCount(), 1);
    EXPECT_EQ(detail->cellText(0, 0), QStringLiteral("Filtre"));

    // The detail grid filters on its own.
    detail->setFilter(
        FilterNode::condition(QStringLiteral("STOKADI"), FilterOperator::Contains, {QStringLiteral("x")}));
    EXPECT_EQ(detail->rowCount(), 0);
    EXPECT_EQ(grid->rowCount(), 6);

    // After part 2's expansion, view row 1 is part 2 itself; collapsing it leaves six model rows
    // and hides the detail.
    grid->setExpanded(1, false);
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_FALSE(detail->isVisibleTo(grid.get()));
    // A reopen of the master closes the level and keeps the detail grid alive.
    grid->setExpanded(0, true);
    // Reopening the master closes any open level but keeps the same detail grid object.
    parts->close();
    parts->open();
    EXPECT_EQ(grid->expandedRow(), -1);
    EXPECT_EQ(grid->detailGrid(), detail);
}

} // namespace
