// A dealer's working day on the main window, with the program's timers run on a simulated clock: the
// advertisement strip rebuilt, the announcement read, answers counted and alerted, searches and basket
// changes in between. After the first hour the process keeps its size, its open files and its files on disk.
#include "account/TStokAnaliz.h"
#include "app/AdvertStrip.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "basket/BasketPanel.h"
#include "catalogue/AdvertPictures.h"
#include "catalogue/QuantitySpinBox.h"
#include "catalogue/TGorsel.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/TStokIncele.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "platform/Clock.h"
#include "startup/Startup.h"
#include "tests/startup/ProcessUse.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "toolkit/DesktopAlert.h"
#include "toolkit/Marquee.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString MachineUser = QStringLiteral("CPU-LONGDAY");
const QDateTime Morning(QDate(2026, 6, 15), QTime(8, 30));
constexpr qint64 Minute = 60 * 1000;
constexpr qint64 Hour = 60 * Minute;

// The program's timers on a simulated clock. An active timer fires, through its own timeout signal (so the
// program's connections run as they would), once its interval has passed on the clock; Clock::now() follows
// the simulated time. Timers quicker than a second only move pictures: they fire once a simulated second.
class SimulatedTimers
{
public:
    void watch(QTimer* timer)
    {
        for (const Entry& e : m_entries)
            if (e.timer == timer)
                return;
        m_entries.push_back({timer, -1, 0});
    }
    int fired(QTimer* timer) const
    {
        for (const Entry& e : m_entries)
            if (e.timer == timer)
                return e.fired;
        return 0;
    }
    qint64 now() const { return m_now; }
    QDateTime time() const { return Morning.addMSecs(m_now); }

    // Runs every timer due up to `until`, in order of time. A handler may restart its timer with another
    // interval; the next time counts from the firing with the interval it has then.
    void runUntil(qint64 until)
    {
        for (;;) {
            size_t next = m_entries.size();
            for (size_t i = 0; i < m_entries.size(); ++i) {
                Entry& e = m_entries[i];
                if (!e.timer || !e.timer->isActive()) {
                    e.due = -1;
                    continue;
                }
                if (e.due < 0)
                    e.due = m_now + period(e.timer);
                if (next == m_entries.size() || e.due < m_entries[next].due)
                    next = i;
            }
            if (next == m_entries.size() || m_entries[next].due > until)
                break;
            m_now = m_entries[next].due;
            QPointer<QTimer> timer = m_entries[next].timer;
            if (timer->isSingleShot())
                timer->stop();
            ++m_entries[next].fired;
            QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
            m_entries[next].due = timer && timer->isActive() ? m_now + period(timer) : -1;
        }
        m_now = until;
    }

private:
    struct Entry {
        QPointer<QTimer> timer;
        qint64 due;
        int fired;
    };
    static qint64 period(const QTimer* timer) { return qMax<qint64>(timer->interval(), 1000); }

    std::vector<Entry> m_entries;
    qint64 m_now = 0;
};

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

class LongDayTest : public ::testing::Test, protected MainWindowSession
{
protected:
    void SetUp() override
    {
        // Temporary files of the day land in a folder of this test only.
        m_tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        Clock::setNow([this] { return timers.time(); });
        openMainWindow(MachineUser);
        main->toolClick(TB2BMain::Tool::Search);
        ASSERT_NE(SearchForm, nullptr);
        for (QTimer* t : {main->basketTimer(), main->scrollTimer(), main->buildTimer(), main->announceTimer(),
                          main->answerTimer(), SearchForm->adverts()->timer()})
            timers.watch(t);
    }
    void TearDown() override
    {
        DesktopAlert::closeAll();
        closeMainWindow();
        Clock::setNow({});
        if (m_tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmpdir);
    }

    QString codeOf(int id) { return erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {id}).toString(); }

    // The search box, then the product window from the found row, Enter adds one.
    void search(int id)
    {
        SearchForm->searchBox()->setText(codeOf(id));
        SearchForm->textSearch();
    }
    void add(int id)
    {
        search(id);
        DataGrid* grid = SearchForm->grid();
        DataSet* ds = grid->dataSet();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (ds->value(r, ds->fieldIndex(QStringLiteral("ID"))).toInt() == id)
                grid->setCurrentDataRow(r);
        ModalStep step([](QWidget* w) {
            auto* window = qobject_cast<TStokIncele*>(w);
            ASSERT_NE(window, nullptr);
            window->quantityBox()->setText(QStringLiteral("2"));
            QTest::keyClick(window->quantityBox(), Qt::Key_Return);
            if (window->isVisible())
                window->cancelButton()->click();
        });
        TStokIncele::open(QStringLiteral("SEARCH"));
        ASSERT_TRUE(step.ran());
        if (StokIncele)
            timers.watch(StokIncele->countTimer());
    }
    // The basket panel's menu on the line of a product.
    void onLine(int id, const QString& item)
    {
        BasketPanel* panel = SearchForm->basketPanel();
        DataSet* basket = dm.BasketGet;
        for (int r = 0; r < basket->recordCount(); ++r)
            if (basket->value(r, basket->fieldIndex(QStringLiteral("STOKID"))).toInt() == id) {
                panel->grid()->setCurrentDataRow(r);
                for (QAction* a : panel->menu()->actions())
                    if (a->text() == item)
                        a->trigger();
                return;
            }
        ADD_FAILURE() << "no basket line of product " << id;
    }
    int basketLines()
    {
        return erp.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=?"), {dealerId()}).toInt();
    }

    // One simulated hour: a search every five minutes, a product added every twenty and changed or removed
    // after, an answer to a suggestion every half hour, a new announcement every hour; the timers in between.
    void workHour(int hour)
    {
        for (int minute = 0; minute < 60; minute += 5) {
            const int step = hour * 12 + minute / 5;
            search(1 + step % ErpFixture::Products);
            if (minute % 20 == 0) {
                const int product = 1 + (step * 7) % ErpFixture::Products;
                add(product);
                dialogs.inputAnswers = {QStringLiteral("3")};
                onLine(product, QStringLiteral("Miktar Değiştir"));
                dialogs.questionAnswers = {true};
                onLine(product, QStringLiteral("Sil"));
            }
            if (minute % 30 == 0)
                erp.db().execute(QStringLiteral("INSERT INTO B2B_ONERI_SIKAYET (CARIID,USERNAME,BASLIK,CEVAP,ISNEW) "
                                                "VALUES (?,?,'Teslimat','Cevaplandı',1)"),
                                 {dealerId(), MachineUser});
            if (minute == 0)
                erp.db().execute(QStringLiteral("UPDATE REKLAM SET REKLAMTEXT=?"),
                                 {QStringLiteral("Duyuru %1: yeni ürünler geldi").arg(hour)});
            // A notification stays its while on the same clock.
            for (DesktopAlert* alert : DesktopAlert::stack())
                for (QTimer* t : alert->findChildren<QTimer*>())
                    timers.watch(t);
            timers.runUntil(timers.now() + 5 * Minute);
            // What the event loop does between the dealer's clicks: repaint, delete what was let go.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir temp;
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    SimulatedTimers timers;

private:
    QByteArray m_tmpdir;
};

TEST_F(LongDayTest, AfterTheFirstHourMemoryOpenFilesAndFilesOnDiskStayFlat)
{
    workHour(0);
    const qint64 memoryAfterFirstHour = residentBytes();
    const int filesOpenAfterFirstHour = openFiles();
    const QStringList programFiles = filesUnder(folder.path());
    const QStringList tempFiles = filesUnder(temp.path());
    ASSERT_GT(memoryAfterFirstHour, 0);

    for (int hour = 1; hour < 8; ++hour)
        workHour(hour);

    EXPECT_EQ(timers.now(), 8 * Hour);
    // The day did what it says: the strip rebuilt every quarter of an hour, the announcement read every three
    // minutes and the answers counted every minute, following the database.
    EXPECT_EQ(timers.fired(main->buildTimer()), 32);
    EXPECT_GE(timers.fired(main->announceTimer()), 160);
    EXPECT_GE(timers.fired(main->answerTimer()), 470);
    EXPECT_EQ(main->announcement()->itemText(0), QStringLiteral("Duyuru 7: yeni ürünler geldi"));
    EXPECT_EQ(main->answersSeen(), 16);
    EXPECT_FALSE(main->advertStrip()->findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(basketLines(), 0) << "every line added was removed again";
    EXPECT_EQ(dialogs.errors(), QStringList());

    const qint64 memoryAtEnd = residentBytes();
    EXPECT_LT(double(memoryAtEnd), double(memoryAfterFirstHour) * 1.05)
        << "resident memory grew from " << memoryAfterFirstHour << " to " << memoryAtEnd << " bytes";
    EXPECT_LE(openFiles(), filesOpenAfterFirstHour);
    EXPECT_EQ(filesUnder(folder.path()), programFiles);
    EXPECT_EQ(filesUnder(temp.path()), tempFiles);
    std::printf("long day: resident memory %lld -> %lld bytes (%+.2f %%), open files %d -> %d\n",
                static_cast<long long>(memoryAfterFirstHour), static_cast<long long>(memoryAtEnd),
                100.0 * double(memoryAtEnd - memoryAfterFirstHour) / double(memoryAfterFirstHour),
                filesOpenAfterFirstHour, openFiles());
}

} // namespace
