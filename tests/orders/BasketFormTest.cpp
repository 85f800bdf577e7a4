// The basket window driven as the dealer drives it: its listing and choices, the line actions of the grid and
// its menu, and "Sipariş Gönder", against the embedded ERP with the dialogs answered by script.
#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "basket/BasketLines.h"
#include "data/TDM.h"
#include "erp/EmbeddedFaults.h"
#include "grid/DataGrid.h"
#include "orders/TBasketForm.h"
#include "tests/orders/OrderFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Each test fills dealer 201's basket through OrderFixture first and only then builds the window
// with show(), so the listing the window loads already holds those lines; dialogs are answered by
// ScriptedDialogs, and every check of stored values reads KRV_BASKET directly.
class BasketFormTest : public ::testing::Test, protected OrderFixture
{
protected:
    // The global B2BMain points at this fixture's main window for the whole test. The registry is
    // cleared first so no opener from an earlier test stays, and the History opener only records
    // its source in history, which lets the stock-analysis test check what would have been opened.
    void SetUp() override
    {
        B2BMain = &main;
        WindowRegistry::clear();
        WindowRegistry::setOpener(WindowRegistry::Window::History,
                                  [this](const QString& source) { history << source; });
    }
    // The window is destroyed here, while B2BMain still points at main and the opener is still
    // registered, rather than later with the members, by which time B2BMain is already null.
    void TearDown() override
    {
        form.reset();
        WindowRegistry::clear();
        B2BMain = nullptr;
    }
    // Each call builds a new window and drops any earlier one, so a test that refills the basket
    // calls it again to get a listing of the new lines.
    void show()
    {
        form = std::make_unique<TBasketForm>();
        form->show();
    }
    // Valid only after show(); form is empty before it.
    DataGrid* grid() const { return form->lines()->grid(); }
    // Matches the exact caption of an action in the line menu and returns nullptr when none
    // matches.
    QAction* menuItem(const QString& text) const
    {
        for (QAction* a : form->lines()->menu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Puts the focus on the listing row of a product.
    void focus(int stokId)
    {
        // The grid shows dm.BasketGet record for record, so the record index found here is the
        // data row made current; the first record of that product wins.
        for (int r = 0; r < dm.BasketGet->recordCount(); ++r)
            if (dm.BasketGet->value(r, dm.BasketGet->fieldIndex(QStringLiteral("STOKID"))).toInt() == stokId) {
                grid()->setCurrentDataRow(r);
                return;
            }
        // FAIL returns from focus only, so the calling test goes on with whatever row was current.
        FAIL() << "no line of product " << stokId;
    }
    QModelIndex cell(int stokId, int column)
    {
        focus(stokId);
        // Reads the view's current row after focus rather than reusing the record index, so the
        // index follows the row the grid actually shows.
        return grid()->view()->model()->index(grid()->view()->currentIndex().row(), column);
    }
    QVariant stored(const char* column, int stokId)
    {
        // Goes around the window straight to the table, so a check sees what was posted and not
        // what the grid displays. The column name is pasted into the SQL text while dealer and
        // product are bound, and the tests read a null result as no such line.
        return erp.scalar(
            QStringLiteral("SELECT %1 FROM KRV_BASKET WHERE CARIID=? AND STOKID=?").arg(QString::fromLatin1(column)),
            {dealerId(), stokId});
    }

    // Declared before main and form, so it is built before and destroyed after every window that
    // shows a dialog.
    ScriptedDialogs dialogs;
    TB2BMain main;
    std::unique_ptr<TBasketForm> form;
    // One entry per History opening, holding the source passed to the opener.
    QStringList history;
};

TEST_F(BasketFormTest, ShownWindowListsTheWholeBasketWithItsTotalAndPreselectsTheFirstDeliveryMethod)
{
    // Product 1 is marked and product 2 unmarked, so the footer total below covers both kinds of
    // line.
    putLine(1, 2, 120, 1);
    putLine(2, 1.5, 10.5, 0);
    // Another window left its own listing in the shared dataset.
    BasketStore(dm).ReloadBasket(BasketStore::Listing::Search);
    // Showing must replace the search listing left in the shared dataset with the basket window's
    // own listing B.
    show();
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextB());
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(dialogs.errors(), QStringList());

    QStringList captions;
    for (int c = 0; c < grid()->columnCount(); ++c)
        captions << grid()->column(c).caption;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Sipariş Zamanı"), QStringLiteral("Ürün Kodu"),
                                     QStringLiteral("Ürün Adı"), QStringLiteral("Miktar"), QStringLiteral("Fiyat"),
                                     QStringLiteral("Tutar"), QStringLiteral("Onay?")}));
    EXPECT_EQ(grid()->view()->verticalHeader()->defaultSectionSize(), 50);
    // The stored amounts are stale until the recalculation.
    form->cxButton1Click();
    // 2 × 120 + 1.5 × 10.5, with the dealer's decimal separator (the suite runs under C and Turkish settings).
    EXPECT_EQ(grid()->footerText(BasketLines::OrderAmount),
              QStringLiteral("Toplam Tutar : 255") + QLocale().decimalPoint() + QStringLiteral("75 TL"))
        << "marked and unmarked lines alike";

    QStringList menu;
    for (QAction* a : form->lines()->menu()->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("İşaretle"), QStringLiteral("İşareti Kaldır"), QStringLiteral("Sil"),
                                 QStringLiteral("Stok Analizi")}));
    // Recalculate, select all and delete are built but hidden; the tests still reach them through
    // their slots or click(), which works on a hidden button.
    EXPECT_TRUE(form->sendButton()->isVisible());
    EXPECT_FALSE(form->recalculateButton()->isVisible());
    EXPECT_FALSE(form->selectAllButton()->isVisible());
    EXPECT_FALSE(form->deleteButton()->isVisible());
    EXPECT_TRUE(form->noteBox()->toPlainText().isEmpty());

    // The delivery methods in the database's order, the first chosen on every showing; loaded once.
    const ResultSet methods = erp.db().query(QStringLiteral("SELECT IZAH, ID FROM GRUP WHERE  TIP=1204"));
    const QList<QAbstractButton*> radios = form->deliveryGroup()->buttons();
    ASSERT_EQ(radios.size(), methods.rowCount());
    for (int i = 0; i < radios.size(); ++i)
        EXPECT_EQ(radios[i]->text(), methods.at(i, 0).toString());
    EXPECT_EQ(form->deliveryMethod(), methods.at(0, 1));
    // Needs at least three delivery methods; the chosen radio's ID is what deliveryMethod()
    // returns.
    radios[2]->click();
    EXPECT_EQ(form->deliveryMethod(), methods.at(2, 1));
    // A second showing neither adds the radios again nor keeps the dealer's choice: the count
    // stays the same and the first method is chosen anew.
    form->hide();
    form->show();
    EXPECT_EQ(form->deliveryGroup()->buttons().size(), methods.rowCount());
    EXPECT_EQ(form->deliveryMethod(), methods.at(0, 1));
}

TEST_F(BasketFormTest, EnterRewritesEveryLineAndAnEmptyBasketOnlyReloads)
{
    show();
    // Enter on an empty grid only reloads: no rows appear and no error dialog is shown.
    QTest::keyClick(grid()->view(), Qt::Key_Return);
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(dialogs.errors(), QStringList());

    putLine(1, 2, 120, 1);
    putLine(2, 3, 10.5, 0);
    // Lines inserted after showing reach the grid only through this reload.
    form->cxButton1Click();
    ASSERT_EQ(grid()->rowCount(), 2);
    // The focused line is product 2, yet Enter rewrites both: 2 × 120 = 240 and 3 × 10.5 = 31.5
    // replace the stale zeros.
    focus(2);
    QTest::keyClick(grid()->view(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(stored("TUTAR", 1).toDouble(), 240);
    EXPECT_DOUBLE_EQ(stored("TUTAR", 2).toDouble(), 31.5);
    EXPECT_EQ(stored("ONAY", 1).toInt(), 1) << "each line keeps its mark";
    EXPECT_EQ(stored("ONAY", 2).toInt(), 0);
    // The rewrite stamps the fixture's fixed time over the earlier time putLine wrote.
    EXPECT_EQ(stored("SAAT", 2).toDateTime(), now());
}

TEST_F(BasketFormTest, MarkingUnmarkingAndSelectingAll)
{
    // Both lines start unmarked, so each mark below comes from one action.
    putLine(1, 2, 120, 0);
    putLine(2, 3, 10.5, 0);
    show();
    focus(1);
    // Marking rewrites only the focused line, its amount included (2 × 120 = 240), and leaves
    // product 2 untouched.
    menuItem(QStringLiteral("İşaretle"))->trigger();
    EXPECT_EQ(stored("ONAY", 1).toInt(), 1);
    EXPECT_DOUBLE_EQ(stored("TUTAR", 1).toDouble(), 240);
    EXPECT_EQ(stored("ONAY", 2).toInt(), 0);
    // Focus is set again rather than relying on the current row to survive the reload that follows
    // the mark.
    focus(1);
    menuItem(QStringLiteral("İşareti Kaldır"))->trigger();
    EXPECT_EQ(stored("ONAY", 1).toInt(), 0);

    // Select all marks every line and recalculates it too, so product 2's stale zero becomes 31.5.
    form->cxButton2Click();
    EXPECT_EQ(stored("ONAY", 1).toInt(), 1);
    EXPECT_EQ(stored("ONAY", 2).toInt(), 1);
    EXPECT_DOUBLE_EQ(stored("TUTAR", 2).toDouble(), 31.5);
    EXPECT_EQ(dialogs.errors(), QStringList());
}

TEST_F(BasketFormTest, QuantityAndMarkEditedInTheGridArePostedAtOnce)
{
    putLine(1, 2, 120, 0);
    show();
    QAbstractItemModel* model = grid()->view()->model();
    // Setting the model's data posts at once: quantity 4 gives 4 × 120 = 480 in the table without
    // any save step.
    ASSERT_TRUE(model->setData(cell(1, BasketLines::OrderQuantity), QStringLiteral("4"), Qt::EditRole));
    EXPECT_DOUBLE_EQ(stored("MIKTAR", 1).toDouble(), 4);
    EXPECT_DOUBLE_EQ(stored("TUTAR", 1).toDouble(), 480);
    // The mark column takes a check state, stored as ONAY 1.
    ASSERT_TRUE(model->setData(cell(1, BasketLines::Mark), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(stored("ONAY", 1).toInt(), 1);
    EXPECT_EQ(dialogs.errors(), QStringList());
}

// One way of removing a line and what the dealer must see for it.
struct Removal {
    const char* how;
    const char* question;
    const char* caption;
    Dialogs::Icon icon;
    bool countedAtOnce; // else the main window's counter timer recounts
};

TEST_F(BasketFormTest, BothRemovalsAskTheirQuestionAndNoKeepsTheLine)
{
    const Removal removals[] = {
        {"menu", "Seçilen ürün sepetten çıkarılacaktır. Onaylıyor musunuz?", "Onay", Dialogs::Icon::Warning, true},
        {"button", "Bu ürünü sepetinizden silmek istediğinizden emin misiniz?", "Kullanıcı Onayı",
         Dialogs::Icon::Question, false},
    };
    for (const Removal& r : removals) {
        SCOPED_TRACE(r.how);
        // Each pass starts again from the same two lines, since the last pass deleted product 2.
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
        putLine(1, 2, 120, 1);
        putLine(2, 3, 10.5, 0);
        // With the timer stopped and the caption reset, a count in the caption or a running timer
        // afterwards can only come from this removal.
        main.basketTimer()->stop();
        main.toolButton(TB2BMain::Tool::Basket)->setText(QStringLiteral("Sepetim"));
        show();
        auto remove = [&] {
            focus(2);
            if (QByteArray(r.how) == "menu")
                menuItem(QStringLiteral("Sil"))->trigger();
            else
                form->deleteButton()->click();
        };
        // No is answered first: exactly one question appears, and the line stays both in the grid
        // and in the table.
        dialogs.shown.clear();
        dialogs.questionAnswers = {false};
        remove();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(r.question));
        EXPECT_EQ(dialogs.shown[0].caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(dialogs.shown[0].icon, r.icon);
        EXPECT_EQ(grid()->rowCount(), 2);
        EXPECT_TRUE(stored("ID", 2).isValid() && !stored("ID", 2).isNull());

        // Yes deletes product 2's line. With one line left, an immediate recount shows
        // "Sepetim(1)", while the button leaves the caption to the restarted timer.
        dialogs.questionAnswers = {true};
        remove();
        EXPECT_TRUE(stored("ID", 2).isNull());
        EXPECT_EQ(grid()->rowCount(), 1);
        EXPECT_EQ(main.toolButton(TB2BMain::Tool::Basket)->text(),
                  r.countedAtOnce ? QStringLiteral("Sepetim(1)") : QStringLiteral("Sepetim"));
        EXPECT_EQ(main.basketTimer()->isActive(), !r.countedAtOnce);
    }
}

TEST_F(BasketFormTest, SendingPostsTheOpenEditSendsTheMarkedLinesAndKeepsTheChoices)
{
    putLine(1, 2, 120, 1);
    putLine(2, 3, 10.5, 0);
    show();
    form->noteBox()->setPlainText(QStringLiteral("Kapıya bırakınız"));
    form->deliveryGroup()->buttons()[1]->click();
    const QVariant delivery = form->deliveryMethod();

    // A quantity still being typed when the button is clicked counts.
    const QModelIndex quantity = cell(1, BasketLines::OrderQuantity);
    grid()->view()->edit(quantity);
    // findChild takes the first line edit under the viewport, here the editor just opened on the
    // quantity.
    auto* editor = grid()->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("7"));
    // The send button is pressed while the editor is still open with 7 typed, so the sending
    // itself must post that edit.
    QTest::mouseClick(form->sendButton(), Qt::LeftButton);

    EXPECT_EQ(dialogs.errors(), QStringList());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Sipariş Tamamlandı")});
    // Dealer 201's seeded latest order is 0007, so this order is numbered 0008.
    const ResultSet order =
        erp.db().query(QStringLiteral("SELECT ID, OZELGRUP5, NOTLAR FROM SIPARIS WHERE FISNO='B2B-201-0008'"));
    ASSERT_EQ(order.rowCount(), 1);
    // The chosen delivery method goes to OZELGRUP5 and the note to NOTLAR.
    EXPECT_EQ(order.at(0, 1), delivery);
    EXPECT_EQ(order.at(0, 2).toString(), QStringLiteral("Kapıya bırakınız"));
    EXPECT_DOUBLE_EQ(
        erp.scalar(QStringLiteral("SELECT MIKTAR FROM SIP_HAR WHERE FISID=?"), {order.at(0, 0)}).toDouble(), 7);
    // Only the marked product 1 went into the order; product 2 stays in the basket, and the
    // counter timer is started.
    EXPECT_EQ(grid()->rowCount(), 1) << "the unmarked line is left";
    EXPECT_TRUE(main.basketTimer()->isActive());
    EXPECT_EQ(form->noteBox()->toPlainText(), QStringLiteral("Kapıya bırakınız"));
    EXPECT_EQ(form->deliveryMethod(), delivery);

    // Now nothing is marked.
    dialogs.shown.clear();
    // With nothing marked, the sending only tells the dealer so and writes nothing.
    form->sendButton()->click();
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Lütfen sepete ürün ekleyin ya da sepetteki ürünlerden sipariş etmek "
                                         "istediklerinize onay verin.")});
    EXPECT_EQ(grid()->rowCount(), 1);
}

// A quantity still being typed that is refused, by the grid or by the database, ends the sending: nothing is
// written and "Sipariş Tamamlandı" is not shown.
TEST_F(BasketFormTest, ARefusedQuantityEditStopsTheSending)
{
    // One way a typed quantity is refused.
    struct Case {
        const char* what;
        const char* typed;
        const char* refusedBy; // nullptr: the grid itself
    };
    // "5 adet" is refused by the grid as no number; "5" passes the grid, but the statement that
    // would post it is made to fail with the given message.
    for (const Case& c : {Case{"not a number", "5 adet", nullptr}, Case{"database", "5", "UPDATE [KRV_BASKET]"}}) {
        SCOPED_TRACE(c.what);
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
        putLine(1, 2, 120, 1);
        show();
        dialogs.shown.clear();
        // Statements containing that text fail with the message until restore().
        if (c.refusedBy)
            EmbeddedFaults::failStatement(QString::fromLatin1(c.refusedBy), QStringLiteral("arıza: satır kilitli"));
        grid()->view()->edit(cell(1, BasketLines::OrderQuantity));
        auto* editor = grid()->view()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromUtf8(c.typed));
        form->sendButton()->click();
        // Restored at once, so the checks and the next pass run without the fault.
        EmbeddedFaults::restore();

        EXPECT_EQ(dialogs.errors(),
                  QStringList{c.refusedBy ? QStringLiteral("arıza: satır kilitli") : QStringLiteral("Geçersiz değer")});
        EXPECT_FALSE(dialogs.messages().contains(QStringLiteral("Sipariş Tamamlandı")));
        EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE FISNO='B2B-201-0008'")).toInt(), 0);
        // The refused edit left the stored quantity 2 and the mark as they were.
        EXPECT_DOUBLE_EQ(stored("MIKTAR", 1).toDouble(), 2);
        EXPECT_EQ(stored("ONAY", 1).toInt(), 1);
        // The window goes before the next pass empties and refills the basket.
        form.reset();
    }
}

// Enter that ends a quantity edit writes the quantity, read by the Turkish rules, and recalculates every line.
TEST_F(BasketFormTest, EnterEndingAQuantityEditRecalculatesTheBasket)
{
    putLine(1, 2, 120, 1);
    putLine(2, 3, 10.5, 0);
    show();
    grid()->view()->edit(cell(1, BasketLines::OrderQuantity));
    auto* editor = grid()->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Read by the Turkish rules the dot groups thousands, so the quantity is 1000 and its amount
    // 1000 × 120 = 120000.
    editor->setText(QStringLiteral("1.000"));
    // Enter is sent to the editor itself, which ends the edit.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(dialogs.errors(), QStringList());
    EXPECT_DOUBLE_EQ(stored("MIKTAR", 1).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(stored("TUTAR", 1).toDouble(), 120000);
    // The other line was rewritten by the recalculation too, at this moment.
    EXPECT_DOUBLE_EQ(stored("TUTAR", 2).toDouble(), 31.5);
    EXPECT_EQ(stored("SAAT", 2).toDateTime(), now());
}

TEST_F(BasketFormTest, NothingMarkedIsSaidBeforeAMissingDeliveryMethod)
{
    // With no delivery methods and no marked line, the missing mark is reported first, as a
    // message rather than an error.
    erp.db().execute(QStringLiteral("DELETE FROM GRUP WHERE TIP=1204"));
    putLine(1, 2, 120, 0);
    show();
    form->sendButton()->click();
    EXPECT_EQ(dialogs.errors(), QStringList());
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Lütfen sepete ürün ekleyin ya da sepetteki ürünlerden sipariş etmek "
                                         "istediklerinize onay verin.")});
}

TEST_F(BasketFormTest, WithoutDeliveryMethodsSendingIsRefusedWithAClearMessage)
{
    erp.db().execute(QStringLiteral("DELETE FROM GRUP WHERE TIP=1204"));
    putLine(1, 2, 120, 1);
    show();
    // With no methods there are no radios, and deliveryMethod() is null.
    EXPECT_TRUE(form->deliveryGroup()->buttons().isEmpty());
    EXPECT_TRUE(form->deliveryMethod().isNull());
    // The refusal is a single error dialog; nothing is written and the line stays marked.
    form->sendButton()->click();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].startsWith(QStringLiteral("Teslimat şekli seçilmediği için")));
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE FISNO='B2B-201-0008'")).toInt(), 0);
    EXPECT_EQ(stored("ONAY", 1).toInt(), 1);
}

TEST_F(BasketFormTest, StockAnalysisOpensTheHistoryOfTheFocusedProduct)
{
    putLine(1, 2, 120, 1);
    putLine(2, 3, 10.5, 0);
    show();
    focus(2);
    // The History opener gets "SEPET" as its source, and the store's current product becomes the
    // focused product 2.
    menuItem(QStringLiteral("Stok Analizi"))->trigger();
    EXPECT_EQ(history, QStringList{QStringLiteral("SEPET")});
    EXPECT_EQ(BasketStore(dm).currentProductId().toInt(), 2);
}

} // namespace
