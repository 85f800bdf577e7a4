// The account statement window, its two reports and the invoice detail, on hand-made movements of the
// first demo dealer (its seeded history removed).
#include "account/Statement.h"
#include "account/InvoiceLines.h"
#include "account/StatementReport.h"
#include "account/TExtreForm.h"
#include "account/TFatDetay.h"
#include "data/StoredProc.h"
#include "grid/DataGrid.h"
#include "platform/Clock.h"
#include "report/ReportLayout.h"
#include "report/ReportModel.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ExportedFiles.h"
#include "tests/support/LocalAmount.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <zip.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct Move {
    int id;
    const char* date;
    int islemTipi; // 0 debit
    int bolum, tip;
    double amount;
    const char* currency;
    int owner;
};

// The company opened on 2025-01-01. Invoice 7001 has two lines (and one of another section that never
// shows); invoice 7002 has none. Balance over all "TL" movements to 31 March, by hand: debits 1000 + 300 +
// 200 + 5 = 1505, credits 100 + 40 + 30 = 170, so the dealer owes 1335.
const Move Moves[] = {
    {9001, "2025-01-01", 0, 13100, 10, 1000, "TL", -1},  // opening transfer
    {9002, "2025-02-10", 0, 12700, 20, 300, "TL", 7001}, // domestic sales invoice with lines
    {9003, "2025-03-05", 1, 13130, 11, 100, "TL", 8001}, // collection
    {9004, "2025-03-01", 0, 12700, 20, 200, "TL", 7002}, // entered after 9003, dated before it; no lines
    {9005, "2025-03-31", 1, 13160, 13, 40, "TL", 7001},  // on the end date; a transfer filed under 7001
    {9006, "2025-04-01", 0, 12700, 20, 1, "TL", 7003},   // after the end date
    {9007, "2025-03-12", 0, 12700, 20, 70, "TL2", 7004}, // the second ledger
    {9008, "2025-03-02", 0, 13100, 10, 5, "TL", -1},     // a later opening transfer
    {9009, "2025-03-20", 1, 12700, 21, 30, "TL", 7001},  // a return invoice
};

class StatementTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        Clock::setNow([] { return QDateTime(ErpFixture::today(), QTime(10, 0)); });
        login(0);
        SqliteDb& db = erp.db();
        db.execute(QStringLiteral("DELETE FROM CARI_HAREKET WHERE CARIID=?"), {dealerId()});
        for (const Move& m : Moves)
            db.execute(
                QStringLiteral("INSERT INTO CARI_HAREKET (ID, CARIID, TARIH, ISLEMTIPI, OWN_BOLUMID, FISTIPI, "
                               "OWNERID, EVRAKNO, IZAH, TUTAR, DOVIZKODU, SUBEID) VALUES (?,?,?,?,?,?,?,?,?,?,?,1)"),
                {m.id, dealerId(), QString::fromLatin1(m.date) + QStringLiteral(" 00:00:00"), m.islemTipi, m.bolum,
                 m.tip, m.owner, QStringLiteral("E-%1").arg(m.id), QStringLiteral("Hareket %1").arg(m.id), m.amount,
                 QString::fromLatin1(m.currency)});
        db.execute(QStringLiteral("DELETE FROM STK_FIS_HAR WHERE FATFISID IN (-1,7001,7002,7003,7004,8001)"));
        // Products 1 and 2 are on the dealer's invoice; 3, 4 and 5 only on another dealer's lines.
        for (int id = 1; id <= 5; ++id)
            db.execute(QStringLiteral("UPDATE STOK SET KOD=? WHERE ID=?"),
                       {id <= 2 ? QStringLiteral("EKS-00%1").arg(id) : QStringLiteral("YABANCI-%1").arg(id - 2), id});
        db.execute(
            QStringLiteral(
                "INSERT INTO STK_FIS_HAR (BOLUMID, FISTIPI, FATFISID, CARIID, KARTID, MIKTAR, MIKTAR1, "
                "FIYAT, TUTAR, KDVTUTARI, ISKONTOTUTARI, SATIRTOPLAM) VALUES "
                "(12700,20,7001,?1,1,2,2,125.5,251,50.2,10,291.2),(12700,20,7001,?1,2,1,1,1200,1200,240,100,1340),"
                "(11000,20,7001,?1,3,9,9,1,9,0,0,9)"),
            {dealerId()});
        // Another dealer's lines that share an id with a row of this statement: an uninvoiced delivery line
        // (invoice id -1, the owner of the "Cari Devir" rows), a line of its invoice 8001 (the owner of this
        // dealer's collection 9003), and a line filed under 7001 (this dealer's invoice).
        other = erp.scalar(QStringLiteral("SELECT MIN(ID) FROM CARI WHERE ID<>?"), {dealerId()}).toInt();
        db.execute(QStringLiteral("INSERT INTO STK_FIS_HAR (BOLUMID, FISTIPI, FATFISID, CARIID, KARTID, MIKTAR, "
                                  "SATIRTOPLAM) VALUES (12600,10,-1,?1,3,1,11),(12700,20,8001,?1,4,1,22),"
                                  "(12700,20,7001,?1,5,1,33)"),
                   {other});
    }
    void TearDown() override { Clock::setNow({}); }

    void showWindow()
    {
        window = std::make_unique<TExtreForm>();
        ExtreForm = window.get();
        window->resize(1100, 650);
        window->show();
    }
    void query(const QDate& start, const QDate& end)
    {
        window->startEdit()->setDate(start);
        window->endEdit()->setDate(end);
        QTest::mouseClick(window->queryButton(), Qt::LeftButton);
    }
    QStringList listed(int column = 2) const
    {
        QStringList out;
        for (int r = 0; r < window->grid()->rowCount(); ++r)
            out << window->grid()->cellText(r, column);
        return out;
    }
    int rowOf(const QString& evrakNo) const { return int(listed().indexOf(evrakNo)); }
    QString exportTo(QAction* action, const QString& name)
    {
        const QString path = out.filePath(name);
        dialogs.fileAnswers.push_back(path);
        action->trigger();
        return path;
    }

    // The balance the grid shows, per row, from the field its "Bakiye (TL)" column reads.
    QList<double> balances() const
    {
        QList<double> out;
        DataSet* rows = window->statement()->EkstreTL;
        const int field = rows->fieldIndex(window->grid()->column(7).field);
        for (int r = 0; r < rows->recordCount(); ++r)
            out << rows->value(r, field).toDouble();
        return out;
    }

    ScriptedDialogs dialogs;
    QTemporaryDir out;
    std::unique_ptr<TExtreForm> window;
    int other = 0;
};

TEST_F(StatementTest, OpensWithTheOpeningDateAndTodayAndAnEmptyGrid)
{
    showWindow();
    EXPECT_EQ(window->startEdit()->date(), QDate(2025, 1, 1));
    EXPECT_EQ(window->endEdit()->date(), ErpFixture::today());
    EXPECT_TRUE(window->ledgerMarker()->isHidden());
    EXPECT_EQ(window->grid()->rowCount(), 0);
    const QStringList captions{
        QStringLiteral("Detaylar"),          QStringLiteral("Evrak Tipi"), QStringLiteral("Evrak No"),
        QStringLiteral("İşlem Tarihi"),      QStringLiteral("B/A"),        QStringLiteral("İşlem Açıklaması"),
        QStringLiteral("İşlem Tutarı (TL)"), QStringLiteral("Bakiye (TL)")};
    ASSERT_EQ(window->grid()->columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(window->grid()->column(c).caption, captions[c]);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

struct QueryCase {
    const char* name;
    QDate start, end;
    int f11;
    QStringList evrakNo;
    QList<double> balance; // "Bakiye (TL)"; empty: not checked
};

TEST_F(StatementTest, SorgulaListsTheLedgerBetweenTheDatesInEntryOrder)
{
    const QString carry = Statement::CarryForward;
    const QueryCase cases[] = {
        // The default start hides the carry-forward row; the movement on the end date is in, the one after it
        // out; rows follow the entry order (9004, dated before 9003, follows it), and so does the balance:
        // both opening transfers 1000 + 5, then + 300, - 100, + 200, - 40, - 30.
        {"default start",
         {2025, 1, 1},
         {2025, 3, 31},
         0,
         {QStringLiteral("E-9001"), QStringLiteral("E-9008"), QStringLiteral("E-9002"), QStringLiteral("E-9003"),
          QStringLiteral("E-9004"), QStringLiteral("E-9005"), QStringLiteral("E-9009")},
         {1005, 1005, 1305, 1205, 1405, 1365, 1335}},
        // A later start shows the carry-forward row between the opening transfers and the first movement. It
        // carries 1000 + 300 (before 1 March) and the balance goes on from it: 5 (9008), 5 + 1300, - 100,
        // + 200, - 40, - 30; the last row is what the dealer owes, as from the opening date.
        {"later start",
         {2025, 3, 1},
         {2025, 3, 31},
         0,
         {QStringLiteral("E-9008"), carry, QStringLiteral("E-9003"), QStringLiteral("E-9004"), QStringLiteral("E-9005"),
          QStringLiteral("E-9009")},
         {5, 1305, 1205, 1405, 1365, 1335}},
        // A start after the end lists no movement at all, only what came before the start.
        // Carried: every "TL" movement before 10 April, 1335 + 1 (9006).
        {"start after end", {2025, 4, 10}, {2025, 3, 31}, 0, {carry}, {1336}},
        // F11 once: the "TL2" ledger only; twice: "TL" again.
        {"F11 once", {2025, 1, 1}, {2025, 3, 31}, 1, {QStringLiteral("E-9007")}, {70}},
        {"F11 twice",
         {2025, 1, 1},
         {2025, 3, 31},
         2,
         {QStringLiteral("E-9001"), QStringLiteral("E-9008"), QStringLiteral("E-9002"), QStringLiteral("E-9003"),
          QStringLiteral("E-9004"), QStringLiteral("E-9005"), QStringLiteral("E-9009")},
         {}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        showWindow();
        for (int i = 0; i < c.f11; ++i)
            QTest::keyClick(window->grid()->view(), Qt::Key_F11);
        EXPECT_EQ(window->ledgerMarker()->isHidden(), c.f11 % 2 == 0);
        query(c.start, c.end);
        ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
        EXPECT_EQ(listed(), c.evrakNo);
        if (!c.balance.isEmpty()) {
            EXPECT_EQ(balances(), c.balance);
        }
    }
}

// From a later start, the balance of each row from the carry-forward row on is the balance the whole
// statement (from the opening) shows at the same movement: the carried total stands for what came before.
TEST_F(StatementTest, BalanceFromALaterStartEqualsTheWholeStatementsAtEachMovement)
{
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    QHash<QString, double> whole;
    const QStringList all = listed();
    const QList<double> allBalances = balances();
    for (int r = 0; r < all.size(); ++r)
        whole.insert(all[r], allBalances[r]);
    // The carry-forward row itself, by hand: the opening transfer 9008 listed before it (5) and what it
    // carries, 1000 before 1 February, 1000 + 300 before 1 March.
    const struct {
        QDate start;
        double carryRow;
    } cases[] = {{{2025, 2, 1}, 1005}, {{2025, 3, 1}, 1305}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        query(c.start, {2025, 3, 31});
        const QStringList rows = listed();
        const QList<double> shown = balances();
        const int carried = int(rows.indexOf(Statement::CarryForward));
        ASSERT_GE(carried, 0);
        EXPECT_DOUBLE_EQ(shown[carried], c.carryRow);
        ASSERT_LT(carried + 1, rows.size());
        for (int r = carried + 1; r < rows.size(); ++r)
            EXPECT_DOUBLE_EQ(shown[r], whole.value(rows[r], -1)) << rows[r].toStdString();
        EXPECT_DOUBLE_EQ(shown.last(), 1335);
        // The grid shows it too.
        EXPECT_EQ(window->grid()->cellText(rows.size() - 1, 7), localAmount("1.335,00"));
    }
}

// A movement dated before the opening (entered late) makes a carry-forward row for a start on the opening
// date; the row still stays hidden for that start, and shows from the day after.
TEST_F(StatementTest, CarryForwardRowStaysHiddenForAStartOnTheOpeningDate)
{
    erp.db().execute(
        QStringLiteral("INSERT INTO CARI_HAREKET (ID, CARIID, TARIH, ISLEMTIPI, OWN_BOLUMID, FISTIPI, OWNERID, EVRAKNO,"
                       " IZAH, TUTAR, DOVIZKODU, SUBEID) VALUES (9010,?,'2024-12-20 00:00:00',0,13100,10,-1,'E-9010',"
                       "'Hareket 9010',7,'TL',1)"),
        {dealerId()});
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    EXPECT_FALSE(listed().contains(Statement::CarryForward)) << listed().join(u',').toStdString();
    EXPECT_FALSE(listed().contains(QStringLiteral("E-9010")));
    query({2025, 1, 2}, {2025, 3, 31});
    EXPECT_TRUE(listed().contains(Statement::CarryForward)) << listed().join(u',').toStdString();
}

TEST_F(StatementTest, GridShowsTheRowsAndHighlightsDomesticSalesInvoices)
{
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    const int invoice = rowOf(QStringLiteral("E-9002"));
    const int collection = rowOf(QStringLiteral("E-9003"));
    ASSERT_GE(invoice, 0);
    DataGrid* grid = window->grid();
    EXPECT_EQ(grid->cellText(invoice, 1), Statement::SalesInvoice);
    EXPECT_EQ(grid->cellText(invoice, 3), QStringLiteral("10.02.2025"));
    EXPECT_EQ(grid->cellText(invoice, 4), QStringLiteral("B"));
    EXPECT_EQ(grid->cellText(collection, 4), QStringLiteral("A"));
    EXPECT_EQ(grid->cellText(invoice, 5), QStringLiteral("Hareket 9002"));

    QAbstractItemModel* model = grid->view()->model();
    for (int c = 1; c < grid->columnCount(); ++c) {
        EXPECT_EQ(model->index(invoice, c).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 240, 245)) << c;
        EXPECT_EQ(model->index(invoice, c).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black)) << c;
        EXPECT_NE(model->index(collection, c).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 240, 245)) << c;
    }
    // The return invoice is not a domestic sales invoice.
    EXPECT_NE(model->index(rowOf(QStringLiteral("E-9009")), 1).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 240, 245));

    // A hand over the buttons of "Detaylar", the arrow elsewhere.
    QTableView* view = grid->view();
    auto moveTo = [view](int row, int column) {
        const QPoint at = view->visualRect(view->model()->index(row, column)).center();
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        return view->viewport()->cursor().shape();
    };
    EXPECT_EQ(moveTo(invoice, 0), Qt::PointingHandCursor);
    EXPECT_EQ(moveTo(invoice, 2), Qt::ArrowCursor);
    EXPECT_EQ(moveTo(collection, 0), Qt::PointingHandCursor);
}

TEST_F(StatementTest, StatusBarShowsTheDealersInvoiceTotalWhateverTheDates)
{
    erp.db().execute(QStringLiteral("DELETE FROM FATURA WHERE CARIID=?"), {dealerId()});
    erp.db().execute(QStringLiteral("INSERT INTO FATURA (TIP, FISNO, FISTAR, CARIID, GENELTOPLAM, IPTAL) VALUES "
                                    "(20,'X1','2019-05-05',?1,1234.5,0),(22,'X2','2026-01-01',?1,10,0),"
                                    "(20,'X3','2026-01-01',?1,999999,1),(21,'X4','2026-01-01',?1,777,0),"
                                    "(20,'X5','2026-01-01',?2,5000,0)"),
                     {dealerId(), other});
    // Types 20 and 22, not cancelled, this dealer's: 1234.5 + 10, no grouping.
    const QString expected = QStringLiteral("Yıl içindeki toplam fatura tutarı : ") + localAmount("1244,50");
    showWindow();
    query({2025, 3, 1}, {2025, 3, 2});
    EXPECT_EQ(window->statusText()->text(), expected);
    query({2020, 1, 1}, {2020, 1, 2});
    EXPECT_EQ(window->statusText()->text(), expected);

    // At least two digits before the separator, no grouping.
    const QString sep = QLocale().decimalPoint();
    EXPECT_EQ(Statement::invoiceTotalText(5),
              QStringLiteral("Yıl içindeki toplam fatura tutarı : 05") + sep + QStringLiteral("00"));
    EXPECT_EQ(Statement::invoiceTotalText(0),
              QStringLiteral("Yıl içindeki toplam fatura tutarı : 00") + sep + QStringLiteral("00"));
    EXPECT_EQ(Statement::invoiceTotalText(12345.678),
              QStringLiteral("Yıl içindeki toplam fatura tutarı : 12345") + sep + QStringLiteral("68"));
}

TEST_F(StatementTest, ConnectionCheckReconnectsAndGivesUpWithAMessage)
{
    showWindow();
    window->statement()->setRetry(3, 0);
    dm.VelmData->close();
    query({2025, 1, 1}, {2025, 3, 31});
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_TRUE(dm.VelmData->isOpen());
    EXPECT_EQ(window->grid()->rowCount(), 7);

    dm.VelmData->close();
    dm.VelmData->configure({QStringLiteral("sqlite:") + out.filePath(QStringLiteral("yok/erp.db")), {}, {}, {}, {}});
    query({2025, 1, 1}, {2025, 3, 31});
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].startsWith(QStringLiteral("Veritabanı sunucusuna ulaşılamadı (3 deneme).")))
        << dialogs.errors()[0].toStdString();
    EXPECT_EQ(window->grid()->rowCount(), 7); // the grid keeps what it held
}

TEST_F(StatementTest, DetaylarOpensTheLinesOfDomesticSalesInvoicesOnly)
{
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    QTableView* view = window->grid()->view();
    auto clickDetaylar = [view](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(row, 0)).center());
    };

    // Other kinds open nothing: an opening transfer, a collection, a return invoice.
    for (const QString& no : {QStringLiteral("E-9001"), QStringLiteral("E-9003"), QStringLiteral("E-9009")}) {
        clickDetaylar(rowOf(no));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << no.toStdString();
        EXPECT_FALSE(window->statement()->linesLinked()) << no.toStdString();
    }

    struct Seen {
        QString title;
        QSize size;
        QStringList codes;
        QStringList footers;
        QStringList net;
    } seen;
    ModalStep step([&seen](QWidget* modal) {
        auto* detail = qobject_cast<TFatDetay*>(modal);
        ASSERT_NE(detail, nullptr);
        seen.title = detail->windowTitle();
        seen.size = detail->size();
        DataGrid* g = detail->grid();
        for (int r = 0; r < g->rowCount(); ++r) {
            seen.codes << g->cellText(r, 0);
            seen.net << g->cellText(r, 7);
        }
        for (int c = 0; c < g->columnCount(); ++c)
            seen.footers << g->footerText(c);
        detail->close();
    });
    clickDetaylar(rowOf(QStringLiteral("E-9002")));
    ASSERT_TRUE(step.ran());
    EXPECT_EQ(seen.title, QStringLiteral("Fatura Detayları"));
    EXPECT_EQ(seen.size, QSize(900, 415));
    // Invoice 7001's own two lines; not the other dealer's line filed under the same invoice id.
    EXPECT_EQ(seen.codes, (QStringList{QStringLiteral("EKS-001"), QStringLiteral("EKS-002")}));
    EXPECT_EQ(seen.net, (QStringList{localAmount("291,20"), localAmount("1.340,00")}));
    ASSERT_EQ(seen.footers.size(), 8);
    EXPECT_EQ(seen.footers[5], localAmount("1.451,00")); // 251 + 1200
    EXPECT_EQ(seen.footers[6], localAmount("110,00"));   // 10 + 100
    EXPECT_EQ(seen.footers[7], localAmount("1.631,20")); // 291.2 + 1340
    // The lines stay linked until the next query.
    EXPECT_TRUE(window->statement()->linesLinked());
    query({2025, 1, 1}, {2025, 3, 31});
    EXPECT_FALSE(window->statement()->linesLinked());

    // An invoice without lines opens an empty list.
    int empty = -1;
    ModalStep second([&empty](QWidget* modal) {
        auto* detail = qobject_cast<TFatDetay*>(modal);
        empty = detail ? detail->grid()->rowCount() : -2;
        modal->close();
    });
    clickDetaylar(rowOf(QStringLiteral("E-9004")));
    ASSERT_TRUE(second.ran());
    EXPECT_EQ(empty, 0);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(StatementTest, ExportBeforeTheFirstQueryIsRefused)
{
    showWindow();
    for (QAction* a : {window->pdfDetailedAction(), window->pdfSummaryAction(), window->excelDetailedAction(),
                       window->excelSummaryAction()})
        a->trigger();
    EXPECT_EQ(dialogs.errors().size(), 4);
    EXPECT_TRUE(dialogs.errors()[0].contains(QStringLiteral("Sorgula")));
    for (const auto& s : dialogs.shown)
        EXPECT_NE(s.kind, ScriptedDialogs::Kind::SaveFile);
}

TEST_F(StatementTest, SummaryPdfPrintsTheListedRowsAndTheirTotals)
{
    showWindow();
    const QStringList menu{window->pdfButton()->menu()->actions()[0]->text(),
                           window->pdfButton()->menu()->actions()[1]->text()};
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Detaylı Ekstre"), QStringLiteral("Detaysız Ekstre")}));

    // Default start: the carry-forward row is hidden, so neither printed nor counted.
    query({2025, 1, 1}, {2025, 3, 31});
    const QString path = exportTo(window->pdfSummaryAction(), QStringLiteral("ozet"));
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".pdf")));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Dosyanız ") + path + QStringLiteral(".pdf yoluna kaydedildi"));
    EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Kind::SaveFile);
    QString text = pdfText(path + QStringLiteral(".pdf"));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("İşlem Sayısı :\\s+7\\b")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Nakli Yekün")));
    // Debits 1000 + 5 + 300 + 200, credits 100 + 30 + 40; "Bakiye" their difference.
    for (const QString& v : {QStringLiteral("1.505,00"), QStringLiteral("170,00"), QStringLiteral("1.335,00")})
        EXPECT_TRUE(text.contains(v)) << v.toStdString();
    for (const char* caption : {"Evrak Tipi", "Evrak No", "Evrak Tarihi", "Evrak Açıklaması", "Borç", "Alacak",
                                "Bakiye", "Toplam Borç", "Toplam Alacak"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_FALSE(text.contains(QStringLiteral("Ürün Kodu")));

    // A later start shows the carry-forward row: printed, counted and in the totals; "Bakiye" is debits
    // minus credits of the printed rows, and the rows' running balance goes on from the carried 1300 to the
    // same 1335 (5, 1305, 1205, 1405, 1365, 1335).
    query({2025, 3, 1}, {2025, 3, 31});
    const QString later = exportTo(window->pdfSummaryAction(), QStringLiteral("sonra.pdf"));
    text = pdfText(later);
    EXPECT_TRUE(text.contains(QStringLiteral("Nakli Yekün")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("İşlem Sayısı :\\s+6\\b")))) << text.toStdString();
    // Carried forward: 1000 + 300 debit; then 5 + 200 debit, 100 + 30 + 40 credit.
    for (const QString& v :
         {QStringLiteral("1.505,00"), QStringLiteral("170,00"), QStringLiteral("1.335,00"), QStringLiteral("1.305,00"),
          QStringLiteral("1.205,00"), QStringLiteral("1.405,00"), QStringLiteral("1.365,00")})
        EXPECT_TRUE(text.contains(v)) << v.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("-95,00"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(later + QStringLiteral(".pdf")));

    // A cancelled dialog writes nothing and says nothing.
    const int shown = int(dialogs.messages().size());
    window->pdfSummaryAction()->trigger();
    EXPECT_EQ(dialogs.messages().size(), shown);
}

// A document number or an amount wider than its column is printed smaller, whole inside the column, instead of
// being cut at the column's edge (which reads as another number; a cut amount runs into its neighbour's text). Columns
// from the page's left edge: the 10 mm margin, then "Evrak No" 36–60 mm and "Alacak" 216–236 mm.
TEST_F(StatementTest, LongDocumentNumbersAndAmountsPrintWholeInTheirColumns)
{
    erp.db().execute(QStringLiteral("UPDATE CARI_HAREKET SET EVRAKNO='FTR2025-0000009002' WHERE ID=9002"));
    erp.db().execute(QStringLiteral("UPDATE CARI_HAREKET SET TUTAR=98765432.1 WHERE ID=9003"));
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    const QString path = exportTo(window->pdfSummaryAction(), QStringLiteral("uzun.pdf"));
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();

    struct Expected {
        QString word;
        double left, right;
    };
    const Expected cases[] = {{QStringLiteral("FTR2025-0000009002"), 46, 70},
                              {QStringLiteral("98.765.432,10"), 226, 246}};
    const QList<PdfWord> words = pdfWords(path);
    for (const Expected& c : cases) {
        const auto found =
            std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text.contains(c.word); });
        ASSERT_NE(found, words.end()) << c.word.toStdString();
        EXPECT_GE(found->left, c.left) << found->text.toStdString();
        EXPECT_LE(found->right, c.right) << found->text.toStdString();
    }
}

// "ekstre" typed where "ekstre.pdf" exists: the dialog asked about "ekstre" only, so the program asks before
// replacing; No keeps the old file and writes nothing, Yes replaces it.
TEST_F(StatementTest, ExportAsksBeforeReplacingTheFileItsExtensionNames)
{
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    const QString existing = out.filePath(QStringLiteral("ekstre.pdf"));
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("eski ekstre");
    old.close();

    dialogs.questionAnswers = {false};
    exportTo(window->pdfSummaryAction(), QStringLiteral("ekstre"));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].kind, ScriptedDialogs::Kind::Question);
    EXPECT_EQ(dialogs.shown[1].text,
              QDir::toNativeSeparators(existing) + QStringLiteral(" zaten var.\nDeğiştirmek istiyor musunuz?"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("eski ekstre"));
    old.close();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("ekstre.pdf")});

    dialogs.questionAnswers = {true};
    exportTo(window->pdfSummaryAction(), QStringLiteral("ekstre"));
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Dosyanız ") + existing + QStringLiteral(" yoluna kaydedildi")});
    EXPECT_TRUE(pdfText(existing).contains(QStringLiteral("Toplam Borç")));
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
}

TEST_F(StatementTest, DetailedReportPrintsInvoiceLinesUnderSalmonInvoiceRows)
{
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    const QString path = exportTo(window->pdfDetailedAction(), QStringLiteral("detayli.pdf"));
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    const QString text = pdfText(path);
    // Line headers under the three invoice rows (9004 without lines, the return 9009 with the lines of 7001).
    EXPECT_EQ(text.count(QStringLiteral("Ürün Kodu")), 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("EKS-001")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("301,20"))); // 251 + 50.2, the line's amount with its VAT
    EXPECT_FALSE(window->statement()->linesLinked());

    // The layout: an invoice row salmon with a dashed frame and the line header; another row plain.
    DataSet* rows = window->statement()->EkstreTL;
    InvoiceLines lines(dm.VelmData, dealerId());
    QVector<QVariant> owners;
    for (int r = 0; r < rows->recordCount(); ++r)
        owners << rows->value(r, rows->fieldIndex(QStringLiteral("HAR_OWNER_ID")));
    lines.load(owners);
    StatementRows source(rows, &lines);
    report::Report r;
    StatementReport::build(r, &source, &lines, StatementReport::Kind::Detailed);
    EXPECT_EQ(r.orientation, QPageLayout::Landscape);
    report::Paginator pages(r);
    report::Page page;
    ASSERT_TRUE(pages.next(&page));
    QStringList kinds;
    for (const report::PageItem& item : page.items) {
        if (item.band != report::BandType::MasterData)
            continue;
        if (item.object->name == u"RowBox")
            kinds << (item.fill == QColor(250, 128, 114) && item.frame == report::FrameStyle::Dash
                          ? QStringLiteral("salmon")
                          : QStringLiteral("plain"));
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("plain"), QStringLiteral("plain"), QStringLiteral("salmon"),
                                  QStringLiteral("plain"), QStringLiteral("salmon"), QStringLiteral("plain"),
                                  QStringLiteral("salmon")}));
}

// The fixture's other dealer has lines whose invoice id is the owner id of rows here: -1 (the opening
// transfers), 8001 (the collection 9003) and 7001 (this dealer's invoice). The detailed statement prints
// only this dealer's lines, and only under its invoice rows: 7001's not under the transfer 9005 filed
// under the same id.
TEST_F(StatementTest, DetailedStatementPrintsNoOtherDealersLines)
{
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    const QString pdf = exportTo(window->pdfDetailedAction(), QStringLiteral("detayli.pdf"));
    const QString xlsx = exportTo(window->excelDetailedAction(), QStringLiteral("detayli.xlsx"));
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    const QString workbook =
        QString::fromUtf8(zipEntry(xlsx, "xl/worksheets/sheet1.xml") + zipEntry(xlsx, "xl/sharedStrings.xml"));
    const QString text = pdfText(pdf);
    struct Output {
        const char* name;
        QString content;
    };
    for (const Output& o : {Output{"pdf", text}, Output{"xlsx", workbook}}) {
        SCOPED_TRACE(o.name);
        ASSERT_FALSE(o.content.isEmpty());
        EXPECT_EQ(o.content.count(QStringLiteral("EKS-002")), 2) << "under 9002 and the return 9009";
        EXPECT_FALSE(o.content.contains(QStringLiteral("YABANCI"))) << o.content.toStdString();
    }
}

TEST_F(StatementTest, ExcelExportsAreWorkbooksWithNumbers)
{
    showWindow();
    query({2025, 1, 1}, {2025, 3, 31});
    const QString summary = exportTo(window->excelSummaryAction(), QStringLiteral("ozet"));
    const QString detailed = exportTo(window->excelDetailedAction(), QStringLiteral("detay.xlsx"));
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Dosyanız ") + detailed + QStringLiteral(" yoluna kaydedildi"));
    const QString sheet = QString::fromUtf8(zipEntry(summary + QStringLiteral(".xlsx"), "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>Toplam Borç</t>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1505</v>")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<t>Ürün Kodu</t>")));
    const QString lines = QString::fromUtf8(zipEntry(detailed, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(lines.contains(QStringLiteral("<t>Ürün Kodu</t>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<v>301.2</v>")));
    // Another reader opens both without repair and reads the amounts as numbers (under Turkish settings too).
    const WorkbookReadBack summaryBook = readBackWorkbook(summary + QStringLiteral(".xlsx"));
    const WorkbookReadBack detailedBook = readBackWorkbook(detailed);
    EXPECT_TRUE(summaryBook.problems.isEmpty()) << summaryBook.problems.join(u'\n').toStdString();
    EXPECT_TRUE(detailedBook.problems.isEmpty()) << detailedBook.problems.join(u'\n').toStdString();
    EXPECT_TRUE(summaryBook.numbers.values().contains(1505));
    EXPECT_TRUE(detailedBook.numbers.values().contains(301.2));
    // Readable as opened: no amount or date in a column too narrow for it (Excel's "####").
    EXPECT_EQ(crampedCells(summary + QStringLiteral(".xlsx")), QStringList());
    EXPECT_EQ(crampedCells(detailed), QStringList());
}

TEST_F(StatementTest, BatchedInvoiceLinesMatchTheOneInvoiceQuery)
{
    Statement statement;
    erp.db().execute(
        QStringLiteral("INSERT INTO STK_FIS_HAR (BOLUMID, FISTIPI, FATFISID, CARIID, KARTID, MIKTAR, SATIRTOPLAM) "
                       "VALUES (12600,10,7003,?1,5,1,11),(12600,10,7003,?1,6,2,22),(12700,20,7004,?1,7,3,33)"),
        {dealerId()});
    const QVector<QVariant> owners{7001, 7002, QVariant(), 7003, 7001, 7004, 8001};
    InvoiceLines lines(dm.VelmData, dealerId(), 2);
    lines.load(owners);
    EXPECT_EQ(lines.queries(), 3); // five distinct ids, two per query
    const int code = lines.fieldIndex(QStringLiteral("URUNKOD"));
    const int net = lines.fieldIndex(QStringLiteral("SATIR_GENEL_TOPLAM"));
    ASSERT_GE(code, 0);
    for (const QVariant& id : owners) {
        SCOPED_TRACE(id.toString().toStdString());
        statement.FatHarEkstre->close();
        statement.FatHarEkstre->setParam(QStringLiteral("CARIID"), dealerId());
        statement.FatHarEkstre->setParam(QStringLiteral("HAR_OWNER_ID"), id);
        statement.FatHarEkstre->open();
        lines.setOwner(id);
        ASSERT_EQ(lines.rowCount(), statement.FatHarEkstre->recordCount());
        const int oneCode = statement.FatHarEkstre->fieldIndex(QStringLiteral("URUNKOD"));
        const int oneNet = statement.FatHarEkstre->fieldIndex(QStringLiteral("SATIR_GENEL_TOPLAM"));
        for (int r = 0; r < lines.rowCount(); ++r) {
            EXPECT_EQ(lines.value(r, code), statement.FatHarEkstre->value(r, oneCode));
            EXPECT_EQ(lines.value(r, net), statement.FatHarEkstre->value(r, oneNet));
        }
    }
}

} // namespace
