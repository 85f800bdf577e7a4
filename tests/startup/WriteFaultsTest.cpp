// Every window action that writes, with the database refusing its statement or the connection lost at that
// moment: the dealer reads the database's text, nothing already stored changes, and once the database is back
// the same action works. And the statement window's connection check comes back with the database.
#include "account/OrderNote.h"
#include "account/Statement.h"
#include "account/TExtreForm.h"
#include "account/TMyOrdersForm.h"
#include "account/TOrderDetailForm.h"
#include "app/AppState.h"
#include "app/TB2BMain.h"
#include "app/TSifreDegistir.h"
#include "app/WindowRegistry.h"
#include "basket/BasketLines.h"
#include "catalogue/QuantitySpinBox.h"
#include "catalogue/TStokIncele.h"
#include "data/DataSet.h"
#include "data/StoredProc.h"
#include "erp/EmbeddedFaults.h"
#include "grid/DataGrid.h"
#include "grid/GridModel.h"
#include "messages/TOneriSikayet.h"
#include "messages/TSO_Yaz.h"
#include "orders/TBasketForm.h"
#include "platform/Clock.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

namespace {

// This is the machine user registered at login, whose KRV_B2BUSERS row password() reads back.
const QString MachineUser = QStringLiteral("CPU-FAULT");
// A refused statement fails with this text, and run() expects the dealer's single message to carry
// it.
const QString Refused = QStringLiteral("Kilitlenme nedeniyle işlem iptal edildi. İşlemi yeniden çalıştırın.");

// Refused fails one chosen statement with the Refused text, while Dropped loses the whole
// connection.
enum class Fault { Refused, Dropped };

class WriteFaultsTest;

// One action: what it needs, how the dealer does it, what of the database it may change, which statement it
// writes with (the refused one), and what the dealer reads when that fails (the database's text by default).
struct WriteCase {
    const char* name;
    const char* statement;
    // This is which run of the statement fails, counting from 1. The order case uses 2, so that a
    // partly written order is tested.
    int nth;
    // Builds the rows and windows the action needs. run() calls it once, before taking the
    // snapshot it compares against.
    void (WriteFaultsTest::*arrange)();
    // run() calls this twice, first with the fault armed and then after the database is back. It
    // must therefore work from whatever state the failed try leaves.
    void (WriteFaultsTest::*act)();
    // Reads what the database holds for the action, as text. It must be unchanged after the
    // faulted act and changed after the second act.
    QString (WriteFaultsTest::*stored)();
    QString (WriteFaultsTest::*shown)(); // what the window shows of it, when it shows the stored value
    // Turns the database's text into the one message the dealer should read.
    QString (*told)(const QString& databaseText);
};

// Most cases use this: the message shows the database's text unchanged.
QString asItStands(const QString& text)
{
    return text;
}

QString asNoteFailure(const QString& text)
{
    // For the note dialog, OrderNote::reviewText() comes first and the database's text follows on
    // the next line.
    return OrderNote::reviewText() + u'\n' + text;
}

// Each parameter pairs an index into Cases with a fault kind. DealerSession supplies the seeded
// database and the data module the windows read through DM.
class WriteFaultsTest : public ::testing::TestWithParam<std::tuple<size_t, Fault>>, protected DealerSession
{
public: // the table of cases below names the steps
    void SetUp() override
    {
        // The clock is fixed at a set time on ErpFixture::today(), so the times the actions write
        // are the same in every run.
        Clock::setNow([] { return QDateTime(ErpFixture::today(), QTime(14, 30)); });
        // Dealer 0 logs in with a machine user, so the password and suggestion cases have a
        // KRV_B2BUSERS row to work on.
        login(0, MachineUser);
        // Slot 1 matches the SIRANO of 1 in the user row login() writes.
        AppState::setUserSlot(1);
        // Empties this dealer's basket, so each case starts only from the lines it puts there
        // itself.
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
        main = std::make_unique<TB2BMain>();
        // Sets the global B2BMain pointer to the owned main window; TearDown resets it.
        B2BMain = main.get();
        // Only the action under test talks to the database.
        for (QTimer* t :
             {main->basketTimer(), main->scrollTimer(), main->buildTimer(), main->announceTimer(), main->answerTimer()})
            t->stop();
        // Clears registrations such as the SEARCH source row, so that none leaks in from an
        // earlier test.
        WindowRegistry::clear();
    }
    void TearDown() override
    {
        // Lifts any fault still armed, for example when an ASSERT stopped run() before its own
        // restore.
        EmbeddedFaults::restore();
        // Windows held only through global pointers are deleted and nulled, and owned ones are
        // reset through their unique_ptrs. The main window goes last, after the registry is
        // cleared.
        delete StokIncele;
        StokIncele = nullptr;
        basketForm.reset();
        panel.reset();
        ordersForm.reset();
        noteDialog.reset();
        // OrderDetailForm only points at noteDialog, which was freed just above, so it is nulled
        // rather than deleted.
        OrderDetailForm = nullptr;
        delete OneriSikayet;
        OneriSikayet = nullptr;
        delete SO_Yaz;
        SO_Yaz = nullptr;
        delete SifreDegistir;
        SifreDegistir = nullptr;
        WindowRegistry::clear();
        main.reset();
        B2BMain = nullptr;
        Clock::setNow({});
    }

    // The fault, at the moment the action writes; nothing once the test has let the database back.
    void inject()
    {
        // The fault is armed only during run()'s first act, so the second act runs against a
        // working database.
        if (!m_faulting)
            return;
        // Each act calls inject() just before its writing step, so reads earlier in the same act
        // are not hit.
        if (m_fault == Fault::Dropped)
            EmbeddedFaults::dropConnection();
        else
            EmbeddedFaults::failStatement(QString::fromLatin1(m_case->statement), Refused, m_case->nth);
    }

    void run(const WriteCase& c, Fault fault);

    // ------------------------------------------------------------ helpers

    QString rows(const QString& sql, const QVector<QVariant>& binds = {})
    {
        // Renders one line per row, with cells joined by '|', so stored states compare as plain
        // strings. No rows gives an empty string.
        const ResultSet r = erp.db().query(sql, binds);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << r.at(i, c).toString();
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }
    void putLine(int stokId, double miktar, int onay)
    {
        // Each line gets price 10 and a total of ten times its quantity, with fixed date and time
        // texts. For example, putLine(2, 3, 0) stores MIKTAR 3 and TUTAR 30, unmarked.
        erp.db().execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET, "
                                        "TARIH, SAAT) VALUES (?,?,?,10,?,?,0,'2026-06-10 00:00:00',"
                                        "'2026-06-10 09:15:00')"),
                         {dealerId(), stokId, miktar, miktar * 10, onay});
    }
    int basketRow(int stokId)
    {
        // Searches BasketGet, the data set the basket grids show. If the product is missing, it
        // records a failure and returns row 0 so the test can go on.
        DataSet* basket = dm.BasketGet;
        for (int r = 0; r < basket->recordCount(); ++r)
            if (basket->value(r, basket->fieldIndex(QStringLiteral("STOKID"))).toInt() == stokId)
                return r;
        ADD_FAILURE() << "no basket line of product " << stokId;
        return 0;
    }
    static QAction* menuItem(QMenu* menu, const QString& text)
    {
        // The item text must match exactly, otherwise a failure is recorded and nullptr returned.
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }
    int orderId(int number)
    {
        // The number is padded to four digits. With dealer 201, orderId(6) looks up FISNO
        // "B2B-201-0006".
        return erp
            .scalar(QStringLiteral("SELECT ID FROM SIPARIS WHERE FISNO=?"),
                    {QStringLiteral("B2B-%1-%2").arg(dealerId()).arg(number, 4, 10, QChar(u'0'))})
            .toInt();
    }

    // ------------------------------------------------------------ the basket

    QString basket()
    {
        // ID and SAAT are included, so a line that is deleted and added again, or rewritten with a
        // new time, also counts as a change.
        return rows(QStringLiteral("SELECT ID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, SAAT FROM KRV_BASKET WHERE CARIID=? "
                                   "ORDER BY ID"),
                    {dealerId()});
    }
    void twoLines()
    {
        // Product 1 is marked (ONAY 1) and product 2 is not; the basket cases act on product 2.
        putLine(1, 2, 1);
        putLine(2, 3, 0);
    }

    // The product window, opened from a search row, adds product 5.
    void arrangeProductWindow()
    {
        twoLines();
        // Registers TESTARA as the data set behind the "SEARCH" name, which is the name
        // TStokIncele::open is given below.
        WindowRegistry::setSourceRow(QStringLiteral("SEARCH"), [this] { return static_cast<DataSet*>(dm.TESTARA); });
        StoredProc* p = dm.TESTARA;
        p->close();
        // Searches by product 5's code and leaves the cursor on its row. If the search does not
        // return it, the test fails.
        p->setParam(QStringLiteral("@carigrupid"), dealerId());
        p->setParam(QStringLiteral("@SFIELD"), erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=5")));
        p->open();
        for (p->first(); !p->eof(); p->next())
            if (p->fieldByName(QStringLiteral("ID")).asInteger() == 5)
                return;
        FAIL() << "product 5 not found";
    }
    void addFromProductWindow()
    {
        // The step runs on the window once it is shown modally. It types 4 and presses Return
        // inside the window, and ran() confirms that it was reached.
        ModalStep step([this](QWidget* w) {
            auto* window = qobject_cast<TStokIncele*>(w);
            ASSERT_NE(window, nullptr);
            window->quantityBox()->setText(QStringLiteral("4"));
            inject();
            QTest::keyClick(window->quantityBox(), Qt::Key_Return);
            // Refused, the window stays for another try.
            if (window->isVisible())
                window->cancelButton()->click();
        });
        TStokIncele::open(QStringLiteral("SEARCH"));
        ASSERT_TRUE(step.ran());
    }

    // The search window's basket panel changes the quantity of product 2.
    void arrangePanel()
    {
        twoLines();
        // Host::Search builds the panel the way the search window hosts it, and reload() makes it
        // list the two lines.
        panel = std::make_unique<BasketLines>(BasketLines::Host::Search);
        panel->reload();
    }
    void changeQuantityInPanel()
    {
        panel->grid()->setCurrentDataRow(basketRow(2));
        // The scripted dialogs answer the quantity prompt with 5.
        dialogs.inputAnswers = {QStringLiteral("5")};
        inject();
        // The case table has this change write with KRV_BASKET_INSERT, and that is the statement
        // its fault targets.
        menuItem(panel->menu(), QStringLiteral("Miktar Değiştir"))->trigger();
    }
    QString panelQuantity() { return panel->grid()->cellText(basketRow(2), BasketLines::Quantity); }

    // The basket window: quantity typed into the grid, mark and removal from the menu, sending.
    void arrangeBasketWindow()
    {
        twoLines();
        basketForm = std::make_unique<TBasketForm>();
        basketForm->show();
    }
    void typeQuantity()
    {
        DataGrid* grid = basketForm->lines()->grid();
        const int row = basketRow(2);
        grid->setCurrentDataRow(row);
        inject();
        // The value is set through the model with EditRole, the same path a typed edit takes, so
        // the grid's own posting writes it.
        grid->model()->setData(grid->model()->index(row, BasketLines::OrderQuantity), QStringLiteral("7"),
                               Qt::EditRole);
    }
    QString gridQuantity() { return basketForm->lines()->grid()->cellText(basketRow(2), BasketLines::OrderQuantity); }
    void markFromMenu()
    {
        basketForm->lines()->grid()->setCurrentDataRow(basketRow(2));
        inject();
        menuItem(basketForm->lines()->menu(), QStringLiteral("İşaretle"))->trigger();
    }
    QString gridMark()
    {
        // What the grid reads for the line, and whether an edit of it is still waiting to be posted.
        DataSet* basket = dm.BasketGet;
        const int row = basketRow(2);
        basket->moveTo(row);
        return basket->fieldByName(QStringLiteral("ONAY")).asString()
               + (basket->isEditing() ? QStringLiteral(" (düzenleniyor)") : QString());
    }
    void removeFromMenu()
    {
        basketForm->lines()->grid()->setCurrentDataRow(basketRow(2));
        // Answers the deletion question with yes.
        dialogs.questionAnswers = {true};
        inject();
        menuItem(basketForm->lines()->menu(), QStringLiteral("Sil"))->trigger();
    }
    void arrangeOrder()
    {
        // There are three lines: the first two are marked (ONAY 1) and the third is not.
        putLine(1, 2, 1);
        putLine(2, 3, 1);
        putLine(3, 1, 0);
        basketForm = std::make_unique<TBasketForm>();
        basketForm->show();
    }
    void sendOrder()
    {
        inject();
        basketForm->sendButton()->click();
    }
    QString basketAndOrders()
    {
        // The LEFT JOIN also lists an order header with no lines, so a header left behind alone
        // would change the text.
        return basket() + u'\n'
               + rows(QStringLiteral("SELECT S.FISNO, H.KARTID, H.MIKTAR FROM SIPARIS S LEFT JOIN SIP_HAR H ON "
                                     "H.FISID=S.ID WHERE S.CARIID=? ORDER BY S.ID, H.ID"),
                      {dealerId()});
    }

    // ------------------------------------------------------------ open orders

    void arrangeOrders()
    {
        // Gives order 6 a known header note and known line notes, so a write shows as a change
        // from them.
        erp.db().execute(QStringLiteral("UPDATE SIPARIS SET NOTLAR='Eski' WHERE ID=?"), {orderId(6)});
        erp.db().execute(QStringLiteral("UPDATE SIP_HAR SET ACIKLAMA='Eski not' WHERE FISID=?"), {orderId(6)});
        noteDialog = std::make_unique<TOrderDetailForm>();
        // Sets the global OrderDetailForm and MyOrdersForm pointers to the windows this fixture
        // owns.
        OrderDetailForm = noteDialog.get();
        ordersForm = std::make_unique<TMyOrdersForm>();
        MyOrdersForm = ordersForm.get();
        ordersForm->resize(1000, 600);
        ordersForm->show();
    }
    int ordersRow()
    {
        DataSet* orders = dm.GetSiparis;
        for (int r = 0; r < orders->recordCount(); ++r)
            if (orders->value(r, orders->fieldIndex(QStringLiteral("ID"))).toInt() == orderId(6))
                return r;
        ADD_FAILURE() << "order 6 is not listed";
        return 0;
    }
    // The first line of the order, shown under it.
    void arrangeLineNote()
    {
        arrangeOrders();
        ordersForm->grid()->setCurrentDataRow(ordersRow());
        // Expands order 6's row so that its lines appear in lineGrid, where row 0 is the line that
        // gets the note.
        ordersForm->grid()->setExpanded(ordersRow(), true);
    }
    void noteThroughDialog()
    {
        ordersForm->lineGrid()->setCurrentDataRow(0);
        ModalStep step([this](QWidget* w) {
            // The step requires that the modal window be the owned note dialog.
            ASSERT_EQ(w, noteDialog.get());
            noteDialog->memo()->setPlainText(QStringLiteral("Yeni not"));
            // Answers the save confirmation with yes.
            dialogs.questionAnswers = {true};
            inject();
            noteDialog->saveButton()->click();
            // A failed save leaves the dialog open, so it is rejected here to let the trigger
            // return.
            if (noteDialog->isVisible())
                noteDialog->reject();
        });
        ordersForm->noteAction()->trigger();
        ASSERT_TRUE(step.ran());
    }
    QString lineNotes()
    {
        return rows(QStringLiteral("SELECT ID, ACIKLAMA FROM SIP_HAR WHERE FISID=? ORDER BY ID"), {orderId(6)});
    }
    // Line notes are read from column 5 of the line grid, and order notes from column 7 of the
    // orders grid.
    QString lineNoteShown() { return ordersForm->lineGrid()->cellText(0, 5); }
    void noteInGrid()
    {
        GridModel* model = ordersForm->grid()->model();
        inject();
        // Writes into column 7 of order 6's row through the model, as an edit would.
        model->setData(model->index(ordersRow(), 7), QStringLiteral("Kargo ile gönderin"), Qt::EditRole);
    }
    QString orderNotes()
    {
        return rows(QStringLiteral("SELECT ID, NOTLAR FROM SIPARIS WHERE CARIID=? ORDER BY ID"), {dealerId()});
    }
    QString orderNoteShown() { return ordersForm->grid()->cellText(ordersRow(), 7); }

    // ------------------------------------------------------------ suggestions and the password

    void arrangeSuggestions()
    {
        // An earlier suggestion from the same user, whose row must stay exactly as it was.
        erp.db().execute(QStringLiteral("INSERT INTO B2B_ONERI_SIKAYET (CARIID,USERNAME,TARIHSAAT,BASLIK,KONU,ISNEW) "
                                        "VALUES (?,?,'2026-06-01 09:15:00','Eski konu','Eski ileti\r\n',0)"),
                         {dealerId(), MachineUser});
        // The test expects OneriSikayet's New button to open SO_Yaz modally, where the step fills
        // it in and confirms.
        SO_Yaz = new TSO_Yaz();
        OneriSikayet = new TOneriSikayet();
    }
    void fileSuggestion()
    {
        ModalStep step([this](QWidget* w) {
            ASSERT_EQ(w, SO_Yaz);
            SO_Yaz->subjectBox()->setText(QStringLiteral("Teslimat"));
            SO_Yaz->messageBox()->setPlainText(QStringLiteral("Kargo iki gün geç geldi, bilginize."));
            inject();
            SO_Yaz->confirmButton()->click();
            if (SO_Yaz->isVisible())
                SO_Yaz->cancelButton()->click();
        });
        OneriSikayet->newButton()->click();
        ASSERT_TRUE(step.ran());
    }
    QString suggestions() { return rows(QStringLiteral("SELECT ID, BASLIK, KONU FROM B2B_ONERI_SIKAYET ORDER BY ID")); }

    void arrangePassword() { SifreDegistir = new TSifreDegistir(); }
    void changePassword()
    {
        // The current password is left empty, matching the user row login() writes without a
        // PASSWORD value.
        SifreDegistir->currentBox()->setText(QString());
        SifreDegistir->newBox()->setText(QStringLiteral("yeni1"));
        SifreDegistir->repeatBox()->setText(QStringLiteral("yeni1"));
        dialogs.questionAnswers = {true};
        inject();
        SifreDegistir->confirmButton()->click();
    }
    QString password()
    {
        return rows(QStringLiteral("SELECT PASSWORD FROM KRV_B2BUSERS WHERE ADISOYADI=?"), {MachineUser});
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TB2BMain> main;
    std::unique_ptr<BasketLines> panel;
    std::unique_ptr<TBasketForm> basketForm;
    std::unique_ptr<TOrderDetailForm> noteDialog;
    std::unique_ptr<TMyOrdersForm> ordersForm;

private:
    // run() sets these fields. m_case and m_fault tell inject() what to arm, and m_faulting is
    // true only around the first act.
    const WriteCase* m_case = nullptr;
    Fault m_fault = Fault::Refused;
    bool m_faulting = false;
};

using F = WriteFaultsTest;

// Each entry is run with both faults. shown is nullptr where the case compares no on-screen value
// with the stored one.
const WriteCase Cases[] = {
    {"product window adds to the basket", "KRV_BASKET_INSERT", 1, &F::arrangeProductWindow, &F::addFromProductWindow,
     &F::basket, nullptr, asItStands},
    {"basket panel changes a quantity", "KRV_BASKET_INSERT", 1, &F::arrangePanel, &F::changeQuantityInPanel, &F::basket,
     &F::panelQuantity, asItStands},
    {"basket grid takes a typed quantity", "UPDATE [KRV_BASKET]", 1, &F::arrangeBasketWindow, &F::typeQuantity,
     &F::basket, &F::gridQuantity, asItStands},
    {"basket menu marks a line", "UPDATE [KRV_BASKET]", 1, &F::arrangeBasketWindow, &F::markFromMenu, &F::basket,
     &F::gridMark, asItStands},
    {"basket menu removes a line", "DELETE FROM KRV_BASKET", 1, &F::arrangeBasketWindow, &F::removeFromMenu, &F::basket,
     nullptr, asItStands},
    // The second line of the order is refused: the header and first line are already written by then.
    {"basket window sends the order", "MB_SIPARIS_INSUPD_DT", 2, &F::arrangeOrder, &F::sendOrder, &F::basketAndOrders,
     nullptr, asItStands},
    {"note dialog stores a line note", "UPDATE SIP_HAR", 1, &F::arrangeLineNote, &F::noteThroughDialog, &F::lineNotes,
     &F::lineNoteShown, asNoteFailure},
    {"orders grid takes an order note", "UPDATE [SIPARIS]", 1, &F::arrangeOrders, &F::noteInGrid, &F::orderNotes,
     &F::orderNoteShown, asItStands},
    {"message dialog files a suggestion", "INSERT INTO B2B_ONERI_SIKAYET", 1, &F::arrangeSuggestions,
     &F::fileSuggestion, &F::suggestions, nullptr, asItStands},
    {"password window changes the password", "UPDATE [KRV_B2BUSERS]", 1, &F::arrangePassword, &F::changePassword,
     &F::password, nullptr, asItStands},
};

void WriteFaultsTest::run(const WriteCase& c, Fault fault)
{
    m_case = &c;
    m_fault = fault;
    (this->*c.arrange)();
    // The snapshot is taken after arrange, so what arrange wrote is the baseline.
    const QString before = (this->*c.stored)();
    const QString shownBefore = c.shown ? (this->*c.shown)() : QString();
    // Drops messages from arranging, so that only the faulted act's messages are counted.
    dialogs.shown.clear();

    m_faulting = true;
    (this->*c.act)();
    m_faulting = false;
    // A dropped connection fails with the embedded engine's lost-connection text instead of
    // Refused.
    const QString databaseText = fault == Fault::Refused ? Refused : EmbeddedFaults::lostConnectionText();
    // A failure still pending means the act ended without running the armed statement, which would
    // let the case pass without any fault.
    EXPECT_EQ(EmbeddedFaults::pendingFailures(), 0) << "the action never reached its statement";
    // The database is restored here, so the remaining checks and the second act run against a
    // working database.
    EmbeddedFaults::restore();
    // Exactly one message, equal to told()'s text, and errors() having one entry shows that it
    // came as an error.
    EXPECT_EQ(dialogs.messages(), QStringList{c.told(databaseText)}) << "one box, with the database's text";
    EXPECT_EQ(dialogs.errors().size(), 1);
    // For the order case, this would catch a header or first line left behind by the refused
    // second line.
    EXPECT_EQ((this->*c.stored)(), before) << "what was stored stays as it was";
    if (c.shown) {
        EXPECT_EQ((this->*c.shown)(), shownBefore) << "the window shows what is stored";
    }

    // The database is back: the same action goes through.
    dialogs.shown.clear();
    (this->*c.act)();
    EXPECT_EQ(dialogs.errors(), QStringList());
    // Shows that the second act wrote, so the unchanged state above did not come from an act that
    // does nothing.
    EXPECT_NE((this->*c.stored)(), before) << "written once the database is back";
    if (c.shown) {
        EXPECT_NE((this->*c.shown)(), shownBefore);
    }
}

TEST_P(WriteFaultsTest, TheDealerReadsTheDatabasesTextNothingIsLostAndTheActionWorksOnceTheDatabaseIsBack)
{
    run(Cases[std::get<0>(GetParam())], std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Actions, WriteFaultsTest,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(Cases)),
                                            ::testing::Values(Fault::Refused, Fault::Dropped)),
                         [](const ::testing::TestParamInfo<WriteFaultsTest::ParamType>& info) {
                             // Test names are the case name with every character that is not a
                             // letter or digit turned into '_', plus the fault. For example,
                             // "basket menu marks a line" with Dropped becomes
                             // basket_menu_marks_a_line_dropped.
                             std::string name = Cases[std::get<0>(info.param)].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name + (std::get<1>(info.param) == Fault::Refused ? "_refused" : "_dropped");
                         });

// The statement window checks the connection before each query, a few times; it gives up while the database
// is away and finds it again once it is back.
class StatementCheckFaultsTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        Clock::setNow([] { return QDateTime(ErpFixture::today(), QTime(10, 0)); });
        login(0);
        window = std::make_unique<TExtreForm>();
        ExtreForm = window.get();
        // The first argument, 3, is the attempt count that the expected message in
        // GivesUpWhileTheDatabaseIsAwayAndQueriesOnceItIsBack reports.
        window->statement()->setRetry(3, 0);
        window->resize(1100, 650);
        window->show();
        // The period covers the first full year of history, so the first query lists rows.
        window->startEdit()->setDate(QDate(2025, 1, 1));
        window->endEdit()->setDate(QDate(2025, 12, 31));
    }
    void TearDown() override
    {
        EmbeddedFaults::restore();
        window.reset();
        ExtreForm = nullptr;
        Clock::setNow({});
    }
    void query()
    {
        dialogs.shown.clear();
        QTest::mouseClick(window->queryButton(), Qt::LeftButton);
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TExtreForm> window;
};

TEST_F(StatementCheckFaultsTest, GivesUpWhileTheDatabaseIsAwayAndQueriesOnceItIsBack)
{
    query();
    const int listed = window->grid()->rowCount();
    ASSERT_GT(listed, 0);

    EmbeddedFaults::dropConnection();
    query();
    // The message names the three attempts and puts the engine's lost-connection text on the next
    // line.
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Veritabanı sunucusuna ulaşılamadı (3 deneme). Lütfen "
                                                           "bağlantınızı kontrol edip tekrar deneyin.\n")
                                            + EmbeddedFaults::lostConnectionText()});
    EXPECT_EQ(window->grid()->rowCount(), listed) << "the grid keeps what it held";

    EmbeddedFaults::restore();
    // The shorter period makes a fresh query stand apart, by its smaller row count, from the grid
    // kept from before.
    window->endEdit()->setDate(QDate(2025, 6, 30));
    query();
    EXPECT_EQ(dialogs.errors(), QStringList());
    EXPECT_GT(window->grid()->rowCount(), 0);
    EXPECT_LT(window->grid()->rowCount(), listed) << "the new period is listed";
}

TEST_F(StatementCheckFaultsTest, AFailingCheckIsTriedAgainWithinItsAttempts)
{
    // Arms the connection check with 1 and 2. With three attempts allowed, the test expects the
    // query to go through, with no error and no armed failure left over.
    EmbeddedFaults::failStatement(QStringLiteral("SELECT 1"), EmbeddedFaults::lostConnectionText(), 1, 2);
    query();
    EXPECT_EQ(EmbeddedFaults::pendingFailures(), 0);
    EXPECT_EQ(dialogs.errors(), QStringList());
    EXPECT_GT(window->grid()->rowCount(), 0);
}

} // namespace
