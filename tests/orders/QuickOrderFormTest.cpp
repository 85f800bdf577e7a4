// "Listeden Ekle" driven as the dealer drives it: from the basket window's button, pasting and checking a
// list, picking among products that share a code, adding, copying the rest out, and opening a file.
#include "data/TDM.h"
#include "orders/TBasketForm.h"
#include "orders/TQuickOrderForm.h"
#include "report/ExportProgress.h"
#include "tests/orders/OrderFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "toolkit/NumberFormat.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

namespace {

// Registers itself as the current export progress for the test's lifetime and clears it on
// destruction; update always returns true, so no look-up or add is ever cancelled here.
class QuietProgress : public ExportProgress
{
public:
    QuietProgress() { ExportProgress::setCurrent(this); }
    ~QuietProgress() override { ExportProgress::setCurrent(nullptr); }
    void start(const QString&, int) override {}
    bool update(int) override { return true; }
    void finish() override {}
};

class QuickOrderFormTest : public ::testing::Test, protected OrderFixture
{
protected:
    // Codes are rewritten before the basket window opens: products 1 and 2 get distinct codes, and
    // products 4 and 5 get the same OZELALAN1 value, so a search for "ortak9" finds two products
    // and the dealer has to pick one.
    void SetUp() override
    {
        erp.db().execute(QStringLiteral("UPDATE STOK SET KOD='ABC-100' WHERE ID=1"));
        erp.db().execute(QStringLiteral("UPDATE STOK SET KOD='ŞİŞ.200' WHERE ID=2"));
        erp.db().execute(QStringLiteral("UPDATE STOK SET OZELALAN1='ORTAK-9' WHERE ID IN (4, 5)"));
        basket = std::make_unique<TBasketForm>();
        basket->show();
        // The form is reached only through the basket window's button; findChild yields nullptr if
        // the click opened nothing, which the first test asserts.
        QTest::mouseClick(basket->fromListButton(), Qt::LeftButton);
        form = basket->findChild<TQuickOrderForm*>();
    }
    // Resetting the basket window also deletes the form found as its child, so form must not be
    // used after this.
    void TearDown() override { basket.reset(); }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Returns an empty string for a cell without an item, so checks on an empty column compare
    // text rather than dereferencing null.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = form->preview()->item(row, column);
        return item ? item->text() : QString();
    }

    ScriptedDialogs dialogs;
    QuietProgress progress;
    std::unique_ptr<TBasketForm> basket;
    TQuickOrderForm* form = nullptr;
};

TEST_F(QuickOrderFormTest, PastedListIsCheckedPickedAndAdded)
{
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The first line is a header and is not listed; with the typed line, five rows follow: one
    // found, one shared code, two not found (YOK-1 and "sis 200") and one found with quantity 0.
    form->pasteBox()->setPlainText(QStringLiteral("Ürün Kodu\tMiktar\nABC-100\t2\nortak9\t1\nYOK-1\t1\nŞİŞ.200\t0\n"));
    form->pasteBox()->moveCursor(QTextCursor::End);
    // Typed after the trailing newline, so it becomes a fifth line of its own.
    QTest::keyClicks(form->pasteBox(), QStringLiteral("sis 200 3"));
    click(form->checkButton());

    QTableWidget* preview = form->preview();
    ASSERT_EQ(preview->rowCount(), 5);
    EXPECT_TRUE(form->footer()->text().startsWith(QStringLiteral(
        "Bulundu: 1    Birden fazla ürün: 1    Bulunamadı: 2    Geçersiz miktar: 1\nEklenecek: 1 satır")))
        << form->footer()->text().toStdString();
    EXPECT_EQ(cell(0, TQuickOrderForm::Given), QStringLiteral("ABC-100 | 2"));
    EXPECT_EQ(cell(0, TQuickOrderForm::Code), QStringLiteral("ABC-100"));
    EXPECT_FALSE(cell(0, TQuickOrderForm::NetPrice).isEmpty());
    EXPECT_FALSE(preview->item(0, TQuickOrderForm::Stock)->icon().isNull());
    EXPECT_EQ(cell(0, TQuickOrderForm::Status), QStringLiteral("Bulundu"));
    EXPECT_EQ(cell(1, TQuickOrderForm::Status), QStringLiteral("Birden fazla ürün"));
    EXPECT_EQ(cell(2, TQuickOrderForm::Status), QStringLiteral("Bulunamadı"));
    EXPECT_EQ(cell(3, TQuickOrderForm::Status), QStringLiteral("Geçersiz miktar"));
    EXPECT_EQ(cell(3, TQuickOrderForm::Code), QStringLiteral("ŞİŞ.200"));      // found, but its quantity is refused
    EXPECT_EQ(cell(4, TQuickOrderForm::Status), QStringLiteral("Bulunamadı")); // "sis" is not "şiş"
    EXPECT_TRUE(cell(4, TQuickOrderForm::Code).isEmpty());

    // The dealer picks the second product for the shared code.
    auto* pick = qobject_cast<QComboBox*>(preview->cellWidget(1, TQuickOrderForm::Code));
    ASSERT_NE(pick, nullptr);
    // Three entries for two products: index 0 is no product, so two Down presses select index 2,
    // which the order records as chosen 1.
    ASSERT_EQ(pick->count(), 3);
    QTest::keyClick(pick, Qt::Key_Down);
    QTest::keyClick(pick, Qt::Key_Down);
    EXPECT_EQ(form->order().lines()[1].chosen, 1);
    const qint64 picked = form->order().lines()[1].product()->source.productId.toLongLong();
    EXPECT_FALSE(cell(1, TQuickOrderForm::Name).isEmpty());

    // Only ABC-100 and the picked product are addable, so 2 lines go in and the other 3 stay.
    click(form->addButton());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("Sepete eklenen: 2 satır.\nEklenmeyen 3 satır listede kaldı."));
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=? AND STOKID IN (1, ?)"),
                      {dealerId(), picked}),
              2);
    EXPECT_EQ(dm.BasketGet->recordCount(), 2); // the basket window lists them

    // What was not added stays, and goes back out as it was given, under its header.
    EXPECT_EQ(preview->rowCount(), 3);
    // The remaining text keeps the header and each line as given; the typed line is last and has
    // no newline after it.
    const QString rest = QStringLiteral("Ürün Kodu\tMiktar\nYOK-1\t1\nŞİŞ.200\t0\nsis 200 3");
    EXPECT_EQ(form->pasteBox()->toPlainText(), rest);
    // Nothing left is addable, so adding is turned off.
    EXPECT_FALSE(form->addButton()->isEnabled());
    click(form->copyButton());
    EXPECT_EQ(QApplication::clipboard()->text(), rest);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(QuickOrderFormTest, PreviewIsReviewedBeforeAdding)
{
    // ABC-100 appears twice, so both rows are marked as repeats; "1.500" is read with the Turkish
    // thousands point as 1500.
    form->pasteBox()->setPlainText(QStringLiteral("ABC-100\t2\nABC-100\t1\nortak9\t1\nŞİŞ.200\t1.500"));
    click(form->checkButton());
    QTableWidget* preview = form->preview();
    ASSERT_EQ(preview->rowCount(), 4);
    EXPECT_EQ(cell(0, TQuickOrderForm::Status), QStringLiteral("Bulundu (tekrar)"));
    EXPECT_EQ(cell(1, TQuickOrderForm::Status), QStringLiteral("Bulundu (tekrar)"));
    EXPECT_EQ(cell(3, TQuickOrderForm::Status), QStringLiteral("Bulundu"));
    // 1,500 of a part: highlighted, the others not.
    EXPECT_NE(preview->item(3, TQuickOrderForm::Quantity)->background().style(), Qt::NoBrush);
    EXPECT_EQ(preview->item(0, TQuickOrderForm::Quantity)->background().style(), Qt::NoBrush);

    auto* pick = qobject_cast<QComboBox*>(preview->cellWidget(2, TQuickOrderForm::Code));
    ASSERT_NE(pick, nullptr);
    QTest::keyClick(pick, Qt::Key_Down);
    QTest::keyClick(pick, Qt::Key_Down);
    ASSERT_EQ(form->order().lines()[2].chosen, 1);

    // The quantity is typed over in place; the name is not editable.
    EXPECT_FALSE(preview->item(1, TQuickOrderForm::Name)->flags() & Qt::ItemIsEditable);
    // Opens the quantity cell's editor, replaces its text and presses Return, as a dealer would
    // type over the cell.
    const auto type = [&](int row, const QString& text) {
        preview->setCurrentCell(row, TQuickOrderForm::Quantity);
        preview->editItem(preview->item(row, TQuickOrderForm::Quantity));
        QLineEdit* editor = nullptr; // the open one: a closed editor waits for its deferred delete
        for (QLineEdit* e : preview->viewport()->findChildren<QLineEdit*>())
            editor = e->isVisible() ? e : editor;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits the editor's text from a queued call
    };
    // Text that is not a number is refused with a message, and the cell keeps its earlier value of
    // 1.
    type(1, QStringLiteral("x"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("\"x\" geçerli bir miktar değil."));
    EXPECT_EQ(cell(1, TQuickOrderForm::Quantity), QStringLiteral("1"));
    type(1, QStringLiteral("3"));
    EXPECT_EQ(cell(1, TQuickOrderForm::Quantity), QStringLiteral("3"));

    // Checked again: the pick and the typed quantity stay.
    click(form->checkButton());
    // Checking again rebuilds the preview, so the combo is looked up anew; it must come back at
    // index 2 (chosen 1).
    pick = qobject_cast<QComboBox*>(preview->cellWidget(2, TQuickOrderForm::Code));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->currentIndex(), 2);
    EXPECT_EQ(form->order().lines()[2].chosen, 1);
    EXPECT_EQ(cell(1, TQuickOrderForm::Quantity), QStringLiteral("3"));

    // The footer's net total is the lines' net prices times their quantities (the prices shown are rounded to
    // the kuruş: each unit may be half a kuruş off).
    double expected = 0, units = 0;
    for (int r = 0; r < 4; ++r) {
        double price = 0, quantity = 0;
        ASSERT_TRUE(NumberFormat::readNumber(cell(r, TQuickOrderForm::NetPrice).remove(QStringLiteral(" TL")), &price));
        ASSERT_TRUE(NumberFormat::readNumber(cell(r, TQuickOrderForm::Quantity), &quantity));
        expected += price * quantity;
        units += quantity;
    }
    const QString footer = form->footer()->text();
    const qsizetype at = footer.indexOf(QStringLiteral("Net toplam: "));
    ASSERT_GE(at, 0) << footer.toStdString();
    EXPECT_TRUE(footer.contains(QStringLiteral("Eklenecek: 4 satır"))) << footer.toStdString();
    double total = 0;
    // 12 is the length of "Net toplam: ", so the number starts right after the label.
    ASSERT_TRUE(NumberFormat::readNumber(footer.mid(at + 12).remove(QStringLiteral(" TL")), &total));
    EXPECT_NEAR(total, expected, units * 0.005 + 0.01);
    EXPECT_GT(total, 0);

    // Summed as the dealer agrees: 2 + 3 of the repeated product.
    dialogs.questionAnswers = {true};
    click(form->addButton());
    EXPECT_DOUBLE_EQ(
        erp.scalar(QStringLiteral("SELECT MIKTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=1"), {dealerId()})
            .toDouble(),
        5);
    // All four rows were addable, so none remain in the preview.
    EXPECT_EQ(preview->rowCount(), 0);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(QuickOrderFormTest, FilesAreOpenedAndTheirFailuresShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Of the four header names, only Stok Kodu and Adet give the code and quantity columns; Sıra
    // No and Açıklama are passed over.
    f.write("Sıra No;Açıklama;Stok Kodu;Adet\n1;Fren;ABC-100;4\n");
    f.close();
    // Answers are used in order: the first file click gets the CSV, the second gets a workbook
    // path that does not exist.
    dialogs.fileAnswers = {path, dir.filePath(QStringLiteral("yok.xlsx"))};
    click(form->fileButton());
    ASSERT_EQ(form->preview()->rowCount(), 1);
    // The file's text is placed in the box without its last newline, so checking it again reads
    // the same list.
    EXPECT_EQ(form->pasteBox()->toPlainText(), QStringLiteral("Sıra No;Açıklama;Stok Kodu;Adet\n1;Fren;ABC-100;4"));
    EXPECT_EQ(cell(0, TQuickOrderForm::Code), QStringLiteral("ABC-100"));
    EXPECT_EQ(cell(0, TQuickOrderForm::Quantity), QStringLiteral("4"));
    // Checked again from the box, the header still names the columns.
    click(form->checkButton());
    ASSERT_EQ(form->preview()->rowCount(), 1);
    EXPECT_EQ(cell(0, TQuickOrderForm::Code), QStringLiteral("ABC-100"));
    EXPECT_EQ(cell(0, TQuickOrderForm::Quantity), QStringLiteral("4"));

    // The missing file shows one error that begins with its name, and the list checked before is
    // left in place.
    click(form->fileButton());
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].startsWith(QStringLiteral("yok.xlsx okunamadı")))
        << dialogs.errors()[0].toStdString();
    EXPECT_EQ(form->preview()->rowCount(), 1); // the list checked before stays

    // A workbook with a hidden row: the row is not read, and the dealer is told.
    const QString book = dir.filePath(QStringLiteral("liste.xlsx"));
    // Row 1 holds ŞİŞ.200 and is hidden, so only ABC-100 is read and the dealer is told one row
    // was skipped.
    lxw_workbook* workbook = workbook_new(book.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "ABC-100", nullptr);
    worksheet_write_number(sheet, 0, 1, 2, nullptr);
    worksheet_write_string(sheet, 1, 0, "ŞİŞ.200", nullptr);
    lxw_row_col_options hidden{};
    hidden.hidden = 1;
    worksheet_set_row_opt(sheet, 1, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    dialogs.fileAnswers = {book};
    click(form->fileButton());
    ASSERT_EQ(form->preview()->rowCount(), 1);
    EXPECT_EQ(cell(0, TQuickOrderForm::Code), QStringLiteral("ABC-100"));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Sayfadaki 1 gizli ya da filtrelenmiş satır okunmadı."));

    // An empty paste tells the dealer what to do.
    form->pasteBox()->clear();
    click(form->checkButton());
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("Listede ürün kodu bulunamadı. Lütfen ürün kodlarını yapıştırın."));
}

} // namespace
