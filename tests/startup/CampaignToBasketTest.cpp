// The campaign window's ways to a product end in the product window, and from there in a basket line at the
// campaign price without discounts; its menu opens the picture and the purchase history of the row.
#include "account/TStokAnaliz.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "catalogue/ProductPicture.h"
#include "catalogue/TFirsatForm.h"
#include "catalogue/TGorsel.h"
#include "catalogue/TStokIncele.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "startup/Startup.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "toolkit/NumberFormat.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class CampaignToBasketTest : public ::testing::Test, protected MainWindowSession
{
protected:
    void SetUp() override
    {
        openMainWindow(QStringLiteral("CPU-E2E"));
        main->toolButton(TB2BMain::Tool::Campaign)->click();
        ASSERT_NE(FirsatForm, nullptr);
        ASSERT_TRUE(FirsatForm->isVisible());
    }
    void TearDown() override { closeMainWindow(); }

    // Puts the campaign grid on the product's row; returns the cell's place on screen.
    QRect find(int id, int column)
    {
        DataGrid* grid = FirsatForm->grid();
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
    QVariant line(const char* column, int product)
    {
        return erp.scalar(
            QStringLiteral("SELECT %1 FROM KRV_BASKET WHERE CARIID=? AND STOKID=?").arg(QString::fromLatin1(column)),
            {dealerId(), product});
    }
    // The click opens the product window for the row, with its campaign price as the net price; Enter adds one
    // at that price, without discounts.
    void addThrough(const char* way, int product, const std::function<void()>& click)
    {
        SCOPED_TRACE(way);
        double price = 0;
        ModalStep step([&](QWidget* w) {
            auto* window = qobject_cast<TStokIncele*>(w);
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(ProductPicture::campaign());
            // The list's current row is the clicked one while the product window is open.
            price = dm.FirsatUrunleri->fieldByName(QStringLiteral("DOVIZLITL")).asFloat();
            EXPECT_EQ(dm.FirsatUrunleri->fieldByName(QStringLiteral("ID")).asInteger(), product);
            EXPECT_EQ(window->valueLabel(QStringLiteral("Net Fiyatı :"))->text(),
                      NumberFormat::formatFloat(QStringLiteral("#.00 TL"), price));
            QTest::keyClick(window, Qt::Key_Return);
        });
        click();
        ASSERT_TRUE(step.ran());
        ASSERT_GT(price, 0.0);
        EXPECT_EQ(line("MIKTAR", product).toDouble(), 1.0);
        EXPECT_EQ(line("ISKONTO1", product).toDouble(), 0.0);
        EXPECT_EQ(line("ISKONTO2", product).toDouble(), 0.0);
        EXPECT_NEAR(line("ISKONTOLUFIYAT", product).toDouble(), price, 1e-9);
        EXPECT_NEAR(line("KAMPANYAFIYAT", product).toDouble(), price, 1e-9);
        EXPECT_NEAR(line("FIYAT", product).toDouble(), price, 1e-9);
        EXPECT_FALSE(ProductPicture::campaign()) << "cleared when the product window closes";
        StokIncele->Timer1Timer();
        EXPECT_EQ(main->toolButton(TB2BMain::Tool::Basket)->text(), QStringLiteral("Sepetim(%1)").arg(++lines));
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    int lines = 0;
};

TEST_F(CampaignToBasketTest, DoubleClickAndTheRowButtonAddAtTheCampaignPriceWithoutDiscounts)
{
    QTableView* view = FirsatForm->grid()->view();
    addThrough("double-click on a USD product", 3,
               [&] { QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, find(3, TFirsatForm::Name).center()); });
    addThrough("row button of a lira product", 10, [&] {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, find(10, TFirsatForm::AddToBasket).center());
    });
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(CampaignToBasketTest, PictureAndHistoryItemsOpenTheirWindowsForTheFocusedProduct)
{
    find(3, TFirsatForm::Name); // odd ids have a picture
    ModalStep picture([](QWidget* w) {
        EXPECT_EQ(w, Gorsel);
        EXPECT_TRUE(ProductPicture::campaign());
        w->close();
    });
    FirsatForm->pictureAction()->trigger();
    EXPECT_TRUE(picture.ran());

    find(10, TFirsatForm::Name); // no picture: nothing opens (it would open within the trigger), nothing is said
    {
        ModalStep none([](QWidget* w) { w->close(); });
        FirsatForm->pictureAction()->trigger();
        EXPECT_FALSE(none.ran());
    }

    ModalStep history([&](QWidget* w) {
        ASSERT_EQ(w, StokAnaliz);
        EXPECT_EQ(StokAnaliz->productId().toInt(), 10);
        StokAnaliz->closeButton()->click();
    });
    FirsatForm->historyAction()->trigger();
    EXPECT_TRUE(history.ran());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
