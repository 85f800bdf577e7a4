// "Tekrar Sipariş": lines of an earlier order or purchase go into the basket through the quick order's adding
// path, after the dealer has seen them and may have changed a quantity.
#include "app/Reorder.h"
#include "data/TDM.h"
#include "orders/TReorderForm.h"
#include "report/ExportProgress.h"
#include "tests/orders/OrderFixture.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Progress sink that shows nothing and whose update always returns true; SetUp installs it as the
// current export progress so the basket adding runs with no progress window.
class SilentProgress : public ExportProgress
{
public:
    void start(const QString&, int) override {}
    bool update(int) override { return true; }
    void finish() override {}
};

// Each test works on the order fixture's database through erp and dealerId, and checks what
// reached the dealer's basket and which dialogs ScriptedDialogs recorded.
class ReorderTest : public ::testing::Test, protected OrderFixture
{
protected:
    void SetUp() override { ExportProgress::setCurrent(&progress); }
    // Clears the current progress and registers an empty handler again, so a later test does not
    // reach a destroyed progress object or the form registered by the first test.
    void TearDown() override
    {
        ExportProgress::setCurrent(nullptr);
        Reorder::setHandler({});
    }
    // Reads MIKTAR for the fixture dealer and one product; an invalid QVariant means no basket
    // row, which the tests use to prove a line was left out.
    QVariant basketQuantity(int id)
    {
        return erp.scalar(QStringLiteral("SELECT MIKTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"),
                          {dealerId(), id});
    }
    // The name "Ürün N" is the label the summary message uses for lines it did not add, e.g. "Ürün
    // 4: Ürün artık satışta değil."
    static Reorder::Line line(int product, double quantity)
    {
        return Reorder::Line{product, QStringLiteral("Ürün %1").arg(product), quantity};
    }
    // Text of the Status column for a row, where the form shows either "Eklenecek" or the reason
    // the line cannot be added.
    QString status(const TReorderForm& form, int row) { return form.table()->item(row, TReorderForm::Status)->text(); }

    // Records every message shown (shown, messages()) and answers questions in turn from
    // questionAnswers.
    ScriptedDialogs dialogs;
    SilentProgress progress;
};

TEST_F(ReorderTest, AWholeOrderGoesInWithTheQuantityTheDealerTyped)
{
    // Product 1's code is also product 5's OEM number: the line's own product is the one added.
    erp.db().execute(QStringLiteral("UPDATE STOK SET OZELALAN1=(SELECT KOD FROM STOK WHERE ID=1) WHERE ID=5"));
    // As the order window hands it over: through the registered handler, the dialog modal.
    Reorder::setHandler(&TReorderForm::run);
    // Runs against the modal dialog opened inside Reorder::run below; step.ran() afterwards proves
    // that the dialog really came up.
    ModalStep step([](QWidget* modal) {
        auto* form = qobject_cast<TReorderForm*>(modal);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->table()->rowCount(), 2);
        // Typed into the quantity cell, read the Turkish way.
        form->table()->item(1, TReorderForm::Quantity)->setText(QStringLiteral("1.000"));
        // Lets the form handle the cell change before Add is pressed, so the edited quantity is
        // the one added.
        QCoreApplication::processEvents();
        QTest::mouseClick(form->addButton(), Qt::LeftButton);
    });
    // Row 0 keeps its quantity 2 and row 1 now holds 1000; product 5, whose OEM number matches
    // product 1's code, must get no row.
    ASSERT_TRUE(Reorder::run({line(1, 2), line(2, 3)}));
    EXPECT_TRUE(step.ran());
    EXPECT_EQ(basketQuantity(1).toDouble(), 2);
    EXPECT_EQ(basketQuantity(2).toDouble(), 1000);
    EXPECT_FALSE(basketQuantity(5).isValid());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Sepete eklenen: 2 satır.")});
}

TEST_F(ReorderTest, ProductsNoLongerSoldOrWithoutAPriceAreListedWithTheirReason)
{
    // Product 4 is off the catalogue; product 3 is priced in USD and the dollar has no rate.
    erp.db().execute(QStringLiteral("UPDATE STOK SET AKTIF=0 WHERE ID=4"));
    erp.db().execute(QStringLiteral("DELETE FROM KURGIRIS WHERE DOVIZID=2"));
    TReorderForm form;
    // Rows follow the given order, so row 1 is product 4, and the summary lists the refused lines
    // in that same order: product 4, then product 3.
    ASSERT_TRUE(form.load({line(1, 1), line(4, 2), line(3, 1)}));
    EXPECT_EQ(status(form, 0), QStringLiteral("Eklenecek"));
    EXPECT_EQ(status(form, 1), QStringLiteral("Ürün artık satışta değil."));
    // Its quantity cannot be changed: there is nothing to add.
    EXPECT_FALSE(form.table()->item(1, TReorderForm::Quantity)->flags() & Qt::ItemIsEditable);
    // Called directly, without showing the dialog, to run the same adding path the Add button
    // takes.
    form.btnSepeteClick();
    EXPECT_EQ(basketQuantity(1).toDouble(), 1);
    EXPECT_FALSE(basketQuantity(4).isValid());
    EXPECT_FALSE(basketQuantity(3).isValid());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("Sepete eklenen: 1 satır.\nEklenmeyen 2 satır:\n"
                                                    "Ürün 4: Ürün artık satışta değil.\n"
                                                    "Ürün 3: Döviz kuru tanımlı olmadığı için fiyatı "
                                                    "hesaplanamıyor."));
}

// Products 1 and 2 are already in the basket (5 and 1) and product 6 is not, so only two lines
// collide and a single question covers both.
TEST_F(ReorderTest, ProductsInTheBasketAreRaisedAfterOneQuestionForAll)
{
    putLine(1, 5, 100, 0);
    putLine(2, 1, 100, 0);
    for (bool raise : {true, false}) {
        SCOPED_TRACE(raise ? "raised" : "kept");
        // Puts the basket back to 5 and 1 on each pass, because the "raised" pass has already
        // changed them to 7 and 4.
        erp.db().execute(QStringLiteral("UPDATE KRV_BASKET SET MIKTAR=CASE STOKID WHEN 1 THEN 5 ELSE 1 END "
                                        "WHERE CARIID=?"),
                         {dealerId()});
        dialogs.shown.clear();
        dialogs.questionAnswers = {raise};
        TReorderForm form;
        ASSERT_TRUE(form.load({line(1, 2), line(2, 3), line(6, 1)}));
        form.btnSepeteClick();
        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.shown[0].text,
                  QStringLiteral("Listedeki 2 ürün sepetinizde zaten var. Miktarları arttırılsın mı?"));
        // Yes adds the reorder quantity to the one already there (5+2=7, 1+3=4); No leaves both as
        // they were, while product 6 is added either way.
        EXPECT_EQ(basketQuantity(1).toDouble(), raise ? 7 : 5);
        EXPECT_EQ(basketQuantity(2).toDouble(), raise ? 4 : 1);
        EXPECT_EQ(basketQuantity(6).toDouble(), 1);
        if (!raise) {
            EXPECT_TRUE(
                dialogs.shown[1].text.contains(QStringLiteral("Ürün 1: Sepette mevcut, miktarı arttırılmadı.")));
        }
        // Removes product 6 so that the next pass again finds exactly two products in the basket.
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=? AND STOKID=6"), {dealerId()});
    }
}

TEST_F(ReorderTest, CancelAddsNothing)
{
    putLine(1, 5, 100, 0);
    const QString before = basketSnapshot();
    TReorderForm form;
    ASSERT_TRUE(form.load({line(1, 2), line(2, 3)}));
    form.show();
    // Escape and the Cancel button are both checked; each must reject the dialog without adding
    // anything or showing a message.
    QTest::keyClick(form.table(), Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    form.show();
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(basketSnapshot(), before);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ReorderTest, AQuantityOfZeroLeavesTheLineOut)
{
    TReorderForm form;
    ASSERT_TRUE(form.load({line(1, 2), line(2, 3)}));
    // Setting the quantity to zero changes the row's status at once (after processEvents), before
    // anything is added.
    form.table()->item(0, TReorderForm::Quantity)->setText(QStringLiteral("0"));
    QCoreApplication::processEvents();
    EXPECT_EQ(status(form, 0), QStringLiteral("Miktar sıfırdan büyük olmalı."));
    form.btnSepeteClick();
    // The zero line gets no basket row while the other line still goes in with its quantity 3.
    EXPECT_FALSE(basketQuantity(1).isValid());
    EXPECT_EQ(basketQuantity(2).toDouble(), 3);
}

} // namespace
