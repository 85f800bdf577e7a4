// Every way the search window and the main window offer to add a product ends in the product window, and
// from there in a new basket line and the basket caption.
#include "account/TStokAnaliz.h"
#include "app/AdvertStrip.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "catalogue/AdvertPictures.h"
#include "catalogue/SearchColumns.h"
#include "catalogue/TGorsel.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/TStokIncele.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "startup/Startup.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "toolkit/PictureShow.h"
#include "toolkit/PictureView.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test starts on the main window with the search window opened from the toolbar; the helpers
// drive that window as the dealer would, and lines counts the basket lines added so far, which
// sets the caption each added product must show.
class SearchToBasketTest : public ::testing::Test, protected MainWindowSession
{
protected:
    void SetUp() override
    {
        // The search window is reached through the toolbar as a dealer reaches it; the two
        // assertions stop the test when the click did not register a visible search window.
        openMainWindow(QStringLiteral("CPU-E2E"));
        main->toolClick(TB2BMain::Tool::Search);
        ASSERT_NE(SearchForm, nullptr);
        ASSERT_TRUE(SearchForm->isVisible());
    }
    void TearDown() override { closeMainWindow(); }

    // Searches the product's code and puts the grid on its row; returns the row's place on screen.
    QRect find(int id, int column)
    {
        SearchForm->searchBox()->setText(
            erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {id}).toString());
        SearchForm->textSearch();
        // A code search can list more than one product, so the row is picked by its ID field
        // rather than taken as the first.
        DataGrid* grid = SearchForm->grid();
        DataSet* ds = grid->dataSet();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (ds->value(r, ds->fieldIndex(QStringLiteral("ID"))).toInt() == id) {
                grid->setCurrentDataRow(r);
                const QModelIndex cell = grid->model()->index(r, column);
                // Scrolling first puts the row on screen, so the returned rectangle is the one a
                // mouse click on the viewport reaches.
                grid->view()->scrollTo(cell);
                return grid->view()->visualRect(cell);
            }
        ADD_FAILURE() << "product " << id << " not found";
        return QRect();
    }
    QAction* menuItem(const QString& text)
    {
        // Items are matched on their exact visible text, so a renamed menu item gives nullptr
        // here.
        for (QAction* a : SearchForm->contextMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // The click opens the product window, Enter adds one; the line is there and the caption counts it.
    void addThrough(const char* way, int product, const std::function<void()>& click)
    {
        SCOPED_TRACE(way);
        // The click opens the product window modally; the step runs inside it and presses Enter,
        // which adds the default quantity of one, and step.ran() proves a modal window appeared at
        // all.
        ModalStep step([](QWidget* w) {
            auto* window = qobject_cast<TStokIncele*>(w);
            ASSERT_NE(window, nullptr);
            QTest::keyClick(window, Qt::Key_Return);
        });
        click();
        ASSERT_TRUE(step.ran());
        // Each product is added only once in a test, so its basket line holds exactly one.
        EXPECT_EQ(erp.scalar(QStringLiteral("SELECT MIKTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"),
                             {dealerId(), product})
                      .toDouble(),
                  1.0);
        // The product window's timer handler is run at once instead of waiting on its timer,
        // before the captions are read.
        StokIncele->Timer1Timer();
        // The count rises with each way: after the first addition both buttons must read
        // "Sepetim(1)", after the fourth "Sepetim(4)".
        const QString caption = QStringLiteral("Sepetim(%1)").arg(++lines);
        EXPECT_EQ(main->toolButton(TB2BMain::Tool::Basket)->text(), caption);
        EXPECT_EQ(SearchForm->basketButton()->text(), caption);
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    int lines = 0;
};

TEST_F(SearchToBasketTest, EveryWayToAProductEndsInABasketLineAndTheCaption)
{
    QTableView* view = SearchForm->grid()->view();
    addThrough("double-click", 1, [&] {
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, find(1, SearchColumns::Name).center());
    });
    addThrough("row button", 2, [&] {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, find(2, SearchColumns::AddToBasket).center());
    });
    addThrough("menu item", 4, [&] {
        find(4, SearchColumns::Name);
        menuItem(QStringLiteral("Sepete Ekle"))->trigger();
    });
    addThrough("details button", 6, [&] {
        find(6, SearchColumns::Name);
        SearchForm->findChild<QPushButton*>(QStringLiteral("detailsButton"))->click();
    });

    // With every other advertisement deleted, the only one left is row 95 for product 8, carrying
    // a 60 by 40 green PNG written into picture.
    erp.db().execute(QStringLiteral("DELETE FROM REKLAM_MEDIA"));
    QByteArray picture;
    {
        QImage image(QSize(60, 40), QImage::Format_RGB32);
        image.fill(Qt::green);
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    erp.db().execute(QStringLiteral("INSERT INTO REKLAM_MEDIA (ID, STOKID, PICTURE) VALUES (95, 8, ?)"), {picture});
    // Closing the media reading makes the next step read the table again and so find the new row.
    SearchForm->adverts()->media()->close(); // read again
    SearchForm->adverts()->step();
    addThrough("advertising picture", 8, [&] { QTest::mouseClick(SearchForm->advertPicture(), Qt::LeftButton); });
    ASSERT_NE(StokIncele, nullptr);
    EXPECT_EQ(StokIncele->advertId(), 95) << "the window is opened with the advertisement clicked";
    EXPECT_EQ(StokIncele->picture()->image(), QImage::fromData(picture));

    // The tiled product is the first one with neither start nor finish date that is not already in
    // the basket, so clicking it adds a new line and the caption count goes on.
    const int tiled = erp.scalar(QStringLiteral("SELECT STOKID FROM KRV_PARAMETRE WHERE START IS NULL AND FINISH IS "
                                                "NULL AND STOKID NOT IN (1,2,4,6,8) ORDER BY ID"))
                          .toInt();
    ASSERT_GT(tiled, 0);
    // The strip is built at once through its timer handler; each tile is found by its object name
    // "stok" plus the product ID.
    main->AdvertBuildTimer();
    auto* tile = main->advertStrip()->findChild<QLabel*>(QStringLiteral("stok%1").arg(tiled));
    ASSERT_NE(tile, nullptr);
    addThrough("advertised product", tiled, [&] { QTest::mouseClick(tile, Qt::LeftButton); });
    ASSERT_NE(StokIncele, nullptr);
    // Both images are converted to one format, since decoded bytes and a label's pixmap can differ
    // in format while holding the same pixels.
    EXPECT_EQ(QImage::fromData(StokIncele->tilePicture()).convertToFormat(QImage::Format_ARGB32),
              tile->pixmap().toImage().convertToFormat(QImage::Format_ARGB32))
        << "the window is opened with the tile's own picture";
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SearchToBasketTest, PictureAndHistoryItemsOpenTheirWindowsForTheFocusedProduct)
{
    // The focused row is product 1; the context menu is brought up to date for it before its
    // picture action is triggered, and each modal window is checked and closed by its step.
    find(1, SearchColumns::Name);
    ModalStep picture([](QWidget* w) {
        EXPECT_EQ(w, Gorsel);
        w->close();
    });
    SearchForm->updateContextMenu();
    SearchForm->pictureAction()->trigger();
    EXPECT_TRUE(picture.ran());

    ModalStep history([&](QWidget* w) {
        ASSERT_EQ(w, StokAnaliz);
        EXPECT_EQ(StokAnaliz->productId().toInt(), 1);
        StokAnaliz->closeButton()->click();
    });
    menuItem(QStringLiteral("Stok Analizi"))->trigger();
    EXPECT_TRUE(history.ran());
}

} // namespace
