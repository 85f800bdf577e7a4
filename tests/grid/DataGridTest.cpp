#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "erp/SqliteDb.h"
#include "grid/DataGrid.h"
#include "grid/GridFilterDialogs.h"
#include "toolkit/GridTexts.h"

#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A small ERP file per test: parts with brand, price, a BIT mark and an amount kept by the before-post hook.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GridTexts::install();
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        db = std::make_unique<SqliteDb>(dir.filePath(u"erp.db"_s), SqliteDb::Mode::Create);
        db->script(uR"(
            CREATE TABLE PARCA (ID INTEGER PRIMARY KEY, KOD VARCHAR(20), ADI VARCHAR(60), MARKA VARCHAR(20),
                                FIYAT REAL, MIKTAR REAL, TUTAR REAL, ONAY BIT, NOTLAR TEXT);
            INSERT INTO PARCA VALUES (1, 'FRN-100', 'Fren balatası ön', 'BOSCH', 1250.5, 2, 0, 0, NULL);
            INSERT INTO PARCA VALUES (2, 'YAG-200', 'Yağ filtresi', 'MANN', 89.9, 1, 0, 1, NULL);
            INSERT INTO PARCA VALUES (3, 'FRN-300', 'Fren diski', 'BOSCH', 2100, 1, 0, 0, NULL);
            INSERT INTO PARCA VALUES (4, 'ISK-400', 'Işık ampulü', NULL, 45, 4, 0, 0, NULL);
            INSERT INTO PARCA VALUES (5, 'İNC-500', 'İnce conta', '', 12.25, 10, 0, 1, NULL);
            INSERT INTO PARCA VALUES (6, 'CAM-600', 'Çamurluk', 'ÇELİK', 700, 1, 0, 0, NULL);
        )"_s);
        connection = std::make_unique<Connection>(u"VelmData"_s);
        connection->configure({u"sqlite:"_s + dir.filePath(u"erp.db"_s), QString(), QString(), QString(), QString()});
        connection->open();
        parts = std::make_unique<DataSet>(u"Parca"_s, connection.get());
        parts->setSql(u"SELECT * FROM PARCA ORDER BY ID"_s);
        parts->beforePost = [this](DataSet& ds) {
            ++beforePostRuns;
            ds.fieldByName(u"TUTAR"_s).setValue(ds.fieldByName(u"FIYAT"_s).asFloat() * ds.fieldByName(u"MIKTAR"_s).asFloat());
        };
        parts->open();
        source = std::make_unique<DataSource>(u"ParcaDs"_s, parts.get());

        grid = std::make_unique<DataGrid>();
        grid->resize(900, 400);
        grid->addColumn(u"KOD"_s, u"Ürün Kodu"_s);
        grid->addColumn(u"ADI"_s, u"Ürün Adı"_s);
        grid->addColumn(u"MARKA"_s, u"Marka"_s);
        GridColumn& price = grid->addColumn(u"FIYAT"_s, u"Fiyat"_s, GridColumn::Kind::Number);
        price.displayPattern = u"#,##0.00"_s;
        price.summary = GridColumn::Summary::Sum;
        price.summaryPattern = u"Toplam Tutar : #.00 TL"_s;
        GridColumn& mark = grid->addColumn(u"ONAY"_s, u"Onay?"_s, GridColumn::Kind::CheckBox);
        mark.editable = true;
        GridColumn& qty = grid->addColumn(u"MIKTAR"_s, u"Miktar"_s, GridColumn::Kind::Number);
        qty.editable = true;
        grid->column(0).summary = GridColumn::Summary::Count;
        grid->columnsChanged();
        grid->setFooterVisible(true);
        grid->setDataSource(source.get());
        grid->show();
        QApplication::processEvents();
    }

    QStringList listedCodes() const
    {
        QStringList codes;
        for (int r = 0; r < grid->rowCount(); ++r)
            codes << grid->cellText(r, 0);
        return codes;
    }

    QVariant stored(int id, const QString& column) const
    {
        return db->query(u"SELECT "_s + column + u" FROM PARCA WHERE ID=?"_s, {id}).at(0, 0);
    }

    void typeText(const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(grid->view(), &press);
        }
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<SqliteDb> db;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<DataSet> parts;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<DataGrid> grid;
    int beforePostRuns = 0;
};

TEST(GridTexts, TableInstallsTheTurkishTextsInOrder)
{
    GridTexts::install();
    EXPECT_STREQ(GridTexts::row(GridText::RecursiveLevels).identifier, "scxGridRecursiveLevels");
    EXPECT_STREQ(GridTexts::row(GridText::ControlDialogFileFilter).identifier, "cxSFilterControlDialogFileFilter");
    EXPECT_EQ(gridText(GridText::NoDataInfoText), u"<Gösterilecek kayıt yok>"_s);
    EXPECT_EQ(gridText(GridText::DeletingFocusedConfirmationText), u"Kayıt silinsin mi ?"_s);
    EXPECT_EQ(gridText(GridText::ConverterIntermediaryMissing),
              u"Bulunamayan aracı bileşen!\r\nLütfen bir %s bileşeni forma ekleyin."_s);
    EXPECT_EQ(gridText(GridText::DialogRows), u"Satırları goster"_s);
    EXPECT_EQ(gridText(GridText::ControlDialogFileFilter), u"Filtreler (*.flt)|*.flt"_s);
    // Both AND/OR pairs read VE and VEYA.
    EXPECT_EQ(gridText(GridText::BoolOperatorAnd), gridText(GridText::DialogOperationAnd));
    EXPECT_EQ(gridText(GridText::BoolOperatorOr), u"VEYA"_s);
    EXPECT_EQ(gridText(GridText::DialogOperationOr), u"VEYA"_s);
    for (int i = 0; i < GridTexts::RowCount; ++i)
        EXPECT_EQ(gridText(GridText(i)), QString::fromUtf16(GridTexts::row(GridText(i)).turkishText)) << i;
    EXPECT_FALSE(GridTexts::dropped().contains(GridText::NoDataInfoText));
}

TEST_F(GridTest, EmptyGridShowsTheNoDataTextOrItsOwn)
{
    grid->setFilter(FilterNode::condition(u"KOD"_s, FilterOperator::Equal, {u"YOK"_s}));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->emptyText(), u"<Gösterilecek kayıt yok>"_s);
    grid->setEmptyText(u"Arama Sonuçları"_s);
    EXPECT_EQ(grid->emptyText(), u"Arama Sonuçları"_s);
    // The sum of no rows is empty; the count says 0.
    EXPECT_EQ(grid->footerText(3), QString());
    EXPECT_EQ(grid->footerText(0), u"0"_s);
    EXPECT_FALSE(grid->view()->grab().isNull());
}

TEST_F(GridTest, FooterSumsAndCountsTheListedRowsUnderItsPattern)
{
    EXPECT_EQ(grid->footerText(3), u"Toplam Tutar : 4197,65 TL"_s);
    EXPECT_EQ(grid->footerText(0), u"6"_s);
    EXPECT_EQ(grid->cellText(0, 3), u"1.250,50"_s);
    grid->setColumnFilter(2, FilterNode::condition(u"MARKA"_s, FilterOperator::Equal, {u"BOSCH"_s}));
    EXPECT_EQ(grid->footerText(3), u"Toplam Tutar : 3350,50 TL"_s);
    EXPECT_EQ(grid->footerText(0), u"2"_s);
}

TEST_F(GridTest, ValueFilterFromTheDropDownSelectsItsRowsAndLeavesTheDataSetAlone)
{
    QAbstractItemView* list = grid->openFilterDropDown(2);
    ASSERT_NE(list, nullptr);
    QStringList entries;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        entries << list->model()->index(r, 0).data().toString();
    // Fixed entries, then the distinct values in Turkish order (Ç after B, blanks left out).
    EXPECT_EQ(entries, (QStringList{u"Hepsi"_s, u"Özel..."_s, u"(Boş olanlar)"_s, u"(Boş olmayanlar)"_s,
                                    u"BOSCH"_s, u"ÇELİK"_s, u"MANN"_s}));
    const QModelIndex bosch = list->model()->index(4, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(bosch).center());
    EXPECT_EQ(listedCodes(), (QStringList{u"FRN-100"_s, u"FRN-300"_s}));
    EXPECT_EQ(grid->filterText(), u"Marka eşit 'BOSCH'"_s);
    EXPECT_TRUE(grid->filterPanel()->isVisibleTo(grid.get()));
    EXPECT_EQ(parts->recordCount(), 6);
    EXPECT_EQ(parts->value(1, parts->fieldIndex(u"KOD"_s)).toString(), u"YAG-200"_s);

    // "Hepsi" takes the column's filter away.
    list = grid->openFilterDropDown(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_FALSE(grid->filterPanel()->isVisibleTo(grid.get()));
}

TEST_F(GridTest, BlankAndNonBlankEntriesTreatNullAndEmptyTextAsBlank)
{
    QAbstractItemView* list = grid->openFilterDropDown(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_EQ(listedCodes(), (QStringList{u"ISK-400"_s, u"İNC-500"_s}));
    list = grid->openFilterDropDown(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(3, 0)).center());
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST_F(GridTest, CustomFilterBeginsWithOrContains)
{
    auto dialog = grid->createCustomFilterDialog(0);
    EXPECT_EQ(dialog->windowTitle(), u"Özel filtre"_s);
    dialog->setCondition(0, FilterOperator::BeginsWith, u"yag"_s);
    dialog->setOr(true);
    dialog->setCondition(1, FilterOperator::Contains, u"-3"_s);
    EXPECT_EQ(dialog->operatorBox(0)->currentText(), u"ile başlayan"_s);
    const auto filter = dialog->result();
    ASSERT_TRUE(filter);
    grid->setColumnFilter(0, *filter);
    EXPECT_EQ(listedCodes(), (QStringList{u"YAG-200"_s, u"FRN-300"_s}));
    EXPECT_EQ(grid->filterText(), u"Ürün Kodu ile başlayan 'yag' veya Ürün Kodu içeren '-3'"_s);

    // The dialog reopens on the column's filter; a number column refuses a value that is not a number.
    auto again = grid->createCustomFilterDialog(0);
    EXPECT_EQ(again->valueBox(1)->currentText(), u"-3"_s);
    auto numbers = grid->createCustomFilterDialog(3);
    numbers->setCondition(0, FilterOperator::Greater, u"on iki"_s);
    QString error;
    EXPECT_FALSE(numbers->result(&error));
    EXPECT_EQ(error, u"Geçersiz değer"_s);
    numbers->setCondition(0, FilterOperator::Greater, u"1000"_s);
    grid->setColumnFilter(3, *numbers->result());
    EXPECT_EQ(listedCodes(), (QStringList{u"FRN-300"_s})); // still ANDed with the code filter
}

TEST_F(GridTest, LikeUsesUnderscoreAndPercentWildcards)
{
    grid->setFilter(FilterNode::condition(u"KOD"_s, FilterOperator::Like, {u"FRN-_0%"_s}));
    EXPECT_EQ(listedCodes(), (QStringList{u"FRN-100"_s, u"FRN-300"_s}));
    grid->setFilter(FilterNode::condition(u"ADI"_s, FilterOperator::NotLike, {u"%fren%"_s}));
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST_F(GridTest, BuilderFilterWithANestedGroup)
{
    auto builder = grid->createFilterBuilder();
    EXPECT_EQ(builder->windowTitle(), u"Filtre hazırlayıcı"_s);
    // FIYAT > 100 VE (MARKA = MANN VEYA ONAY = 0 ... ) expressed through the builder's own operations
    builder->addCondition({});
    *builder->node({0}) = FilterNode::condition(u"FIYAT"_s, FilterOperator::Greater, {u"100"_s});
    builder->addGroup({});
    builder->node({1})->boolOp = FilterBool::Or;
    builder->addCondition({1});
    builder->addCondition({1});
    *builder->node({1, 0}) = FilterNode::condition(u"MARKA"_s, FilterOperator::Equal, {u"ÇELİK"_s});
    *builder->node({1, 1}) = FilterNode::condition(u"ADI"_s, FilterOperator::EndsWith, {u"DİSKİ"_s});
    builder->applyButton()->click();
    EXPECT_EQ(listedCodes(), (QStringList{u"FRN-300"_s, u"CAM-600"_s}));
    EXPECT_EQ(grid->filterText(), u"Fiyat büyük 100 ve (Marka eşit 'ÇELİK' veya Ürün Adı ile biten 'DİSKİ')"_s);

    // VE DEĞİL negates its group.
    builder->node({1})->boolOp = FilterBool::NotOr;
    builder->applyButton()->click();
    EXPECT_EQ(listedCodes(), (QStringList{u"FRN-100"_s}));
}

TEST_F(GridTest, SavedFilterFileReopensToTheSameFilter)
{
    const FilterNode saved = FilterNode::group(FilterBool::And,
        {FilterNode::condition(u"KOD"_s, FilterOperator::BeginsWith, {u"FRN"_s}),
         FilterNode::group(FilterBool::NotOr, {FilterNode::condition(u"FIYAT"_s, FilterOperator::Between, {100.0, 1500.0}),
                                               FilterNode::condition(u"MARKA"_s, FilterOperator::IsNull)})});
    grid->setFilter(saved);
    const QStringList rows = listedCodes();
    auto builder = grid->createFilterBuilder();
    const QString path = dir.filePath(u"isimsiz.flt"_s);
    dialogs.fileAnswers.push_back(path);
    builder->saveAction()->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, u"Geçerli filtreyi kaydet"_s);
    EXPECT_EQ(dialogs.shown[0].text, u"Filtreler (*.flt)|*.flt"_s);
    EXPECT_EQ(dialogs.shown[0].suggested, u"isimsiz.flt"_s);

    grid->clearFilter();
    auto reopened = grid->createFilterBuilder();
    dialogs.fileAnswers.push_back(path);
    reopened->openAction()->trigger();
    EXPECT_EQ(dialogs.shown[1].caption, u"Filtre aç"_s);
    EXPECT_TRUE(reopened->filter() == saved);
    reopened->okButton()->click();
    EXPECT_EQ(listedCodes(), rows);
    EXPECT_EQ(rows, (QStringList{u"FRN-300"_s}));

    // A file that is not a filter is refused with the grid's message.
    QFile junk(dir.filePath(u"bozuk.flt"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a filter");
    junk.close();
    dialogs.fileAnswers.push_back(junk.fileName());
    reopened->openAction()->trigger();
    EXPECT_EQ(dialogs.errors(), (QStringList{u"Kaynaktan filtrelenemiyor"_s}));
    EXPECT_TRUE(reopened->filter() == saved);
}

TEST_F(GridTest, CheckBoxClickPostsTheRowThroughTheBeforePostHook)
{
    QTableView* view = grid->view();
    const QModelIndex cell = grid->model()->index(0, 4);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    EXPECT_EQ(stored(1, u"ONAY"_s).toBool(), true);
    EXPECT_DOUBLE_EQ(stored(1, u"TUTAR"_s).toDouble(), 2501.0); // FIYAT x MIKTAR by the hook
    EXPECT_EQ(beforePostRuns, 1);
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    EXPECT_EQ(stored(1, u"ONAY"_s).toBool(), false);
    // Read-only columns take nothing.
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 0), u"X"_s, Qt::EditRole));
}

TEST_F(GridTest, EditedQuantityIsPostedAndANonNumberIsRefused)
{
    GridModel* model = grid->model();
    EXPECT_TRUE(model->setData(model->index(1, 5), u"2,5"_s, Qt::EditRole));
    EXPECT_DOUBLE_EQ(stored(2, u"MIKTAR"_s).toDouble(), 2.5);
    EXPECT_NEAR(stored(2, u"TUTAR"_s).toDouble(), 224.75, 1e-9);
    EXPECT_FALSE(model->setData(model->index(1, 5), u"iki"_s, Qt::EditRole));
    EXPECT_EQ(dialogs.errors(), (QStringList{u"Geçersiz değer"_s}));
    EXPECT_DOUBLE_EQ(stored(2, u"MIKTAR"_s).toDouble(), 2.5);
}

TEST_F(GridTest, IncrementalSearchFoldsDottedAndDotlessI)
{
    grid->setIncrementalSearch(true, 0);
    grid->view()->setFocus();
    typeText(u"i"_s); // i is the dotted capital İ
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), u"İNC-500"_s);
    EXPECT_EQ(parts->recNo(), 4);
    grid->resetIncrementalSearch();
    typeText(u"ı"_s); // dotless ı is I
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), u"ISK-400"_s);
    typeText(u"sx"_s); // "X" matches nothing and is not taken
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), u"ISK-400"_s);
    grid->resetIncrementalSearch();
    typeText(u"İ"_s);
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), u"İNC-500"_s);
}

TEST_F(GridTest, CurrentRowFollowsTheDataSetBothWaysAndSortingKeepsItsOrder)
{
    grid->sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(listedCodes().first(), u"FRN-300"_s);
    EXPECT_EQ(parts->value(0, parts->fieldIndex(u"KOD"_s)).toString(), u"FRN-100"_s);
    parts->moveTo(5); // CAM-600
    grid->followDataSet(); // what the grid's zero timer does once the dataset stops moving
    EXPECT_EQ(grid->cellText(grid->view()->currentIndex().row(), 0), u"CAM-600"_s);
    grid->view()->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_EQ(parts->fieldByName(u"KOD"_s).asString(), u"FRN-300"_s);
    // Reopening keeps the order the dealer chose.
    parts->close();
    parts->open();
    EXPECT_EQ(listedCodes().first(), u"FRN-300"_s);
    grid->sortByColumn(0, Qt::AscendingOrder); // Turkish order: C < Ç... F < I < İ < Y
    EXPECT_EQ(listedCodes(), (QStringList{u"CAM-600"_s, u"FRN-100"_s, u"FRN-300"_s, u"ISK-400"_s, u"İNC-500"_s, u"YAG-200"_s}));
}

TEST_F(GridTest, EnterMovesToTheNextVisibleCellAndIsSignalled)
{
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
    EXPECT_EQ(parts->recNo(), 1);
}

TEST_F(GridTest, ChooserListsOnlyOfferedColumns)
{
    GridColumn& hidden = grid->addColumn(u"NOTLAR"_s, u"Gizli"_s);
    hidden.visible = false;
    hidden.offeredInChooser = false;
    grid->columnsChanged();
    grid->setColumnVisible(1, false);
    ColumnChooser* chooser = grid->showColumnChooser();
    EXPECT_EQ(chooser->windowTitle(), u"Özelleştirme"_s);
    QStringList names;
    for (int i = 0; i < chooser->list()->count(); ++i)
        names << chooser->list()->item(i)->text();
    EXPECT_FALSE(names.contains(u"Gizli"_s));
    EXPECT_TRUE(names.contains(u"Ürün Adı"_s));
    EXPECT_FALSE(grid->isColumnVisible(grid->columnIndex(u"NOTLAR"_s)));
    QListWidgetItem* name = chooser->list()->item(int(names.indexOf(u"Ürün Adı"_s)));
    name->setCheckState(Qt::Checked);
    EXPECT_TRUE(grid->isColumnVisible(1));
}

TEST_F(GridTest, DeleteAsksTheGridsConfirmation)
{
    grid->setDeletingAllowed(true);
    QList<int> deleted;
    QObject::connect(grid.get(), &DataGrid::deleteConfirmed, [&](int row) { deleted << row; });
    grid->setCurrentDataRow(2);
    dialogs.questionAnswers = {false, true};
    QTest::keyClick(grid->view(), Qt::Key_Delete);
    EXPECT_TRUE(deleted.isEmpty());
    QTest::keyClick(grid->view(), Qt::Key_Delete);
    EXPECT_EQ(deleted, QList<int>{2});
    EXPECT_EQ(dialogs.shown[0].text, u"Kayıt silinsin mi ?"_s);
}

TEST_F(GridTest, GrowingRowsAreMeasuredOnlyOnScreen)
{
    QStringList inserts;
    const QString longText = u"çok uzun bir açıklama "_s.repeated(12);
    for (int i = 0; i < 300; ++i)
        inserts << u"INSERT INTO PARCA VALUES (%1, 'K%1', '%2', 'X', 1, 1, 0, 0, NULL);"_s.arg(100 + i).arg(longText);
    db->script(u"BEGIN;"_s + inserts.join(u'\n') + u"COMMIT;"_s);
    parts->close();
    parts->open();
    grid->setColumnsFillWidth(false);
    grid->column(1).width = 150;
    grid->columnsChanged();
    grid->setRowsGrowWithText(true);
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

TEST_F(GridTest, DetailLevelFollowsItsMasterRow)
{
    db->script(uR"(
        CREATE TABLE SATIR (ID INTEGER PRIMARY KEY, FISID INT, STOKADI VARCHAR(40), TUTAR REAL);
        INSERT INTO SATIR VALUES (1, 1, 'Balata', 10), (2, 1, 'Disk', 20), (3, 2, 'Filtre', 5);
    )"_s);
    DataSet lines(u"Satir"_s, connection.get());
    lines.setSql(u"SELECT * FROM SATIR WHERE FISID=:ID"_s);
    lines.setMaster(parts.get(), u"ID"_s, u"ID"_s);
    lines.setParam(u"ID"_s, 1);
    lines.open();
    DataSource linesDs(u"SatirDs"_s, &lines);
    DataGrid* detail = grid->addDetailLevel(&linesDs);
    detail->addColumn(u"STOKADI"_s, u"Ürün Adı :"_s);
    GridColumn& amount = detail->addColumn(u"TUTAR"_s, u"Tutar :"_s, GridColumn::Kind::Number);
    amount.summary = GridColumn::Summary::Sum;
    amount.summaryPattern = u"#,##0.00 TL"_s;
    detail->columnsChanged();
    detail->setFooterVisible(true);
    EXPECT_THROW(detail->addDetailLevel(&linesDs), std::logic_error); // one level only

    grid->setExpanded(0, true);
    EXPECT_EQ(parts->recNo(), 0);
    EXPECT_TRUE(detail->isVisibleTo(grid.get()));
    EXPECT_EQ(detail->rowCount(), 2);
    EXPECT_EQ(detail->footerText(1), u"30,00 TL"_s);
    EXPECT_EQ(grid->model()->rowCount(), 7); // six orders and the detail row
    EXPECT_EQ(grid->dataRowAt(1), -1);

    grid->setExpanded(2, true); // the second part (view row 2 while the first is open)
    EXPECT_EQ(grid->expandedRow(), 1);
    EXPECT_EQ(parts->recNo(), 1);
    EXPECT_EQ(detail->rowCount(), 1);
    EXPECT_EQ(detail->cellText(0, 0), u"Filtre"_s);

    // The detail grid filters on its own.
    detail->setFilter(FilterNode::condition(u"STOKADI"_s, FilterOperator::Contains, {u"x"_s}));
    EXPECT_EQ(detail->rowCount(), 0);
    EXPECT_EQ(grid->rowCount(), 6);

    grid->setExpanded(1, false);
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_FALSE(detail->isVisibleTo(grid.get()));
    // A reopen of the master closes the level and keeps the detail grid alive.
    grid->setExpanded(0, true);
    parts->close();
    parts->open();
    EXPECT_EQ(grid->expandedRow(), -1);
    EXPECT_EQ(grid->detailGrid(), detail);
}

} // namespace
