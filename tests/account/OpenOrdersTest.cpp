/*
 * Exercises the open-orders window against the session's ERP database. The dealer logs in, orders
 * 5, 6 and 7 get fixed totals, order 6 gets two known lines, and a fixed clock stamps reports.
 * Each case builds the window as the main window does, then checks the order grid, the line grid,
 * the reorder handler, the exports, preview and print, and the notes stored in the database.
 * Scripted dialogs answer file, question and message boxes, ModalStep acts inside a modal window
 * before it returns, and the static hooks a case sets are reset in TearDown.
 */
#include "account/OpenOrders.h"
#include "account/OrderReport.h"
#include "account/TMyOrdersForm.h"
#include "account/TOrderDetailForm.h"
#include "app/Reorder.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "platform/Clock.h"
#include "report/ReportLayout.h"
#include "report/ReportPreview.h"
#include "report/ReportPrinter.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ExportedFiles.h"
#include "tests/support/LocalAmount.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"
#include "toolkit/CaptionBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The dealer's three open orders (the seed's numbers 5, 6 and 7) with figures set by hand, and order 6 with
// two lines of known products.
struct OrderFigures {
    // Totals per order as written to SIPARIS: discount, subtotal, VAT and grand total.
    int number;
    double discount, subtotal, vat, total;
};
// Order 6's figures add up: 1954.73 + 390.94 = 2345.67.
const OrderFigures Figures[] = {
    {5, 0, 1000, 200, 1200},
    {6, 50, 1954.73, 390.94, 2345.67},
    {7, 0.5, 8334, 1666.5, 10000.5},
};

class OpenOrdersTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        // A fixed clock lets the report footer's time be checked to the second.
        Clock::setNow([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 30, 0)); });
        login(0);
        for (const OrderFigures& f : Figures)
            erp.db().execute(QStringLiteral("UPDATE SIPARIS SET KALEMISKTOPLAM=?, ARATOPLAM=?, FISKDVTUTARI=?, "
                                            "GENELTOPLAM=? WHERE FISNO=?"),
                             {f.discount, f.subtotal, f.vat, f.total, fisno(f.number)});
        erp.db().execute(QStringLiteral("UPDATE STOK SET ADI='ÖN FREN BALATASI' WHERE ID=1;"
                                        "UPDATE STOK SET ADI='YAĞ FİLTRESİ' WHERE ID=2"));
        // Order 6 gets exactly two lines on products 1 and 2, renamed above: 2 × 500 = 1000 and 3
        // × 115.5 = 346.5, both at 20% VAT.
        const int six = orderId(fisno(6));
        erp.db().execute(QStringLiteral("DELETE FROM SIP_HAR WHERE FISID=?"), {six});
        erp.db().execute(
            QStringLiteral("INSERT INTO SIP_HAR (FISID, SIRANO, KARTTIPI, KARTID, MIKTAR, FIYAT, "
                           "KDVORANI, TUTAR) VALUES (?1,1,'S',1,2,500,20,1000),(?1,2,'S',2,3,115.5,20,346.5)"),
            {six});
        // The note dialog is assigned to the global the order windows reach, and the fixture keeps
        // it alive for the whole case.
        noteDialog = std::make_unique<TOrderDetailForm>();
        OrderDetailForm = noteDialog.get();
    }
    void TearDown() override
    {
        // These hooks are static, so they are reset before the next case.
        report::ReportPrinter::setDialogHook({});
        Clock::setNow({});
    }

    // Builds and shows the window as the main window's button does.
    void showWindow()
    {
        // The window is also assigned to its global, so code that reaches the window through it
        // finds this one.
        window = std::make_unique<TMyOrdersForm>();
        MyOrdersForm = window.get();
        window->resize(1000, 600);
        window->show();
    }
    QString fisno(int number) const
    {
        // Order numbers as the seed writes them; with dealer id 3, order 6 would be B2B-3-0006.
        return QStringLiteral("B2B-%1-%2").arg(dealerId()).arg(number, 4, 10, QChar(u'0'));
    }
    QStringList listed() const
    {
        QStringList out;
        // Returns column 0 of every row: the order numbers in grid order.
        for (int r = 0; r < window->grid()->rowCount(); ++r)
            out << window->grid()->cellText(r, 0);
        return out;
    }
    int orderId(const QString& no)
    {
        return erp.scalar(QStringLiteral("SELECT ID FROM SIPARIS WHERE FISNO=?"), {no}).toInt();
    }
    void makeCurrent(const QString& no)
    {
        // Moves the order dataset first, then makes the grid's current row follow it, since the
        // cases compare both.
        ASSERT_TRUE(OpenOrders::moveToFisno(no));
        window->grid()->followDataSet();
    }
    QString currentFisno() const { return OpenOrders::currentFisno().toString(); }

    ScriptedDialogs dialogs;
    QTemporaryDir out;
    std::unique_ptr<TOrderDetailForm> noteDialog;
    std::unique_ptr<TMyOrdersForm> window;
};

TEST_F(OpenOrdersTest, ListsOnlyTheDealersOpenSalesOrdersWithTheirTotalsAndLines)
{
    // Another kind of order of the dealer, and open orders of another dealer, stay off the list (the seed has
    // the dealer's invoiced orders and one on a delivery note).
    erp.db().execute(QStringLiteral("INSERT INTO SIPARIS (TIP,FISNO,CARIID,FATURAID,IRSALIYEID) VALUES "
                                    "(10,'ALIS-1',?,-1,-1)"),
                     {dealerId()});
    showWindow();

    // Only the three open sales orders are listed, in order; the type-10 order added above is not.
    // The order query is parameterised with the dealer's id.
    EXPECT_EQ(listed(), (QStringList{fisno(5), fisno(6), fisno(7)}));
    EXPECT_EQ(dm.GetSiparis->param(QStringLiteral("CAR")).toInt(), dealerId());
    // 1200 + 2345.67 + 10000.5 over the three open orders.
    EXPECT_EQ(window->grid()->footerText(6), localAmount("13.546,17 TL"));
    const QStringList order6{localAmount("50,00 TL"), localAmount("1.954,73 TL"), localAmount("390,94 TL"),
                             localAmount("2.345,67 TL")};
    // Columns 3 to 6 of the second row hold order 6's discount, subtotal, VAT and total in the
    // local money format.
    for (int c = 3; c <= 6; ++c)
        EXPECT_EQ(window->grid()->cellText(1, c), order6[c - 3]) << c;

    const QStringList captions{QStringLiteral("Fiş No :"),       QStringLiteral("Fiş Tarihi :"),
                               QStringLiteral("Fiş Saati :"),    QStringLiteral("İskonto Toplamı :"),
                               QStringLiteral("Ara Toplam :"),   QStringLiteral("Kdv Tutarı :"),
                               QStringLiteral("Genel Toplam :"), QStringLiteral("Notlar (Ekleyebilirsiniz) :")};
    ASSERT_EQ(window->grid()->columnCount(), captions.size());
    // Only the notes column, 7, can be edited in place.
    for (int c = 0; c < captions.size(); ++c) {
        EXPECT_EQ(window->grid()->column(c).caption, captions[c]);
        const bool editable = c == 7;
        EXPECT_EQ(bool(window->grid()->model()->flags(window->grid()->model()->index(0, c)) & Qt::ItemIsEditable),
                  editable)
            << c;
    }
    EXPECT_EQ(window->grid()->column(7).kind, GridColumn::Kind::Memo);

    // Expanding the second order lists its lines, with the sum of their amounts.
    window->grid()->setExpanded(1, true);
    DataGrid* lines = window->lineGrid();
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(lines->cellText(0, 0), QStringLiteral("ÖN FREN BALATASI"));
    EXPECT_EQ(lines->cellText(1, 0), QStringLiteral("YAĞ FİLTRESİ"));
    EXPECT_EQ(lines->cellText(1, 2), localAmount("115,50 TL"));
    EXPECT_EQ(lines->footerText(4), localAmount("1.346,50 TL")); // 1000 + 346.5
    EXPECT_EQ(lines->column(5).caption, QStringLiteral("Notlar (Ekleyebilirsiniz) :"));
    ASSERT_EQ(window->lineMenu()->actions().size(), 2);
    EXPECT_EQ(window->noteAction()->text(), QStringLiteral("Açıklama-Not Ekleyin"));
    EXPECT_EQ(window->lineReorderAction()->text(), QStringLiteral("Tekrar Sipariş"));
}

TEST_F(OpenOrdersTest, ReorderHandsOverTheWholeOrderOrTheMarkedLines)
{
    QList<QList<Reorder::Line>> handed;
    // Collects each handed list instead of opening the quick order window.
    Reorder::setHandler([&handed](const QList<Reorder::Line>& lines) { handed << lines; });
    const auto summary = [](const QList<Reorder::Line>& lines) {
        QStringList out;
        for (const Reorder::Line& l : lines)
            out << QStringLiteral("%1 %2 %3").arg(l.productId.toString(), l.text).arg(l.quantity);
        return out;
    };
    showWindow();
    window->grid()->setCurrentDataRow(1); // order 6
    window->grid()->followDataSet();
    // The reorder button hands over every line of the current order.
    QTest::mouseClick(window->reorderButton(), Qt::LeftButton);
    window->grid()->setExpanded(1, true);
    DataGrid* lines = window->lineGrid();
    ASSERT_EQ(lines->rowCount(), 2);
    // The second line marked: only it; nothing marked: the focused line.
    lines->view()->selectRow(1);
    window->lineReorderAction()->trigger();
    lines->view()->clearSelection();
    lines->setCurrentDataRow(0);
    window->lineReorderAction()->trigger();
    Reorder::setHandler({});

    // Three handings, in order: the whole order, the marked second line, then the focused first
    // line. Each summary entry is id, name and quantity.
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(summary(handed[0]),
              (QStringList{QStringLiteral("1 ÖN FREN BALATASI 2"), QStringLiteral("2 YAĞ FİLTRESİ 3")}));
    EXPECT_EQ(summary(handed[1]), QStringList{QStringLiteral("2 YAĞ FİLTRESİ 3")});
    EXPECT_EQ(summary(handed[2]), QStringList{QStringLiteral("1 ÖN FREN BALATASI 2")});
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
}

TEST_F(OpenOrdersTest, ADealerWithoutOpenOrdersGetsAnEmptyGridAndAReportWithoutRows)
{
    // Every order of the dealer gets an invoice id, so none counts as open.
    erp.db().execute(QStringLiteral("UPDATE SIPARIS SET FATURAID=77 WHERE CARIID=?"), {dealerId()});
    showWindow();
    EXPECT_EQ(window->grid()->rowCount(), 0);
    // With no rows, the total footer is empty rather than zero.
    EXPECT_EQ(window->grid()->footerText(6), QString());

    const QString path = out.filePath(QStringLiteral("bos"));
    // The save dialog answers with a name without extension, and the PDF is written with .pdf
    // added.
    dialogs.fileAnswers = {path};
    window->pdfButton()->click();

    ASSERT_TRUE(QFile::exists(path + QStringLiteral(".pdf")));
    const QString text = pdfText(path + QStringLiteral(".pdf"));
    // The report still has its title, captions, the clock's time and the page number, but no line
    // header, since there are no lines.
    for (const char16_t* s : {u"Sipariş Raporu", u"Sipariş No :", u"Genel Toplam :", u"15.06.2026 10:30:00", u"Page 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ürün Adı :")));
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
}

// A name without the format's extension gets it, ".xls" becomes ".xlsx"; a name that has it is written as
// chosen (the dialog asked before replacing "eski.pdf"). The message names the path written; a cancelled dialog
// writes nothing and says nothing.
TEST_F(OpenOrdersTest, ExportsWriteTheCurrentOrderOnlyAndListEveryOrderAgain)
{
    showWindow();
    // An existing empty file, so one case replaces a file instead of adding one.
    QFile existing(out.filePath(QStringLiteral("eski.pdf")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct Case {
        const char* button;
        QString chosen;
        QString written; // empty: nothing
        bool replaces = false;
    };
    // The cases, in order: a name without extension, an existing .pdf name, an .xls name, a bare
    // name for the workbook, then a cancelled dialog for each format.
    const Case cases[] = {
        {"pdfButton", out.filePath(QStringLiteral("siparis")), out.filePath(QStringLiteral("siparis.pdf"))},
        {"pdfButton", out.filePath(QStringLiteral("eski.pdf")), out.filePath(QStringLiteral("eski.pdf")), true},
        {"excelButton", out.filePath(QStringLiteral("siparis.xls")), out.filePath(QStringLiteral("siparis.xlsx"))},
        {"excelButton", out.filePath(QStringLiteral("tablo")), out.filePath(QStringLiteral("tablo.xlsx"))},
        {"pdfButton", QString(), QString()},
        {"excelButton", QString(), QString()},
    };
    makeCurrent(fisno(6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button + (": " + c.chosen.toStdString()));
        dialogs.shown.clear();
        const QStringList before = QDir(out.path()).entryList(QDir::Files);
        dialogs.fileAnswers = {c.chosen};
        window->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        QCoreApplication::processEvents(); // the grid follows its dataset once the action is over

        // Whatever the export, the window lists every order again afterwards, and the same order
        // stays current in both the dataset and the grid.
        EXPECT_EQ(listed(), (QStringList{fisno(5), fisno(6), fisno(7)}));
        EXPECT_EQ(currentFisno(), fisno(6));
        EXPECT_EQ(window->grid()->currentDataRow(), 1);
        if (c.written.isEmpty()) {
            // A cancelled dialog leaves the directory unchanged and shows no message box.
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), before);
            EXPECT_TRUE(dialogs.messages().isEmpty());
            continue;
        }
        ASSERT_TRUE(QFile::exists(c.written));
        // A replaced file leaves the count unchanged; a new file adds one.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), before.size() + (c.replaces ? 0 : 1));
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Raporunuz %1 yoluna kaydetti.").arg(c.written)});
        EXPECT_EQ(dialogs.shown.first().kind, ScriptedDialogs::Kind::SaveFile);
        if (QString::fromLatin1(c.button) == u"pdfButton") {
            // Only the current order goes into the PDF, together with its line header.
            const QString text = pdfText(c.written);
            EXPECT_TRUE(text.contains(fisno(6)));
            EXPECT_FALSE(text.contains(fisno(5)));
            EXPECT_FALSE(text.contains(fisno(7)));
            EXPECT_TRUE(text.contains(QStringLiteral("Ürün Adı :")));
        } else {
            QFile f(c.written);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.read(2), QByteArray("PK")); // a workbook
            // Another reader opens it without repair and finds the amounts as numbers (Turkish settings too).
            const WorkbookReadBack book = readBackWorkbook(c.written);
            EXPECT_TRUE(book.problems.isEmpty()) << book.problems.join(u'\n').toStdString();
            EXPECT_FALSE(book.numbers.isEmpty());
            EXPECT_EQ(crampedCells(c.written), QStringList()) << "amounts and dates readable as opened";
        }
    }
}

TEST_F(OpenOrdersTest, PreviewAndPrintShowOnlyTheCurrentOrderUntilTheyEnd)
{
    showWindow();
    makeCurrent(fisno(7));
    int listedDuring = -1;
    QString shownOrder;
    // Runs while the preview is open, when the order dataset holds only the current order.
    ModalStep step([&](QWidget* modal) {
        listedDuring = dm.GetSiparis->recordCount();
        shownOrder = currentFisno();
        EXPECT_TRUE(qobject_cast<report::ReportPreview*>(modal));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window->previewButton()->click();
    ASSERT_TRUE(step.ran());
    // One order during the preview, three again afterwards, with the same order still current.
    EXPECT_EQ(listedDuring, 1);
    EXPECT_EQ(shownOrder, fisno(7));
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(currentFisno(), fisno(7));

    makeCurrent(fisno(5));
    const QString printed = out.filePath(QStringLiteral("yazdir.pdf"));
    listedDuring = -1;
    // Answers the print dialog by sending the printer's output to a PDF file, so the printed text
    // can be read back.
    report::ReportPrinter::setDialogHook([&](QPrinter& printer, QWidget*) {
        listedDuring = dm.GetSiparis->recordCount();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    window->printButton()->click();
    // Printing narrows the list to order 5 as the preview did, and restores it afterwards.
    EXPECT_EQ(listedDuring, 1);
    EXPECT_TRUE(pdfText(printed).contains(fisno(5)));
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(currentFisno(), fisno(5));
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
}

TEST_F(OpenOrdersTest, TheReportLaysOutTheOrderAndItsLinesOnA4Portrait)
{
    showWindow();
    makeCurrent(fisno(6));
    const int lineCount = 2;
    OrderReport::withCurrentOrder([&](report::Report& r) {
        EXPECT_EQ(r.orientation, QPageLayout::Portrait);
        // The title spans the whole printable width, starting 10 mm from the page's left edge.
        EXPECT_DOUBLE_EQ(r.printableWidth(), 190);
        report::Paginator pages(r);
        report::Page page;
        ASSERT_TRUE(pages.next(&page));
        // One page only: a second call finds nothing more.
        EXPECT_FALSE(pages.next(nullptr)) << "one page";
        auto itemsOf = [&](report::BandType band) {
            std::vector<const report::PageItem*> found;
            for (const report::PageItem& item : page.items)
                if (item.band == band && item.object->kind == report::ObjectKind::Text)
                    found.push_back(&item);
            return found;
        };
        const auto title = itemsOf(report::BandType::ReportTitle);
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0]->text, QStringLiteral("Sipariş Raporu"));
        EXPECT_DOUBLE_EQ(title[0]->rect.left(), 10);
        EXPECT_DOUBLE_EQ(title[0]->rect.width(), 190);

        // Captions and values share the columns: 23.7, 28.1, 36.7, 32.9, 34.1 and 34.5 mm from the margin.
        const auto captions = itemsOf(report::BandType::PageHeader);
        const auto values = itemsOf(report::BandType::MasterData);
        // Left edges are running sums of the widths: 23.7 + 28.1 = 51.8, + 36.7 = 88.5, + 32.9 =
        // 121.4, + 34.1 = 155.5, and + 34.5 ends at 190.
        const double lefts[] = {0, 23.7, 51.8, 88.5, 121.4, 155.5};
        ASSERT_EQ(captions.size(), 6u);
        ASSERT_EQ(values.size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(captions[i]->rect.left(), 10 + lefts[i], 0.001) << i;
            EXPECT_NEAR(values[i]->rect.left(), 10 + lefts[i], 0.001) << i;
        }
        EXPECT_EQ(captions[0]->text, QStringLiteral("Sipariş No :"));
        EXPECT_EQ(values[0]->text, fisno(6));
        // The amounts in the money format: the Turkish lira sign, Turkish separators, whatever the locale.
        EXPECT_EQ(values[2]->text, QStringLiteral("₺50,00"));
        EXPECT_EQ(values[5]->text, QStringLiteral("₺2.345,67"));
        EXPECT_EQ(values[5]->value.toDouble(), 2345.67) << "a number, for the workbook";

        EXPECT_EQ(itemsOf(report::BandType::DetailHeader).size(), 4u) << "the line header, once";
        const auto lines = itemsOf(report::BandType::DetailData);
        // There are four text items per line, so lines[1] is the first line's quantity and
        // lines[7] the second line's amount, 3 × 115.5 = 346.5.
        ASSERT_EQ(int(lines.size()), lineCount * 4);
        EXPECT_NEAR(lines[1]->rect.left(), 10 + 63, 0.001);
        EXPECT_EQ(lines[1]->text, QStringLiteral("₺2,00")) << "the quantity in the money format too";
        EXPECT_EQ(lines[7]->text, QStringLiteral("₺346,50"));
        const auto footer = itemsOf(report::BandType::PageFooter);
        ASSERT_EQ(footer.size(), 2u);
        // The footer holds the fixed clock's time and the page number.
        EXPECT_EQ(footer[0]->text, QStringLiteral("15.06.2026 10:30:00"));
        EXPECT_EQ(footer[1]->text, QStringLiteral("Page 1"));
    });
    EXPECT_EQ(listed().size(), 3);
}

TEST_F(OpenOrdersTest, NotesTypedIntoTheGridAreWrittenBackByID)
{
    showWindow();
    makeCurrent(fisno(6));
    GridModel* orders = window->grid()->model();
    // A note with CR LF is stored exactly as typed, and only in order 6.
    ASSERT_TRUE(orders->setData(orders->index(1, 7), QStringLiteral("Kargo ile\r\ngönderin"), Qt::EditRole));
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT NOTLAR FROM SIPARIS WHERE FISNO=?"), {fisno(6)}).toString(),
              QStringLiteral("Kargo ile\r\ngönderin"));
    EXPECT_TRUE(erp.scalar(QStringLiteral("SELECT NOTLAR FROM SIPARIS WHERE FISNO=?"), {fisno(7)}).isNull());

    window->grid()->setExpanded(1, true);
    GridModel* lines = window->lineGrid()->model();
    // The ID of the line in the line dataset's second row, which is the one edited below.
    const int lineId = window->lineGrid()
                           ->dataSet()
                           ->value(1, window->lineGrid()->dataSet()->fieldIndex(QStringLiteral("ID")))
                           .toInt();
    ASSERT_TRUE(lines->setData(lines->index(1, 5), QStringLiteral("Renk: siyah"), Qt::EditRole));
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT ACIKLAMA FROM SIP_HAR WHERE ID=?"), {lineId}).toString(),
              QStringLiteral("Renk: siyah"));
    // Only that one line has a note afterwards.
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR WHERE ACIKLAMA IS NOT NULL")).toInt(), 1);
    // In the line grid, only the note column, 5, is editable.
    for (int c = 0; c < 5; ++c)
        EXPECT_FALSE(lines->flags(lines->index(1, c)) & Qt::ItemIsEditable) << c;
}

// The note dialog through the line menu: what it shows, and what each answer and each note stores.
TEST_F(OpenOrdersTest, TheLineNoteDialogShowsTheNoteAndStoresItOnlyWhenConfirmed)
{
    const int order = orderId(fisno(6));
    // The second line of order 6, by ID, given a note before the window opens.
    const int lineId =
        erp.scalar(QStringLiteral("SELECT ID FROM SIP_HAR WHERE FISID=? ORDER BY ID LIMIT 1 OFFSET 1"), {order})
            .toInt();
    erp.db().execute(QStringLiteral("UPDATE SIP_HAR SET ACIKLAMA='Eski not' WHERE ID=?"), {lineId});
    showWindow();
    makeCurrent(fisno(6));
    window->grid()->setExpanded(1, true);
    auto noteOf = [&] {
        return erp.scalar(QStringLiteral("SELECT ACIKLAMA FROM SIP_HAR WHERE ID=?"), {lineId}).toString();
    };
    // Focuses a line in the grid and checks that the line dataset's current record followed it.
    auto focusLine = [&](int row) {
        window->lineGrid()->setCurrentDataRow(row);
        ASSERT_EQ(dm.GetSiparisDt->recNo(), row);
    };

    // A line without a note: an empty field; Escape closes without storing.
    focusLine(0);
    QString shown = QStringLiteral("-");
    ModalStep empty([&](QWidget* modal) {
        shown = noteDialog->memo()->toPlainText();
        EXPECT_EQ(modal, noteDialog.get());
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Açıklama-Not Ekle"));
        // The width is 206 because the 204-pixel client area gets a frame of one pixel on each
        // side; the height adds the caption bar as well.
        EXPECT_EQ(modal->size(), QSize(204 + 2, 133 + CaptionBar::Height + 2)); // the client area and its frame
        EXPECT_EQ(noteDialog->memo()->size(), QSize(185, 89));
        EXPECT_EQ(noteDialog->saveButton()->text(), QStringLiteral("Kaydet"));
        EXPECT_EQ(noteDialog->cancelButton()->text(), QStringLiteral("İptal"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window->noteAction()->trigger();
    ASSERT_TRUE(empty.ran());
    EXPECT_EQ(shown, QString());

    // The noted line: its note to edit. No keeps the dialog open with the typed text; "İptal" stores nothing.
    focusLine(1);
    bool openAfterNo = false;
    QString keptText;
    ModalStep no([&](QWidget*) {
        shown = noteDialog->memo()->toPlainText();
        noteDialog->memo()->setPlainText(QStringLiteral("Yeni not"));
        dialogs.questionAnswers = {false};
        noteDialog->saveButton()->click();
        openAfterNo = noteDialog->isVisible();
        keptText = noteDialog->memo()->toPlainText();
        noteDialog->cancelButton()->click();
    });
    window->noteAction()->trigger();
    ASSERT_TRUE(no.ran());
    EXPECT_EQ(shown, QStringLiteral("Eski not"));
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(keptText, QStringLiteral("Yeni not"));
    EXPECT_EQ(noteOf(), QStringLiteral("Eski not"));
    // In this step, the confirmation question is the only box shown.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Notunuz Kaydediliyor Onaylıyor musunuz?"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Not Ekle"));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Question);

    struct Case {
        QString typed;
        QString stored;  // in the line afterwards
        QString message; // the one box shown after the answer
        bool error;
    };
    // 101 characters, one more than the database's check allows.
    const QString tooLong(101, u'x');
    // The cases run in order, so the second finds the note the first stored; that is why it
    // expects the first case's text. A typed LF is stored as CR LF.
    const Case cases[] = {
        {QStringLiteral("Birinci satır\nikinci satır"), QStringLiteral("Birinci satır\r\nikinci satır"),
         QStringLiteral("Notunuz Başarıyla Eklendi"), false},
        // The ERP's sentence, then the database's own text.
        {tooLong, QStringLiteral("Birinci satır\r\nikinci satır"),
         QStringLiteral("Siparişiniz Şu Anda Merkezimiz Tarafından İnceleniyor. Lütfen Not Eklemeyi Daha Sonra "
                        "Deneyiniz.\nCHECK constraint failed: SIP_HAR.ACIKLAMA alanı en fazla 100 "
                        "karakter olabilir"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.shown.clear();
        focusLine(1);
        bool closed = false;
        ModalStep yes([&](QWidget*) {
            noteDialog->memo()->setPlainText(c.typed);
            dialogs.questionAnswers = {true};
            noteDialog->saveButton()->click();
            closed = !noteDialog->isVisible();
        });
        window->noteAction()->trigger();
        ASSERT_TRUE(yes.ran());
        EXPECT_TRUE(closed);
        EXPECT_EQ(noteOf(), c.stored);
        // Each time, two boxes: the confirmation, then the success or error message.
        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_EQ(dialogs.errors().size(), c.error ? 1 : 0);
        // The grid shows the line's note as stored, on the same line.
        EXPECT_EQ(dm.GetSiparisDt->recNo(), 1);
        EXPECT_EQ(window->lineGrid()->cellText(1, 5), c.stored);
    }
}

// A note for a line the distributor removed while the dialog was open stores nothing, and says so.
TEST_F(OpenOrdersTest, ANoteOnALineThatNoLongerExistsIsReportedAsNotStored)
{
    showWindow();
    makeCurrent(fisno(6));
    window->grid()->setExpanded(1, true);
    window->lineGrid()->setCurrentDataRow(1);
    const int lineId = dm.GetSiparisDt->fieldByName(QStringLiteral("ID")).asInteger();
    bool closed = false;
    ModalStep step([&](QWidget*) {
        // The line is deleted from inside the open dialog, before saving is confirmed.
        erp.db().execute(QStringLiteral("DELETE FROM SIP_HAR WHERE ID=?"), {lineId});
        noteDialog->memo()->setPlainText(QStringLiteral("Acil"));
        dialogs.questionAnswers = {true};
        noteDialog->saveButton()->click();
        closed = !noteDialog->isVisible();
    });
    window->noteAction()->trigger();
    ASSERT_TRUE(step.ran());
    EXPECT_TRUE(closed);
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Notunuz kaydedilemedi: bu sipariş satırı artık bulunmuyor. "
                                                           "Lütfen siparişlerinizi yeniden açıp kontrol ediniz.")});
    EXPECT_FALSE(dialogs.messages().contains(QStringLiteral("Notunuz Başarıyla Eklendi")));
    // Nothing with the note was written to any line.
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM SIP_HAR WHERE ACIKLAMA='Acil'")).toInt(), 0);
    // The lines were read again: the removed one is gone from the grid.
    EXPECT_EQ(window->lineGrid()->rowCount(), 1);
}

} // namespace
