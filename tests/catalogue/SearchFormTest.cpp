/*
 * Google Test cases that drive the catalogue search window (TSearchForm) against the session's ERP
 * database. Each fixture logs a dealer in, swaps the product-window opener for a recorder, and
 * builds and shows a fresh form. Tests type into the boxes or click the form's buttons, then check
 * which data-module procedure ran, with which parameters, and which data set the grid shows.
 * ScriptedDialogs hands out canned answers to questions and input prompts and records every error
 * and message shown. SearchBasketTest adds a dealer with basket lines, and one free test checks
 * where the basket panel is first placed.
 */
#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "basket/BasketPanel.h"
#include "catalogue/AdvertPictures.h"
#include "catalogue/SearchQuery.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ScriptedDialogs.h"
#include "toolkit/Fonts.h"
#include "toolkit/PictureShow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QFontInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Reads the parameters stem1..stem<count> as strings. For example, stem "@SFIELD" with count 3
// reads @SFIELD1, @SFIELD2 and @SFIELD3. A parameter with no value reads as an empty string, so it
// compares equal to the padding from empties().
QStringList params(StoredProc& p, const QString& stem, int count)
{
    QStringList out;
    // Numbering starts at 1, matching the procedures' parameter names.
    for (int i = 1; i <= count; ++i)
        out << p.param(stem + QString::number(i)).toString();
    return out;
}

// QTest's key clicks know ASCII only: Turkish letters are sent as the key events a keyboard makes.
void typeInto(QWidget* box, const QString& text)
{
    // Each character goes out as a press and a release with key code 0 and the character as the
    // event text, so the box takes it from the text alone.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Builds n null strings, used to pad expected parameter lists where the unused slots are empty.
QStringList empties(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString();
    return out;
}

// Fixture shared by every form test. The form and the three recorded lists are rebuilt for each
// test.
class SearchFormTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        // Logs in before the form is built. Searches later send dealerId() as @carigrupid.
        login(0);
        // Drops openers and embedded windows left by an earlier test. TearDown clears the registry
        // again.
        WindowRegistry::clear();
        // Replaces the product window with a recorder. Each opening appends its source, advert id
        // and tile picture to three parallel lists, at the same index.
        WindowRegistry::setOpener(WindowRegistry::Window::Product, [this](const WindowRegistry::Opening& opening) {
            opened << opening.source;
            advertIds << opening.advertId;
            pictures << opening.tilePicture;
        });
        form = std::make_unique<TSearchForm>();
        form->resize(1400, 900);
        form->show();
    }
    void TearDown() override
    {
        // The form goes first, and B2BMain is reset last, because some tests point B2BMain at a
        // TB2BMain on their stack that no longer exists by now.
        form.reset();
        WindowRegistry::clear();
        B2BMain = nullptr;
    }
    // Looks a button up by object name. A wrong name gives null, and the click that follows would
    // crash.
    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(QString::fromUtf8(name)); }
    // Sets the text directly and runs the text search, without key events or Enter.
    void type(const QString& text)
    {
        form->searchBox()->setText(text);
        form->textSearch();
    }
    // Product code of the STOK row with this id, so a test can search for a known product.
    QString kod(int id) { return erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {id}).toString(); }

    // Scripted answers and the record of shown dialogs, used for the whole test.
    ScriptedDialogs dialogs;
    std::unique_ptr<TSearchForm> form;
    // Filled by the opener installed in SetUp, together with advertIds and pictures.
    QStringList opened;
    QList<int> advertIds;
    QList<QByteArray> pictures;
};

TEST_F(SearchFormTest, ShownWindowListsBrandsHidesBasketAndSetsColumns)
{
    // Brands are the distinct non-empty IZAH values of GRUP rows with TIP 100.
    const int brands =
        erp.scalar(QStringLiteral("SELECT COUNT(DISTINCT IZAH) FROM GRUP WHERE TIP=100 AND IZAH<>''")).toInt();
    ASSERT_GT(brands, 0);
    // One extra entry: the blank first item checked on the next line.
    EXPECT_EQ(form->brandList()->count(), brands + 1);
    EXPECT_EQ(form->brandList()->itemText(0), QString());
    // Before any brand is chosen, the model list holds only one entry.
    EXPECT_EQ(form->modelList()->count(), 1);
    EXPECT_FALSE(form->basketPanel()->isVisible());
    EXPECT_TRUE(form->basketPanel()->isFloating());
    DataGrid* g = form->grid();
    // Asserted, so the column indexes used below stay in range.
    ASSERT_EQ(g->columnCount(), 17);
    EXPECT_EQ(g->column(2).caption, QStringLiteral("Ürün Kodu"));
    EXPECT_EQ(g->column(13).caption, QStringLiteral("Net Fiyat (KDV Dahil)"));
    for (int hidden : {5, 8, 10, 13, 16})
        EXPECT_FALSE(g->isColumnVisible(hidden)) << hidden;
    EXPECT_FALSE(g->column(16).offeredInChooser);
    EXPECT_EQ(g->emptyText(), QStringLiteral("Arama Sonuçları"));
    // The double spaces are part of the captions.
    EXPECT_EQ(button("detailsButton")->text(), QStringLiteral("Ürün  Detayları"));
    EXPECT_EQ(button("clearButton")->text(), QStringLiteral("Ekranı  Temizle"));

    button("basketButton")->click();
    EXPECT_TRUE(form->basketPanel()->isVisible());
}

// The window is shown from inside its parents' own show when the main window appears, and that show walks a
// copy of each parent's children: work run from the window's show (a deferred delete, say) would free a widget
// the walk still holds.
TEST_F(SearchFormTest, ShowingTheWindowRunsNoOtherWork)
{
    // Hidden first, so that show() runs the show path again. The deleteLater is posted before the
    // show.
    form->hide();
    QPointer<QObject> pending = new QObject;
    pending->deleteLater();
    form->show();
    // Still alive, so the show did not process deferred deletes.
    EXPECT_FALSE(pending.isNull());
    EXPECT_GT(form->brandList()->count(), 1);
    // Flushing them now destroys the object, which proves it was deletable all along.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pending.isNull());
}

// The main window's work area is about 835 pixels wide at 1024×768 and 1180 at 1366×768.
TEST_F(SearchFormTest, TheWindowFitsTheWorkAreaAtEverySize)
{
    // 835 is the work-area width at 1024×768.
    EXPECT_LE(form->minimumSizeHint().width(), 835); // below its minimum its boxes would overlap
    const QFontInfo box(form->searchBox()->font());
    EXPECT_EQ(form->searchBox()->font().family(), QStringLiteral("Tahoma"));
    // QFontInfo gives the font actually matched, while font().family() above is only the family
    // requested.
    EXPECT_EQ(box.family(), Fonts::tahomaFamily()); // Tahoma, or the stand-in with the Turkish letters
    EXPECT_TRUE(box.bold());

    // Inside the work area, as the main window embeds it (a window of its own is kept within the test screen).
    QWidget workArea;
    // 1180 is the work-area width at 1366×768. Parenting keeps the form from being placed as a
    // window of its own.
    form->setParent(&workArea);
    form->setGeometry(0, 0, 1180, 620);
    workArea.show();
    form->show();
    // Lets layout and header sizing run before the columns are measured.
    QCoreApplication::processEvents();
    QTableView* view = form->grid()->view();
    QHeaderView* header = view->horizontalHeader();
    const QFontMetrics captions = header->fontMetrics();
    int used = 0;
    int lastVisible = -1;
    // Walks only the visible sections, adding up their widths and remembering the last one.
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        used += header->sectionSize(c);
        lastVisible = c;
        const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
        // The caption and its filter arrow both have room.
        EXPECT_GE(header->sectionSize(c), captions.horizontalAdvance(caption) + 14) << caption.toStdString();
    }
    // Together these say that every visible column fits the viewport, that "Sepete Ekle" is the
    // rightmost, and that no horizontal scrolling is possible.
    EXPECT_LE(used, view->viewport()->width());
    EXPECT_EQ(view->model()->headerData(lastVisible, Qt::Horizontal).toString(), QStringLiteral("Sepete Ekle"));
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // Detached before workArea, a stack object, is destroyed. Otherwise workArea's destructor
    // would delete the form that the unique_ptr also owns.
    form->setParent(nullptr);
}

TEST_F(SearchFormTest, OneWordRunsStoksearchAndBlanksRunTheWordSearch)
{
    type(QStringLiteral("FREN"));
    // A single word runs TESTARA with the whole text in @SFIELD.
    EXPECT_EQ(dm.TESTARA->param(QStringLiteral("@SFIELD")).toString(), QStringLiteral("FREN"));
    EXPECT_EQ(dm.TESTARA->param(QStringLiteral("@carigrupid")).toInt(), dealerId());
    EXPECT_TRUE(dm.TESTARA->isOpen());
    EXPECT_EQ(form->grid()->dataSource(), dm.TestAraDs);

    type(QStringLiteral("FREN  BALATA"));
    // Splitting "FREN  BALATA" at each blank gives FREN, an empty piece and BALATA. Seven empties
    // pad the list to the ten slots, @SFIELD1..@SFIELD10.
    EXPECT_EQ(params(*dm.cumleayir, QStringLiteral("@SFIELD"), 10),
              QStringList({QStringLiteral("FREN"), QString(), QStringLiteral("BALATA")}) + empties(7));
    EXPECT_EQ(dm.cumleayir->param(QStringLiteral("@carigrupid")).toInt(), dealerId());
    EXPECT_EQ(form->grid()->dataSource(), dm.CumleAyirDs);

    type(QStringLiteral("A B C D E F G H I J"));
    // Ten single-letter words fill every slot.
    EXPECT_EQ(params(*dm.cumleayir, QStringLiteral("@SFIELD"), 10).join(u','), QStringLiteral("A,B,C,D,E,F,G,H,I,J"));

    // Every search sets the fields' display formats, which the product window shows.
    for (DataSet* ds : {static_cast<DataSet*>(dm.TESTARA), static_cast<DataSet*>(dm.cumleayir)}) {
        // Both data sets are cast to DataSet so the initializer list has one element type.
        EXPECT_EQ(ds->displayFormat(QStringLiteral("DOVIZLITL")), QStringLiteral("#,##0.00 TL"));
        EXPECT_EQ(ds->displayFormat(QStringLiteral("ISKONTOLUSU")), QStringLiteral("#,##0.00 TL"));
        EXPECT_EQ(ds->displayFormat(QStringLiteral("FIYATI")), QStringLiteral("#,##0.00"));
        EXPECT_EQ(ds->fieldByName(QStringLiteral("ISKONTOLUSU")).displayFormat(), QStringLiteral("#,##0.00 TL"));
    }

    // Eleven pieces: refused before the procedure runs.
    dm.cumleayir->close();
    form->searchBox()->setText(QStringLiteral("A B C D E F G H I J K"));
    // Run through the button, so the refusal surfaces as an error dialog.
    button("textSearchButton")->click();
    EXPECT_FALSE(dm.cumleayir->isOpen());
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(QStringLiteral("en fazla 10 kelime")));
}

TEST_F(SearchFormTest, SearchPiecesKeepEmptyOnes)
{
    // Pieces are split at each blank and the empty ones are kept. So "FREN " gives FREN and an
    // empty piece, and an empty text gives a single empty piece.
    EXPECT_EQ(SearchQuery::pieces(QStringLiteral("FREN ")), QStringList({QStringLiteral("FREN"), QString()}));
    EXPECT_EQ(SearchQuery::pieces(QString()), QStringList{QString()});
    EXPECT_THROW(SearchQuery::wordParams(QStringLiteral("          ")), std::runtime_error); // 11 empty pieces
}

TEST_F(SearchFormTest, ACutResultIsSaidNextToTheRowCountAndANarrowerSearchClearsIt)
{
    // Below ResultCap there is no notice, and at ResultCap the notice appears.
    EXPECT_TRUE(SearchQuery::cutNotice(SearchQuery::ResultCap - 1).isEmpty());
    EXPECT_EQ(SearchQuery::cutNotice(SearchQuery::ResultCap),
              QStringLiteral("En iyi eşleşen ilk 1.000 ürün gösteriliyor; aradığınız ürün listede yoksa lütfen "
                             "aramanızı daraltınız."));

    // The 2,200 inserts below run in one transaction.
    erp.db().script(QStringLiteral("BEGIN"));
    for (int i = 0; i < 1100; ++i) {
        // Ids run from 2000 to 3099 and codes from MASS00000 to MASS01099, zero-padded to five
        // digits. Each product also gets a price row.
        const int id = 2000 + i;
        erp.db().execute(QStringLiteral("INSERT INTO STOK (ID, KOD, ADI, KDVID) VALUES (?,?,'TOPLU',1)"),
                         {id, QStringLiteral("MASS%1").arg(i, 5, 10, QChar(u'0'))});
        erp.db().execute(QStringLiteral("INSERT INTO STK_FIYAT (STOKID, TIP, DEFFIYAT, KDVDAHIL, DOVIZID, FIYAT) "
                                        "VALUES (?, 'S', 1, 1, 1, 100)"),
                         {id});
    }
    erp.db().script(QStringLiteral("COMMIT"));

    // 1,100 products match, more than fit, so 1,000 rows are kept and the notice is shown.
    type(QStringLiteral("MASS"));
    EXPECT_EQ(form->shownDataSet()->recordCount(), 1000);
    EXPECT_TRUE(form->cutNotice()->isVisible());
    EXPECT_EQ(form->cutNotice()->text(),
              QStringLiteral("En iyi eşleşen ilk 1.000 ürün gösteriliyor; aradığınız ürün listede yoksa lütfen "
                             "aramanızı daraltınız."));
    EXPECT_EQ(form->shownDataSet()->fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("MASS00000"))
        << "the rows kept are the best matches";

    // Only MASS00010 to MASS00019 contain "MASS0001", so 10 rows come back and the notice is
    // hidden again.
    type(QStringLiteral("MASS0001"));
    EXPECT_EQ(form->shownDataSet()->recordCount(), 10);
    EXPECT_FALSE(form->cutNotice()->isVisible());

    type(QStringLiteral("MASS"));
    // Clearing the screen also hides the notice that the previous search showed.
    form->clearScreen();
    EXPECT_FALSE(form->cutNotice()->isVisible());
}

TEST_F(SearchFormTest, TypedLettersTurnTurkishUpperCaseAndEnterSearches)
{
    typeInto(form->searchBox(), QStringLiteral("ışik"));
    EXPECT_EQ(form->searchBox()->text(), QStringLiteral("IŞİK"));
    // Enter in the search box runs the text search. With one word, that is TESTARA.
    QTest::keyClick(form->searchBox(), Qt::Key_Return);
    EXPECT_TRUE(dm.TESTARA->isOpen());
    EXPECT_EQ(dm.TESTARA->param(QStringLiteral("@SFIELD")).toString(), QStringLiteral("IŞİK"));

    // The product-name box upper-cases the same way.
    typeInto(form->productNameBox(), QStringLiteral("filtre"));
    EXPECT_EQ(form->productNameBox()->text(), QStringLiteral("FİLTRE"));
}

TEST_F(SearchFormTest, DetailedSearchSendsPrefixedCriteria)
{
    // Brand FORD is chosen and model index 0, the blank entry, adds no criterion.
    form->brandList()->setCurrentIndex(form->brandList()->findText(QStringLiteral("FORD")));
    ASSERT_EQ(form->brandList()->currentText(), QStringLiteral("FORD"));
    form->modelList()->setCurrentIndex(0);
    // A word of a FORD product's name, such as "AMORTİSÖR".
    const QString name = erp.scalar(QStringLiteral("SELECT S.ADI FROM STOK S JOIN VW_SHM_KART V ON V.SHM_ID=S.ID"
                                                   " WHERE V.SHM_OZEL_GRUP_01='FORD' ORDER BY S.ID LIMIT 1"))
                             .toString();
    // The last word of the first FORD product's name, so the search finds at least that product.
    const QString word = name.split(u' ').last();
    form->productNameBox()->setText(word);
    button("detailSearchButton")->click();
    // The brand goes to slot 1 as "Marka:" and the name word to slot 9 as "Ad:", with slots 2 to 8
    // left empty.
    EXPECT_EQ(params(*dm.categorysearch, QStringLiteral("@SFIELD"), 9),
              QStringList({QStringLiteral("Marka:FORD")}) + empties(7) + QStringList{QStringLiteral("Ad:") + word});
    EXPECT_EQ(form->grid()->dataSource(), dm.CategorySearchDS);
    EXPECT_GT(dm.categorysearch->recordCount(), 0);

    form->clearScreen();
    button("detailSearchButton")->click();
    // With every box cleared, the procedure still runs: all nine slots are empty and the dealer is
    // still sent.
    EXPECT_EQ(params(*dm.categorysearch, QStringLiteral("@SFIELD"), 9), empties(9));
    EXPECT_EQ(dm.categorysearch->param(QStringLiteral("@carigrupid")).toInt(), dealerId());
}

TEST_F(SearchFormTest, BrandFillsModelsAndTheEmptyEntryEmptiesThem)
{
    const int brands = form->brandList()->count();
    form->brandList()->setCurrentIndex(form->brandList()->findText(QStringLiteral("FORD")));
    const ResultSet models = erp.db().query(
        QStringLiteral("SELECT SHM_OZEL_GRUP_02 FROM VW_SHM_KART WHERE SHM_OZEL_GRUP_01='FORD' GROUP BY 1 ORDER BY 1"));
    ASSERT_GT(models.rowCount(), 0);
    // The models are FORD's distinct SHM_OZEL_GRUP_02 values, in the query's order, after a blank
    // first entry.
    ASSERT_EQ(form->modelList()->count(), models.rowCount() + 1);
    EXPECT_EQ(form->modelList()->itemText(0), QString());
    EXPECT_EQ(form->modelList()->itemText(1), models.at(0, 0).toString());

    // The first real model filters the detailed search by it.
    form->modelList()->setCurrentIndex(1);
    form->detailedSearch();
    // A model goes to slot 2 with the prefix "Alan:".
    EXPECT_EQ(dm.categorysearch->param(QStringLiteral("@SFIELD2")).toString(),
              QStringLiteral("Alan:") + models.at(0, 0).toString());

    form->brandList()->setCurrentIndex(0);
    // Choosing the blank brand leaves no model entries at all. At startup there was one blank
    // entry.
    EXPECT_EQ(form->modelList()->count(), 0);
    EXPECT_EQ(form->brandList()->count(), brands);
}

TEST_F(SearchFormTest, ClearingTheScreenKeepsTheBrandList)
{
    const int brands = form->brandList()->count();
    // Index 2 is a real brand, since index 0 is blank.
    form->brandList()->setCurrentIndex(2);
    form->oemBox()->setText(QStringLiteral("X"));
    form->makerCodeBox()->setText(QStringLiteral("Y"));
    type(kod(1));
    ASSERT_GT(form->grid()->rowCount(), 0);
    button("clearButton")->click();
    // The search data set is closed, not just emptied.
    EXPECT_FALSE(dm.TESTARA->isOpen());
    EXPECT_EQ(form->grid()->rowCount(), 0);
    EXPECT_TRUE(form->searchBox()->text().isEmpty());
    for (QLineEdit* box :
         {form->oemBox(), form->secondCodeBox(), form->makerCodeBox(), form->productCodeBox(), form->productNameBox()})
        EXPECT_TRUE(box->text().isEmpty());
    // The selection returns to the blank brand, but the brand items stay.
    EXPECT_EQ(form->brandList()->currentIndex(), 0);
    EXPECT_EQ(form->brandList()->count(), brands);
    EXPECT_EQ(form->modelList()->count(), 0);
}

TEST_F(SearchFormTest, PictureItemFollowsTheFocusedRowAndTheProductOpensFromTheRow)
{
    for (int id : {1, 2}) {
        type(kod(id));
        ASSERT_GE(form->grid()->rowCount(), 1);
        form->grid()->setCurrentDataRow(0);
        // Rebuilds the menu for the row just focused, before the picture action's state is read.
        form->updateContextMenu();
        EXPECT_EQ(form->pictureAction()->isEnabled(), id == 1) << id; // product 2 has no picture
    }
    // Opens the focused row of the last search, product 2. The recorded source is "SEARCH".
    button("detailsButton")->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("SEARCH")});

    // "Ürün  Detayları" on an empty grid does nothing.
    type(QStringLiteral("NOTHINGLIKETHIS"));
    button("detailsButton")->click();
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(SearchFormTest, ListPriceHintShowsTheNetPrice)
{
    type(kod(3));
    ASSERT_GE(form->grid()->rowCount(), 1);
    const double net = dm.TESTARA->fieldByName(QStringLiteral("ISKONTOLUSU")).asFloat();
    // Column 6's tooltip carries the net price text.
    const QString hint = form->grid()->model()->data(form->grid()->model()->index(0, 6), Qt::ToolTipRole).toString();
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Kdv Dahil Net Fiyat : "))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(QStringLiteral(" TL")));
    EXPECT_GT(net, 0);
}

class SearchBasketTest : public SearchFormTest
{
protected:
    // The base SetUp builds the form first. login(1) then switches dealers, and the basket is
    // listed for the search view.
    void SetUp() override
    {
        SearchFormTest::SetUp();
        login(1); // dealer 202 has two basket lines
        BasketStore(dm).ReloadBasket(BasketStore::Listing::Search);
        ASSERT_EQ(dm.BasketGet->recordCount(), 2);
    }
    // Reads the stored quantity straight from KRV_BASKET, not from the grid.
    double quantity(int stokId)
    {
        return erp
            .scalar(QStringLiteral("SELECT MIKTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"), {dealerId(), stokId})
            .toDouble();
    }
};

TEST_F(SearchBasketTest, QuantityChangeAsksUntilNumericAndCancelLeavesTheLine)
{
    form->basketGrid()->setCurrentDataRow(0);
    const int stokId = dm.BasketGet->fieldByName(QStringLiteral("STOKID")).asInteger();
    const double before = quantity(stokId);

    // A nullopt answer cancels the prompt.
    dialogs.inputAnswers = {std::nullopt};
    form->changeBasketQuantity();
    EXPECT_DOUBLE_EQ(quantity(stokId), before);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    form->basketGrid()->setCurrentDataRow(0);
    // The word "üç" is not numeric, so a warning is shown and the prompt repeats. The second
    // answer, 7, is stored.
    dialogs.inputAnswers = {QStringLiteral("üç"), QStringLiteral("7")};
    form->changeBasketQuantity();
    EXPECT_DOUBLE_EQ(quantity(stokId), 7);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("Lütfen Miktar Alanına Sayısal Değer Yazınız"),
                                               QStringLiteral("Sepet Güncellendi.")}));
    EXPECT_EQ(dialogs.shown.first().caption, QStringLiteral("Sipariş Miktarı"));
    EXPECT_EQ(dialogs.shown.first().text, QStringLiteral("Lütfen sipariş miktarını belirleyiniz"));
    // A quantity change resets ONAY to 0.
    EXPECT_EQ(
        erp.scalar(QStringLiteral("SELECT ONAY FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"), {dealerId(), stokId})
            .toInt(),
        0);
    EXPECT_EQ(dm.BasketGet->recordCount(), 2) << "the basket was listed again";
}

TEST_F(SearchBasketTest, DeletingTheLastLineShowsAnEmptyBasketOnBothButtons)
{
    // A real main window serves as B2BMain, and the search window is registered as embedded so
    // that main can reach it. The form's caption follows the basketCaptionCopied signal.
    TB2BMain main;
    B2BMain = &main;
    TSearchForm* shown = form.get();
    WindowRegistry::setEmbedded(WindowRegistry::Window::Search,
                                WindowRegistry::Embedded{[shown]() -> QWidget* { return shown; }, {}, {}});
    QObject::connect(&main, &TB2BMain::basketCaptionCopied, shown, &TSearchForm::setBasketCaption);

    form->basketGrid()->setCurrentDataRow(0);
    // One "No" answer: the line stays, and the only dialog is the warning question.
    dialogs.questionAnswers = {false};
    form->deleteBasketLine();
    EXPECT_EQ(dm.BasketGet->recordCount(), 2) << "No keeps the line";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().caption, QStringLiteral("Onay"));
    EXPECT_EQ(dialogs.shown.first().icon, Dialogs::Icon::Warning);

    // Two "Yes" answers delete both lines, one per call, with the first row focused again each
    // time.
    dialogs.questionAnswers = {true, true};
    for (int i = 0; i < 2; ++i) {
        form->basketGrid()->setCurrentDataRow(0);
        form->deleteBasketLine();
    }
    EXPECT_EQ(dm.BasketGet->recordCount(), 0);
    EXPECT_TRUE(main.basketTimer()->isActive());
    // Called directly instead of waiting for the timer. It sets "Sepetim(0)" on main's button and,
    // through the signal, on the form's button.
    main.BasketCounterTimer();
    EXPECT_EQ(main.toolButton(TB2BMain::Tool::Basket)->text(), QStringLiteral("Sepetim(0)"));
    EXPECT_EQ(form->basketButton()->text(), QStringLiteral("Sepetim(0)"));
}

// The panel's place is at the bottom of a tall screen; on a smaller one it stays within the working area.
TEST(BasketPanelPlace, TheFirstPlaceLiesWithinTheScreensWorkingArea)
{
    struct Case {
        QRect area;
        QRect place;
    };
    // The tall area keeps the panel 20 pixels above its bottom (857 + 173 = 1030 of 1050). Smaller
    // areas end it flush with the bottom, for example 567 + 173 = 740. At 1024 wide, the
    // 1065-pixel panel is cut to 1024 and moved to x 0.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1050), QRect(187, 857, 1065, 173)}, // fits as laid out
        {QRect(0, 0, 1024, 740), QRect(0, 567, 1024, 173)},    // 1024×768 less a panel: moved up, cut to width
        {QRect(0, 0, 1600, 870), QRect(187, 697, 1065, 173)},
        {QRect(1920, 30, 1366, 738), QRect(1920 + 187, 30 + 738 - 173, 1065, 173)}, // a second screen
    };
    for (const Case& c : cases) {
        const QRect place = BasketPanel::firstPlace(c.area);
        EXPECT_EQ(place, c.place);
        // Each place also lies wholly inside its area.
        EXPECT_TRUE(c.area.contains(place));
    }
}

TEST_F(SearchFormTest, ShowingCopiesTheMainWindowsBasketCaption)
{
    TB2BMain main;
    B2BMain = &main;
    main.toolButton(TB2BMain::Tool::Basket)->setText(QStringLiteral("Sepetim(5)"));
    // Re-shown, so the show path copies the text of main's basket button.
    form->hide();
    form->show();
    EXPECT_EQ(form->basketButton()->text(), QStringLiteral("Sepetim(5)"));
}

TEST_F(SearchFormTest, AdvertisingPicturesWrapBothWays)
{
    AdvertPictures* ads = form->adverts();
    const int rows = erp.scalar(QStringLiteral("SELECT COUNT(*) FROM REKLAM_MEDIA")).toInt();
    ASSERT_GE(rows, 2);
    // The first step loads the first row and starts the timer.
    ads->step();
    const QVariant first = ads->currentId();
    EXPECT_TRUE(ads->timer()->isActive());
    EXPECT_FALSE(form->advertPicture()->picture().isNull());
    // From the first row, previous() wraps round to the last row, and next() wraps back.
    ads->previous();
    const QVariant last = ads->currentId();
    EXPECT_NE(last, first);
    ads->next();
    EXPECT_EQ(ads->currentId(), first);
    // rows − 1 steps go from the first row to the last. With 3 rows, that is first, second, third.
    for (int i = 0; i < rows - 1; ++i)
        ads->step();
    EXPECT_EQ(ads->currentId(), last);
    ads->step();
    EXPECT_EQ(ads->currentId(), first) << "after the last row the worker step starts again";
}

TEST_F(SearchFormTest, AdvertStepsRunFromTheTimerOnTheWindowsThread)
{
    AdvertPictures* ads = form->adverts();
    // The first step is deferred, so the media data set is not yet open. The wait allows up to 5
    // seconds for it.
    form->startAdvertWorker();
    EXPECT_FALSE(ads->media()->isOpen()) << "the first step waits until the window is free";
    ASSERT_TRUE(QTest::qWaitFor([ads] { return ads->media()->isOpen(); }, 5000));
    EXPECT_TRUE(ads->timer()->isActive());
    // The steps repeat every 10,000 ms.
    EXPECT_EQ(ads->timer()->interval(), 10000);
    const QVariant first = ads->currentId();

    // Showing the window again while the steps run starts no second round.
    form->startAdvertWorker();
    QTest::qWait(20);
    EXPECT_EQ(ads->currentId(), first);
    EXPECT_EQ(ads->timer()->interval(), 10000);

    // Each timer tick advances to the next row and leaves the timer running.
    ads->timerFired();
    EXPECT_NE(ads->currentId(), first);
    EXPECT_TRUE(ads->timer()->isActive());
}

TEST_F(SearchFormTest, FailingAdvertStepShowsTheErrorAndStopsTheSteps)
{
    // With the table gone, the step's query fails. The error reaches a dialog, the timer stops and
    // no picture stays.
    erp.db().execute(QStringLiteral("DROP TABLE REKLAM_MEDIA"));
    form->startAdvertWorker();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.errors().isEmpty(); }, 5000));
    EXPECT_FALSE(form->adverts()->timer()->isActive());
    EXPECT_FALSE(form->adverts()->hasPicture());
}

TEST_F(SearchFormTest, AdvertClickOpensTheProductOnlyWhenTheProcedureReturnsIt)
{
    erp.db().execute(QStringLiteral("DELETE FROM REKLAM_MEDIA"));
    // A 4×3 red PNG is encoded in memory, so the exact bytes can be compared with what the opener
    // receives.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Advert 71 points at stock 99999 and has no picture. Advert 72 points at stock 8 and carries
    // the PNG.
    erp.db().execute(QStringLiteral("INSERT INTO REKLAM_MEDIA (ID, STOKID, PICTURE) VALUES (71, 99999, NULL), "
                                    "(72, 8, ?)"),
                     {png});
    AdvertPictures* ads = form->adverts();
    ads->step();
    ASSERT_EQ(ads->currentId().toInt(), 71);
    // For 71, reklamurun returns no product, so nothing opens.
    form->advertClick();
    EXPECT_TRUE(opened.isEmpty());

    ads->next();
    // A real mouse click on the picture takes the same path as advertClick().
    QTest::mouseClick(form->advertPicture(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("REKLAM")});
    EXPECT_EQ(advertIds, QList<int>{72}) << "the product window is opened with the advertisement clicked";
    EXPECT_EQ(pictures, QList<QByteArray>{png}) << "with the picture shown, not to be read again";
    // reklamurun ran for the dealer and returned product 8.
    EXPECT_EQ(dm.reklamurun->fieldByName(QStringLiteral("ID")).asInteger(), 8);
    EXPECT_EQ(dm.reklamurun->param(QStringLiteral("@carigrupid")).toInt(), dealerId());
}

} // namespace
