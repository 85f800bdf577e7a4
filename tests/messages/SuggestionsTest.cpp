/*
 * Tests the suggestion and complaint list window, OneriSikayet, and its message dialog, SO_Yaz,
 * for a logged-in dealer on a seeded ERP. The fixture fixes the clock, logs in two users and
 * creates both windows. withList shows the list modally and closes it with Escape, and withDialog
 * clicks a list button inside it and works in the dialog it opens, so tests nest a withDialog
 * inside a withList. The tests check the subject and message rules, the field limits, what is
 * filed in B2B_ONERI_SIKAYET, the per-user filter, the refresh timer and the read-only answer
 * view.
 */
#include "messages/Suggestions.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "messages/TOneriSikayet.h"
#include "messages/TSO_Yaz.h"
#include "platform/Clock.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"
#include "toolkit/CaptionBar.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString UserA = QStringLiteral("CPU-AAAA");
const QString UserB = QStringLiteral("CPU-BBBB");
// The clock returns this moment in every test, so the filing time in TARIHSAAT and the listed time
// are known in advance.
const QDateTime Now(QDate(2026, 6, 15), QTime(14, 30, 5));

// The list window and its message dialog for a logged-in dealer on a seeded ERP.
class SuggestionsTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        Clock::setNow([] { return Now; });
        // B logs in first so that B also has a login row, which useUser can switch to later.
        login(0, UserB);
        login(0, UserA); // UserLogin on A's row
        SO_Yaz = new TSO_Yaz();
        OneriSikayet = new TOneriSikayet();
    }
    void TearDown() override
    {
        delete OneriSikayet;
        delete SO_Yaz;
        // Clears the fixed time again so it does not reach other tests.
        Clock::setNow({});
    }
    void useUser(const QString& name)
    {
        // Reopens UserLogin with the other name as parameter P, which switches the current user
        // without a new login.
        dm.UserLogin->close();
        dm.UserLogin->setParam(QStringLiteral("P"), name);
        dm.UserLogin->open();
    }
    void fileRow(int dealer, const QString& user, const QString& subject, const QString& answer = QString())
    {
        erp.db().execute(
            QStringLiteral("INSERT INTO B2B_ONERI_SIKAYET (CARIID,USERNAME,TARIHSAAT,BASLIK,KONU,CEVAP,"
                           "ISNEW) VALUES (?,?,'2026-06-01 09:15:00',?,'Ayrıntı\r\n',?,?)"),
            {dealer, user, subject, answer.isEmpty() ? QVariant() : QVariant(answer), answer.isEmpty() ? 0 : 1});
    }
    // Shows the list modally, runs `inside` on it and closes it with Escape.
    void withList(const std::function<void()>& inside)
    {
        ModalStep step([&](QWidget* modal) {
            // The step receives the window that is modal once exec has started, so this checks
            // that the list itself was shown.
            EXPECT_EQ(modal, OneriSikayet);
            inside();
            QTest::keyClick(OneriSikayet, Qt::Key_Escape);
        });
        OneriSikayet->exec();
        // Asserting here makes a list that never showed fail the test, instead of passing with no
        // checks run.
        ASSERT_TRUE(step.ran());
        EXPECT_FALSE(OneriSikayet->refreshTimer()->isActive()) << "closing stops the refresh";
    }
    // Clicks a list button and runs `inside` on the dialog it opens; false when no dialog opened.
    bool withDialog(QPushButton* button, const std::function<void()>& inside)
    {
        bool dialogShown = false;
        ModalStep step([&](QWidget* modal) {
            if (modal != SO_Yaz)
                return; // nothing opened: the list is still the modal window
            dialogShown = true;
            EXPECT_FALSE(OneriSikayet->refreshTimer()->isActive()) << "no refresh while the dialog is open";
            inside();
            // If `inside` left the dialog open, Cancel closes it so the dialog's exec returns and
            // the list can go on.
            if (SO_Yaz->isVisible())
                SO_Yaz->cancelButton()->click();
        });
        button->click();
        QTest::qWait(50); // lets the step see the list window itself when nothing opened
        return dialogShown;
    }
    QStringList listedSubjects()
    {
        QStringList subjects;
        // Column 1 holds the subject.
        for (int r = 0; r < OneriSikayet->grid()->rowCount(); ++r)
            subjects << OneriSikayet->grid()->cellText(r, 1);
        return subjects;
    }
    QIcon stateIconAt(int row)
    {
        DataGrid* g = OneriSikayet->grid();
        // Column 4 shows the answered state as an icon in the DecorationRole.
        return g->model()->data(g->model()->index(row, 4), Qt::DecorationRole).value<QIcon>();
    }

    ScriptedDialogs dialogs;
};

TEST_F(SuggestionsTest, WritingChecksTheSubjectFirstThenTheMessageWithItsLineEnds)
{
    struct Case {
        QString subject;
        QString message;
        QString refusal; // empty: accepted
    };
    const QString subjectMsg = QStringLiteral("Lütfen konu başlığı belirleyiniz.");
    const QString messageMsg = QStringLiteral("Mesajınız en az 20 karakterden oluşmalıdır.");
    const Case cases[] = {
        {QString(), QString(), subjectMsg},                                         // empty: the subject is named
        {QStringLiteral("Konu"), QString(18, u'x'), subjectMsg},                    // 4 characters
        {QStringLiteral("Konu1"), QString(18, u'x'), QString()},                    // 5; 18 + CR LF = 20
        {QStringLiteral("Konu1"), QString(17, u'x'), messageMsg},                   // 17 + CR LF = 19
        {QStringLiteral("Konu1"), QStringLiteral("1234567\n1234567"), messageMsg},  // 2 × (7 + 2) = 18
        {QStringLiteral("Konu1"), QStringLiteral("12345678\n12345678"), QString()}, // 2 × (8 + 2) = 20
    };
    // Each case clears the shown messages and sets the result to -1, so a refusal shows as the
    // dialog keeping -1 rather than accepting.
    for (const Case& c : cases) {
        dialogs.shown.clear();
        SO_Yaz->setWritingMode();
        SO_Yaz->setResult(-1);
        SO_Yaz->subjectBox()->setText(c.subject);
        SO_Yaz->messageBox()->setPlainText(c.message);
        SO_Yaz->confirmButton()->click();
        // The label names the failing case in the test output.
        const QString label = c.subject + u'|' + c.message;
        EXPECT_EQ(dialogs.messages(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal})
            << label.toStdString();
        EXPECT_EQ(SO_Yaz->result(), c.refusal.isEmpty() ? int(QDialog::Accepted) : -1) << label.toStdString();
    }
}

TEST_F(SuggestionsTest, TheFieldsHoldNoMoreThanTheirColumns)
{
    SO_Yaz->setWritingMode();
    // 250 characters are typed and 200 are kept.
    SO_Yaz->subjectBox()->setText(QString(250, u'k'));
    EXPECT_EQ(SO_Yaz->subject().size(), 200);
    SO_Yaz->messageBox()->setFocus();
    // In the stored form each line ends in CR LF, which would make 300 + 2 + 300 + 2 = 604
    // characters. It is cut to 500, which keeps 300 + 2 and then 198 more.
    SO_Yaz->messageBox()->setPlainText(QString(300, u'a') + u'\n' + QString(300, u'b'));
    const QString stored = Suggestions::messageText(SO_Yaz->message());
    EXPECT_EQ(stored.size(), 500) << "the stored form, line ends included, fills the column";
    EXPECT_TRUE(stored.startsWith(QString(300, u'a') + QStringLiteral("\r\n")));
}

TEST_F(SuggestionsTest, ANewMessageIsFiledAndListedAtOnceAsNotAnswered)
{
    withList([&] {
        // The refresh runs every 60000 ms, which is one minute.
        EXPECT_EQ(OneriSikayet->size(), QSize(944, 376));
        EXPECT_TRUE(OneriSikayet->refreshTimer()->isActive());
        EXPECT_EQ(OneriSikayet->refreshTimer()->interval(), 60000);
        EXPECT_EQ(OneriSikayet->grid()->rowCount(), 0);
        const bool shown = withDialog(OneriSikayet->newButton(), [&] {
            // The width is the client width of 410 plus 2. The height is ClientHeight plus the
            // caption bar plus 2.
            EXPECT_EQ(SO_Yaz->size(), QSize(410 + 2, TSO_Yaz::ClientHeight + CaptionBar::Height + 2));
            EXPECT_TRUE(SO_Yaz->windowFlags() & Qt::FramelessWindowHint);
            EXPECT_TRUE(SO_Yaz->subjectBox()->isEnabled());
            QTest::keyClicks(SO_Yaz->subjectBox(), QStringLiteral("Teslimat"));
            SO_Yaz->messageBox()->insertPlainText(QStringLiteral("Kargo geç geldi.")); // QTest types ASCII only
            QTest::keyClick(SO_Yaz->messageBox(), Qt::Key_Return);
            SO_Yaz->messageBox()->insertPlainText(QStringLiteral("İki gün."));
            SO_Yaz->confirmButton()->click();
            EXPECT_FALSE(SO_Yaz->isVisible());
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
        EXPECT_TRUE(OneriSikayet->refreshTimer()->isActive()) << "the refresh runs again after the dialog";
        ASSERT_EQ(listedSubjects(), QStringList{QStringLiteral("Teslimat")});
        DataGrid* g = OneriSikayet->grid();
        // This is the fixed clock's time, shown to the minute.
        EXPECT_EQ(g->cellText(0, 0), QStringLiteral("15.06.2026 14:30"));
        // The grid joins the message's lines with a space.
        EXPECT_EQ(g->cellText(0, 2), QStringLiteral("Kargo geç geldi. İki gün.")) << "one line per message";
        EXPECT_EQ(g->cellText(0, 3), QString());
        // Icons are compared by cacheKey: an unanswered row shows the image keyed "0", not the one
        // keyed "1".
        EXPECT_EQ(stateIconAt(0).cacheKey(), g->column(4).images.value(QStringLiteral("0")).cacheKey());
        EXPECT_NE(stateIconAt(0).cacheKey(), g->column(4).images.value(QStringLiteral("1")).cacheKey());
        // The footer counts the listed rows.
        EXPECT_EQ(g->footerText(0), QStringLiteral("1"));
    });
    // These database checks run after the list has closed.
    ASSERT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET")).toInt(), 1);
    auto column = [&](const char* name) {
        return erp.scalar(QStringLiteral("SELECT %1 FROM B2B_ONERI_SIKAYET").arg(QLatin1String(name)));
    };
    EXPECT_EQ(column("CARIID").toInt(), dealerId());
    EXPECT_EQ(column("USERNAME").toString(), UserA);
    EXPECT_EQ(column("TARIHSAAT").toDateTime(), Now);
    EXPECT_EQ(column("BASLIK").toString(), QStringLiteral("Teslimat"));
    // Every line, the last one included, is stored ending in CR LF.
    EXPECT_EQ(column("KONU").toString(), QStringLiteral("Kargo geç geldi.\r\nİki gün.\r\n"));
    EXPECT_TRUE(column("CEVAP").isNull());
    // A newly filed message is not answered, so ISNEW is 0.
    EXPECT_EQ(column("ISNEW").toInt(), 0);
}

TEST_F(SuggestionsTest, CancellingTheDialogFilesNothing)
{
    withList([&] {
        withDialog(OneriSikayet->newButton(), [&] {
            SO_Yaz->subjectBox()->setText(QStringLiteral("Vazgeçilen konu"));
            SO_Yaz->messageBox()->setPlainText(QString(30, u'x'));
            // Escape closes the dialog without confirming, so nothing reaches the table.
            QTest::keyClick(SO_Yaz, Qt::Key_Escape);
        });
        EXPECT_TRUE(OneriSikayet->refreshTimer()->isActive());
    });
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET")).toInt(), 0);
}

TEST_F(SuggestionsTest, EachUserSeesOnlyTheirOwnMessagesOfTheirDealer)
{
    fileRow(dealerId(), UserA, QStringLiteral("A'nın konusu"));
    fileRow(dealerId(), UserB, QStringLiteral("B'nin konusu"));
    fileRow(ErpFixture::dealer(1).id, UserA, QStringLiteral("Başka bayi")); // same machine id, other dealer
    withList([&] { EXPECT_EQ(listedSubjects(), QStringList{QStringLiteral("A'nın konusu")}); });
    // The same list window is shown again, now for B.
    useUser(UserB);
    withList([&] { EXPECT_EQ(listedSubjects(), QStringList{QStringLiteral("B'nin konusu")}); });
}

TEST_F(SuggestionsTest, TheRefreshListsWhatArrivedMeanwhile)
{
    withList([&] {
        EXPECT_EQ(OneriSikayet->grid()->rowCount(), 0);
        fileRow(dealerId(), UserA, QStringLiteral("Başka bilgisayardan değil, aynı kullanıcıdan"));
        // The timer slot is called directly instead of waiting a minute for it.
        OneriSikayet->Timer1Timer();
        EXPECT_EQ(OneriSikayet->grid()->rowCount(), 1);
        erp.db().execute(QStringLiteral("DELETE FROM B2B_ONERI_SIKAYET"));
        // The refresh button reloads as well, and the timer keeps running after the click.
        OneriSikayet->refreshButton()->click();
        EXPECT_EQ(OneriSikayet->grid()->rowCount(), 0);
        EXPECT_TRUE(OneriSikayet->refreshTimer()->isActive());
    });
}

TEST_F(SuggestionsTest, AnAnswerIsReadInTheWideReadOnlyDialog)
{
    fileRow(dealerId(), UserA, QStringLiteral("Soru bir"));
    // Only this row has an answer, so it alone has ISNEW = 1.
    fileRow(dealerId(), UserA, QStringLiteral("Soru iki"), QStringLiteral("Cevabımız şudur."));
    withList([&] {
        ASSERT_EQ(listedSubjects(), (QStringList{QStringLiteral("Soru bir"), QStringLiteral("Soru iki")}));
        DataGrid* g = OneriSikayet->grid();
        EXPECT_EQ(stateIconAt(1).cacheKey(), g->column(4).images.value(QStringLiteral("1")).cacheKey());
        // Selects "Soru iki", the answered row, before the answer button is clicked.
        g->setCurrentDataRow(1);
        const bool shown = withDialog(OneriSikayet->answerButton(), [&] {
            // The answer view is 830 + 2 wide, against 410 + 2 when writing.
            EXPECT_EQ(SO_Yaz->size().width(), 830 + 2);
            EXPECT_FALSE(SO_Yaz->subjectBox()->isEnabled());
            EXPECT_EQ(SO_Yaz->subject(), QStringLiteral("Soru iki"));
            EXPECT_TRUE(SO_Yaz->messageBox()->isReadOnly());
            // The stored "Ayrıntı" with CR LF is shown without its line end.
            EXPECT_EQ(SO_Yaz->message(), QStringLiteral("Ayrıntı"));
            EXPECT_TRUE(SO_Yaz->answerBox()->isReadOnly());
            EXPECT_EQ(SO_Yaz->answerBox()->toPlainText(), QStringLiteral("Cevabımız şudur."));
            EXPECT_TRUE(SO_Yaz->answerGroup()->isVisibleTo(SO_Yaz));
            SO_Yaz->confirmButton()->click(); // only closes
            EXPECT_FALSE(SO_Yaz->isVisible());
            EXPECT_EQ(SO_Yaz->result(), int(QDialog::Rejected));
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_TRUE(OneriSikayet->refreshTimer()->isActive());
    });
    // Viewing an answer leaves ISNEW unchanged: one row still has ISNEW = 1, and there are still
    // two rows.
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET WHERE ISNEW=1")).toInt(), 1);
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET")).toInt(), 2);
}

TEST_F(SuggestionsTest, ViewingAnAnswerOnAnEmptyListDoesNothing)
{
    withList([&] {
        // With no row to view, the answer button opens no dialog and shows no message, so
        // withDialog returns false.
        EXPECT_FALSE(withDialog(OneriSikayet->answerButton(), [] {}));
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_TRUE(OneriSikayet->refreshTimer()->isActive());
    });
}

} // namespace
