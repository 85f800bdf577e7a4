// What the dealer owes by days overdue, worked out from the statement's rows: the buckets of hand-made
// statements, the window's bucket panel and its filter, the reports' summary and the main window's status bar.
#include "account/OverdueBuckets.h"
#include "account/Statement.h"
#include "account/TExtreForm.h"
#include "app/TB2BMain.h"
#include "grid/DataGrid.h"
#include "platform/Clock.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ExportedFiles.h"
#include "tests/support/LocalAmount.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Today is 2026-06-15 (ErpFixture::today()).
enum Kind { Invoice, Payment, CreditNote };
struct Move {
    Kind kind;
    const char* date;
    const char* due; // "" for none
    double amount;
};

struct Case {
    const char* name;
    std::vector<Move> moves;
    // Not due, 1-30, 31-60, 61-90, over 90 days: worked out by hand.
    std::array<double, 5> buckets;
    const char* oldestOverdue; // "" for none
    double unapplied;
};

const Case Cases[] = {
    {"no invoices", {}, {0, 0, 0, 0, 0}, "", 0},
    // 150 paid covers both.
    {"all paid",
     {{Invoice, "2026-04-01", "2026-05-01", 100},
      {Invoice, "2026-06-01", "2026-06-30", 50},
      {Payment, "2026-06-05", "", 150}},
     {0, 0, 0, 0, 0},
     "",
     0},
    // 70 + 50 paid settle A (due 9 Feb, 126 days) and 20 of E (due 1 April, 75 days, 60 left); B due 1 May
    // is 45 days over, C due 1 June 14 days, D due 15 July not yet.
    {"partial payments",
     {{Invoice, "2026-01-10", "2026-02-09", 100},
      {Payment, "2026-03-01", "", 70},
      {Invoice, "2026-03-01", "2026-04-01", 80},
      {Invoice, "2026-04-01", "2026-05-01", 200},
      {Invoice, "2026-05-20", "2026-06-01", 300},
      {Payment, "2026-06-10", "", 50},
      {Invoice, "2026-06-10", "2026-07-15", 400}},
     {400, 300, 200, 60, 0},
     "2026-04-01",
     0},
    // The return of 300, made after both, settles the older X (due 1 March, 106 days) first: 200 of it left.
    {"credit note",
     {{Invoice, "2026-02-01", "2026-03-01", 500},
      {Invoice, "2026-06-01", "2026-06-10", 250},
      {CreditNote, "2026-06-12", "", 300}},
     {0, 250, 0, 0, 200},
     "2026-03-01",
     0},
    // Oldest by due date, not by invoice date: the 100 paid settles G (due 1 March), F (due 5 June, 10 days)
    // stays open although it was invoiced first.
    {"the oldest due is settled first",
     {{Invoice, "2026-01-05", "2026-06-05", 100},
      {Invoice, "2026-02-01", "2026-03-01", 100},
      {Payment, "2026-03-10", "", 100}},
     {0, 100, 0, 0, 0},
     "2026-06-05",
     0},
    // Without a due date an invoice is due on its date: 1 June is 14 days ago, 1 February 134, today none.
    {"invoices without a due date",
     {{Invoice, "2026-06-01", "", 100},
      {Invoice, "2026-02-01", "", 70},
      {Invoice, "2026-06-14", "2026-07-14", 30},
      {Invoice, "2026-06-15", "", 16}},
     {46, 100, 0, 0, 70},
     "2026-02-01",
     0},
    // 30 days over is the first bucket, 31 the second, 90 the fourth, 91 the last; due today is not overdue.
    {"bucket edges",
     {{Invoice, "2026-01-01", "2026-05-16", 1},
      {Invoice, "2026-01-01", "2026-05-15", 2},
      {Invoice, "2026-01-01", "2026-03-17", 4},
      {Invoice, "2026-01-01", "2026-03-16", 8},
      {Invoice, "2026-01-01", "2026-06-15", 16}},
     {16, 1, 2, 4, 8},
     "2026-03-16",
     0},
    // Owed but not yet due: nothing overdue, no oldest due date.
    {"nothing due yet", {{Invoice, "2026-06-10", "2026-07-10", 100}}, {100, 0, 0, 0, 0}, "", 0},
    // 1000 paid against 300 owed: nothing open, 700 paid in advance.
    {"a payment larger than every invoice",
     {{Invoice, "2025-12-01", "2026-01-01", 100},
      {Payment, "2026-06-02", "", 1000},
      {Invoice, "2026-06-01", "2026-07-01", 200}},
     {0, 0, 0, 0, 0},
     "",
     700},
};

class OverdueTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        Clock::setNow([] { return QDateTime(ErpFixture::today(), QTime(10, 0)); });
        login(0);
        erp.db().execute(QStringLiteral("DELETE FROM CARI_HAREKET WHERE CARIID=?"), {dealerId()});
    }
    void TearDown() override
    {
        Clock::setNow({});
        B2BMain = nullptr;
    }
    // The movements as the ERP files them: a sales invoice (12700/20, debit), a collection (13130/11, credit),
    // a return invoice (12700/21, credit). Document numbers E-1, E-2, ... in the given order.
    void insert(const std::vector<Move>& moves)
    {
        erp.db().execute(QStringLiteral("DELETE FROM CARI_HAREKET WHERE CARIID=?"), {dealerId()});
        int n = 0;
        for (const Move& m : moves) {
            ++n;
            const int section = m.kind == Payment ? 13130 : 12700;
            const int type = m.kind == Invoice ? 20 : m.kind == Payment ? 11 : 21;
            const QString due = QString::fromLatin1(m.due);
            erp.db().execute(
                QStringLiteral("INSERT INTO CARI_HAREKET (ID, CARIID, TARIH, VADETARIHI, ISLEMTIPI, OWN_BOLUMID, "
                               "FISTIPI, OWNERID, EVRAKNO, IZAH, TUTAR, DOVIZKODU, SUBEID) "
                               "VALUES (?,?,?,?,?,?,?,-1,?,'',?,'TL',1)"),
                {9100 + n, dealerId(), QString::fromLatin1(m.date) + QStringLiteral(" 00:00:00"),
                 due.isEmpty() ? QVariant() : QVariant(due + QStringLiteral(" 00:00:00")), m.kind == Invoice ? 0 : 1,
                 section, type, QStringLiteral("E-%1").arg(n), m.amount});
        }
    }
    void showWindow()
    {
        window = std::make_unique<TExtreForm>();
        ExtreForm = window.get();
        window->resize(1100, 650);
        window->show();
    }
    void query()
    {
        window->startEdit()->setDate({2025, 1, 1});
        window->endEdit()->setDate(ErpFixture::today());
        QTest::mouseClick(window->queryButton(), Qt::LeftButton);
    }
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < window->grid()->rowCount(); ++r)
            out << window->grid()->cellText(r, 2);
        return out;
    }
    QString exportTo(QAction* action, const QString& name)
    {
        const QString path = out.filePath(name);
        dialogs.fileAnswers.push_back(path);
        action->trigger();
        return path;
    }

    ScriptedDialogs dialogs;
    QTemporaryDir out;
    std::unique_ptr<TExtreForm> window;
};

TEST_F(OverdueTest, BucketsOfHandMadeStatements)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        insert(c.moves);
        Statement statement;
        statement.query({2025, 1, 1}, ErpFixture::today(), false);
        const OverdueBuckets& o = statement.overdue();
        for (int b = 0; b < OverdueBuckets::BucketCount; ++b)
            EXPECT_NEAR(o.amount(b), c.buckets[size_t(b)], 1e-9) << OverdueBuckets::caption(b).toStdString();
        EXPECT_NEAR(o.overdueTotal(), c.buckets[1] + c.buckets[2] + c.buckets[3] + c.buckets[4], 1e-9);
        EXPECT_EQ(o.oldestOverdueDue(), QDate::fromString(QString::fromLatin1(c.oldestOverdue), Qt::ISODate));
        EXPECT_NEAR(o.unappliedCredit(), c.unapplied, 1e-9);
    }
}

TEST_F(OverdueTest, ABucketFiltersTheGridToItsInvoices)
{
    insert(Cases[2].moves); // partial payments
    showWindow();
    query();
    EXPECT_EQ(listed().size(), 7);
    EXPECT_EQ(window->bucketButton(OverdueBuckets::Days31To60)->text(),
              QStringLiteral("31-60 Gün\n") + localAmount("200,00 TL"));
    EXPECT_EQ(window->overdueTotal()->text(), QStringLiteral("Vadesi Geçen :\n") + localAmount("560,00 TL"));
    // Settled in full: nothing to show behind the bucket.
    EXPECT_FALSE(window->bucketButton(OverdueBuckets::Over90)->isEnabled());
    QTest::mouseClick(window->bucketButton(OverdueBuckets::Days61To90), Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("E-3")});
    EXPECT_TRUE(window->bucketButton(OverdueBuckets::Days61To90)->isChecked());
    QTest::mouseClick(window->bucketButton(OverdueBuckets::NotDue), Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("E-7")});
    EXPECT_FALSE(window->bucketButton(OverdueBuckets::Days61To90)->isChecked());
    // A second click on the bucket shown lists every row again; so does the next query.
    QTest::mouseClick(window->bucketButton(OverdueBuckets::NotDue), Qt::LeftButton);
    EXPECT_EQ(listed().size(), 7);
    QTest::mouseClick(window->bucketButton(OverdueBuckets::Days1To30), Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("E-5")});
    query();
    EXPECT_EQ(listed().size(), 7);
    EXPECT_FALSE(window->bucketButton(OverdueBuckets::Days1To30)->isChecked());
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
}

TEST_F(OverdueTest, TheMainWindowShowsTheOverdueTotalInRed)
{
    TB2BMain main;
    B2BMain = &main;
    insert(Cases[3].moves); // credit note: 450 overdue, the oldest due 1 March
    showWindow();
    query();
    QLabel* panel = main.overduePanel();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->text(), QStringLiteral("Vadesi Geçen : ") + localAmount("450,00 TL"));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("En eski vade tarihi : 01.03.2026"));
    EXPECT_TRUE(panel->styleSheet().contains(QStringLiteral("#c00000")));
    // Paid off: the figure goes.
    insert(Cases[1].moves);
    query();
    EXPECT_TRUE(panel->isHidden());
}

// After the login the main window reads the figure itself, from the statement the window shows first; a
// failing read leaves the panel as it was, without a message.
TEST_F(OverdueTest, TheMainWindowReadsTheFigureOnceShown)
{
    TB2BMain main;
    B2BMain = &main;
    insert(Cases[3].moves); // credit note: 450 overdue, the oldest due 1 March
    TB2BMain::setOverdueReader(&Statement::overdueToday);
    main.show();
    EXPECT_TRUE(main.overdueTimer()->isActive());
    main.OverdueTimer();
    QLabel* panel = main.overduePanel();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->text(), QStringLiteral("Vadesi Geçen : ") + localAmount("450,00 TL"));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("En eski vade tarihi : 01.03.2026"));
    TB2BMain::setOverdueReader([]() -> std::pair<double, QDate> { throw std::runtime_error("bağlantı yok"); });
    main.OverdueTimer();
    EXPECT_EQ(panel->text(), QStringLiteral("Vadesi Geçen : ") + localAmount("450,00 TL"));
    TB2BMain::setOverdueReader({});
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(OverdueTest, TheSummaryReportsCarryTheBuckets)
{
    insert(Cases[2].moves); // 400 / 300 / 200 / 60 / 0, 560 overdue
    showWindow();
    query();
    const QString pdf = exportTo(window->pdfSummaryAction(), QStringLiteral("ozet.pdf"));
    const QString xlsx = exportTo(window->excelSummaryAction(), QStringLiteral("ozet.xlsx"));
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    const QString text = pdfText(pdf);
    for (const char* caption : {"Vade Analizi", "Vadesi Gelmemiş", "1-30 Gün", "31-60 Gün", "61-90 Gün", "90 Gün Üzeri",
                                "Vadesi Geçen Toplam"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    // The report's own Turkish figures, whatever the regional settings.
    for (const char* amount : {"400,00", "300,00", "200,00", "60,00", "560,00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(amount))) << amount;
    const WorkbookReadBack book = readBackWorkbook(xlsx);
    EXPECT_TRUE(book.problems.isEmpty()) << book.problems.join(u'\n').toStdString();
    for (double amount : {400.0, 300.0, 200.0, 60.0, 560.0})
        EXPECT_TRUE(book.numbers.values().contains(amount)) << amount;
}

} // namespace
