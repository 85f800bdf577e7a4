/*
 * Tests the main window TB2BMain by calling its timer handlers directly instead of waiting for the
 * timers to fire. Each test then checks the widgets, the timers, the database and the dialogs that
 * ScriptedDialogs records. The fixture logs a dealer into the test ERP database through
 * DealerSession, gives the window a temporary program folder and points the global B2BMain at the
 * window under test. TearDown undoes every process-wide effect, such as alerts, the window
 * registry and the termination flag, so each test starts from a fresh state. AdvertConveyor::step,
 * which moves the advert tiles, is tested on its own with plain vectors of tile tops.
 */
#include "app/AdvertStrip.h"
#include "app/Application.h"
#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "data/TDM.h"
#include "erp/Procedures.h"
#include "erp/SqliteDb.h"
#include "tests/support/DealerSession.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "toolkit/DesktopAlert.h"
#include "toolkit/Marquee.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The user name under which login, addAnswers and clearAnswers store this computer's rows. Answers
// stored under any other user are not counted for this window.
const QString MachineUser = QStringLiteral("BFEBFBFF000906EA");

// DealerSession supplies erp (the test database), dm, login and dealerId. The two window fields
// below are handed to the window registry by registerTestWindows.
class MainWindowTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        // The window is owned by the unique_ptr. B2BMain is set as well, so code that goes through
        // the global reaches this same instance.
        main = std::make_unique<TB2BMain>();
        B2BMain = main.get();
    }

    void TearDown() override
    {
        // Alerts live on a static stack, so they are closed before anything else. Otherwise one
        // raised here would still be counted by the next test.
        DesktopAlert::closeAll();
        // These fields hold whatever embed last built, and that may be a child of main's work
        // area. Deleting a QWidget first removes it from its parent, so doing this before
        // main.reset() means no window is freed twice.
        delete searchWindow;
        delete campaignWindow;
        main.reset();
        // The registry and the termination flag are process-wide. Clearing them drops openers
        // whose lambdas captured this test's locals, and stops a Yes on exit from leaking into
        // later tests.
        WindowRegistry::clear();
        Application::resetTermination();
    }

    // The dealer and this computer's user row, as a successful login leaves them.
    void login(int dealerIndex = 0) { DealerSession::login(dealerIndex, MachineUser); }

    // Inserts count unread (ISNEW=1) answered suggestion rows for the logged-in dealer under user.
    // The alert timer counts these rows.
    void addAnswers(int count, const QString& user = MachineUser)
    {
        for (int i = 0; i < count; ++i)
            erp.db().execute(QStringLiteral("INSERT INTO B2B_ONERI_SIKAYET (CARIID,USERNAME,BASLIK,CEVAP,ISNEW) "
                                            "VALUES (?,?,'Teslimat','Cevaplandı',1)"),
                             {dealerId(), user});
    }
    // Marks at most count of this machine user's unread rows as read. The LIMIT sits in a subquery
    // because SQLite accepts LIMIT on UPDATE only in builds compiled with that option. For
    // example, with 4 unread rows, clearAnswers(3) leaves 1.
    void clearAnswers(int count)
    {
        erp.db().execute(
            QStringLiteral("UPDATE B2B_ONERI_SIKAYET SET ISNEW=0 WHERE ID IN (SELECT ID FROM B2B_ONERI_SIKAYET "
                           "WHERE ISNEW=1 AND USERNAME=? LIMIT ?)"),
            {MachineUser, count});
    }

    void registerTestWindows()
    {
        // Passes the two fields themselves to the registry. embed writes each window it builds
        // back into them, which is why the tests can compare searchWindow and campaignWindow after
        // a click.
        WindowRegistry::setEmbedded(WindowRegistry::Window::Search, WindowRegistry::embedded(searchWindow));
        WindowRegistry::setEmbedded(WindowRegistry::Window::Campaign, WindowRegistry::embedded(campaignWindow));
    }

    // The cache path of a product's advert picture. Product 7 gives Temp/7.jpg inside the program
    // folder.
    QString tempFile(qint64 productId) { return folder.file(QStringLiteral("Temp/%1.jpg").arg(productId)); }
    // Ids of the advertisements with neither START nor FINISH set, ordered by ID. The tiles are
    // expected in this same order, so tile i carries picture stok<ids[i]>.
    QList<qint64> advertisedProducts()
    {
        QList<qint64> ids;
        const ResultSet r = erp.db().query(
            QStringLiteral("SELECT STOKID FROM KRV_PARAMETRE WHERE START IS NULL AND FINISH IS NULL ORDER BY ID"));
        for (int i = 0; i < r.rowCount(); ++i)
            ids << r.at(i, 0).toLongLong();
        return ids;
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TB2BMain> main;
    QWidget* searchWindow = nullptr;
    QWidget* campaignWindow = nullptr;
};

// Checks the state right after construction: the Temp cache folder exists and the build timer runs
// every 1000 ms. The announcement and answer timers stay off until the window is first shown.
TEST_F(MainWindowTest, CreationPreparesTheWindowAndTheCacheFolder)
{
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Temp"))).isDir());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tarvik Oto B2B v1.0"));
    EXPECT_TRUE(main->buildTimer()->isActive());
    EXPECT_EQ(main->buildTimer()->interval(), 1000);
    EXPECT_FALSE(main->announceTimer()->isActive()); // started by the first show
    EXPECT_FALSE(main->answerTimer()->isActive());
    const QStringList captions = [&] {
        QStringList c;
        for (auto tool :
             {TB2BMain::Tool::Search, TB2BMain::Tool::Campaign, TB2BMain::Tool::Basket, TB2BMain::Tool::Statement,
              TB2BMain::Tool::Orders, TB2BMain::Tool::Suggestions, TB2BMain::Tool::Settings, TB2BMain::Tool::Exit})
            c << main->toolButton(tool)->text();
        return c;
    }();
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Ürün Arama"), QStringLiteral("Kampanya"), QStringLiteral("Sepetim"),
                           QStringLiteral("Cari Hesap Ekstresi"), QStringLiteral("Siparişlerim"),
                           QStringLiteral("Öneri-Şikayet"), QStringLiteral("Ayarlar"), QStringLiteral("Çıkış")}));
    main->resize(1400, 900);
    main->show();
    // Runs the posted layout events so that button positions and panel sizes are final before they
    // are measured.
    QTest::qWait(0);
    // "Çıkış" sits at the right end, the others from the left in their order.
    EXPECT_GT(main->toolButton(TB2BMain::Tool::Exit)->x(), main->width() - 200);
    EXPECT_LT(main->toolButton(TB2BMain::Tool::Search)->x(), main->toolButton(TB2BMain::Tool::Campaign)->x());
    EXPECT_EQ(main->announcement()->height(), 52);
    EXPECT_EQ(main->advertStrip()->width(), 185);
    EXPECT_EQ(main->statusPanel(0)->width(), 200);
    EXPECT_EQ(main->statusPanel(1)->width(), 300);
}

// The basket counter is a one-shot timer that startBasketCounter arms. Each run writes the basket
// count into the Basket button's caption. It emits basketCaptionCopied only while a search window
// is on screen.
TEST_F(MainWindowTest, BasketCounterShowsTheCountAndCopiesItToAVisibleSearchWindow)
{
    login(0);
    registerTestWindows();
    QStringList copied;
    QObject::connect(main.get(), &TB2BMain::basketCaptionCopied, [&](const QString& caption) { copied << caption; });
    main->resize(1200, 800);
    main->show();
    main->startBasketCounter();
    EXPECT_TRUE(main->basketTimer()->isActive());

    main->BasketCounterTimer();
    EXPECT_EQ(main->toolButton(TB2BMain::Tool::Basket)->text(), QStringLiteral("Sepetim(0)"));
    EXPECT_FALSE(main->basketTimer()->isActive()); // one shot
    EXPECT_TRUE(copied.isEmpty());                 // no search window on screen

    // Embedding shows the search window. The 12 confirmed basket rows added next make the
    // following run produce "Sepetim(12)", and that caption is also copied.
    main->embed(TB2BMain::Tool::Search);
    for (int id = 1; id <= 12; ++id)
        erp.db().execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID,STOKID,MIKTAR,FIYAT,TUTAR,ONAY) "
                                        "VALUES (?,?,1,10,10,1)"),
                         {dealerId(), id});
    main->BasketCounterTimer();
    EXPECT_EQ(main->toolButton(TB2BMain::Tool::Basket)->text(), QStringLiteral("Sepetim(12)"));
    EXPECT_EQ(copied, QStringList{QStringLiteral("Sepetim(12)")});

    // With the search window hidden, setting a caption copies nothing, so the list keeps its
    // single entry.
    searchWindow->hide();
    main->setBasketCaption(QStringLiteral("Sepetim(3)"));
    EXPECT_EQ(copied.size(), 1);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

// Showing the window counts this machine user's unread answers (3, since the 2 rows of the other
// user are ignored) and stores the count as the highest seen. It also starts the 60-second answer
// timer. A run raises an alert only when the count passes that highest value.
TEST_F(MainWindowTest, AnswerAlertRaisesOnlyAboveTheHighestCountSeen)
{
    login(0);
    int suggestionsOpened = 0;
    WindowRegistry::setOpener(WindowRegistry::Window::Suggestions, [&](const QString&) { ++suggestionsOpened; });
    addAnswers(3);
    addAnswers(2, QStringLiteral("ANOTHER-COMPUTER")); // counted per machine user
    main->show();
    EXPECT_EQ(main->answersSeen(), 3);
    EXPECT_TRUE(main->answerTimer()->isActive());
    EXPECT_EQ(main->answerTimer()->interval(), 60000);

    // The count is still 3, which does not pass 3, so no alert is raised.
    main->AnswerAlertTimer();
    EXPECT_TRUE(DesktopAlert::stack().isEmpty());

    addAnswers(1);
    main->AnswerAlertTimer();
    ASSERT_EQ(DesktopAlert::stack().size(), 1);
    EXPECT_EQ(main->answersSeen(), 4);
    DesktopAlert* alert = DesktopAlert::stack().first();
    EXPECT_EQ(alert->header(), QStringLiteral("Sorvel Oto Şikayet-Önerinizi cevapladı."));
    EXPECT_EQ(alert->text(), QStringLiteral("Görüntülemek için tıklayınız."));
    // Clicking the alert opens the Suggestions window through the opener registered above.
    QTest::mouseClick(alert, Qt::LeftButton);
    EXPECT_EQ(suggestionsOpened, 1);
    DesktopAlert::closeAll();

    // The flags are cleared elsewhere, new answers arrive: nothing until the count passes 4.
    clearAnswers(3);
    main->AnswerAlertTimer();
    addAnswers(2); // 3
    main->AnswerAlertTimer();
    addAnswers(1); // 4
    main->AnswerAlertTimer();
    EXPECT_TRUE(DesktopAlert::stack().isEmpty());
    EXPECT_EQ(main->answersSeen(), 4);
    addAnswers(1); // 5
    main->AnswerAlertTimer();
    EXPECT_EQ(DesktopAlert::stack().size(), 1);
    EXPECT_EQ(main->answersSeen(), 5);
    EXPECT_TRUE(main->answerTimer()->isActive());
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

// Without a login the first answer count at show has no dealer to count for. The answer timer is
// then never started and no message is shown, while the announcement timer starts as usual.
TEST_F(MainWindowTest, AFailingFirstAnswerCountLeavesTheAlertOffWithoutAMessage)
{
    // No login: there is no dealer row to count for.
    main->show();
    EXPECT_FALSE(main->answerTimer()->isActive());
    EXPECT_TRUE(main->announceTimer()->isActive());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(MainWindowTest, StripBuildCachesPicturesAndMakesTilesBelowTheStrip)
{
    const QList<qint64> ids = advertisedProducts();
    ASSERT_GE(ids.size(), 2);
    // A picture already in the cache is used as it is, never rewritten.
    const QByteArray cached = pngOf(QSize(10, 20), Qt::red);
    {
        QFile f(tempFile(ids[0]));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cached);
    }
    main->AdvertBuildTimer();
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    // A successful build moves the build timer from 1000 ms to 900000 ms, which is 15 minutes, and
    // starts the scroll timer.
    EXPECT_EQ(main->buildTimer()->interval(), 900000);
    EXPECT_TRUE(main->buildTimer()->isActive());
    EXPECT_TRUE(main->scrollTimer()->isActive());

    const QList<QWidget*> tiles = main->advertStrip()->tiles();
    ASSERT_EQ(tiles.size(), ids.size());
    const int stripHeight = main->advertStrip()->height();
    for (int i = 0; i < tiles.size(); ++i) {
        // Tile i sits at x 24, 150 wide and 270 high, with its top at stripHeight + (i+1)·270.
        // With a 600-pixel strip the tops are 870, 1140 and so on, all below the strip until
        // scrolling brings them up.
        EXPECT_EQ(tiles[i]->geometry(), QRect(24, stripHeight + (i + 1) * 270, 150, 270));
        auto* picture = tiles[i]->findChild<QLabel*>(QStringLiteral("stok%1").arg(ids[i]));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->geometry(), QRect(0, 0, 150, 125));
        EXPECT_NE(tiles[i]->findChild<QLabel*>(QStringLiteral("label%1").arg(i + 1)), nullptr);
        EXPECT_TRUE(QFileInfo::exists(tempFile(ids[i])));
    }
    QFile f(tempFile(ids[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cached);
    EXPECT_EQ(tiles[0]->findChild<QLabel*>(QStringLiteral("stok%1").arg(ids[0]))->pixmap().size(), QSize(10, 20));
    const QByteArray stored =
        erp.scalar(QStringLiteral("SELECT PIC FROM KRV_PARAMETRE WHERE STOKID=?"), {ids[1]}).toByteArray();
    QFile second(tempFile(ids[1]));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), stored);

    // A rebuild replaces the tiles; the advertisement rows are read once per run.
    erp.db().execute(QStringLiteral("DELETE FROM KRV_PARAMETRE"));
    main->AdvertBuildTimer();
    EXPECT_EQ(main->advertStrip()->tiles().size(), ids.size());

    // One scroll tick moves a tile up by exactly one pixel.
    const int before = main->advertStrip()->tiles()[0]->y();
    main->AdvertScrollTimer();
    EXPECT_EQ(main->advertStrip()->tiles()[0]->y(), before - 1);
}

// With no advertisement rows the build makes no tiles but still starts the scroll timer. Scroll
// ticks over the empty strip change nothing and raise no error.
TEST_F(MainWindowTest, NoAdvertisementsLeaveTheStripEmptyAndTheScrollHarmless)
{
    erp.db().execute(QStringLiteral("DELETE FROM KRV_PARAMETRE"));
    main->AdvertBuildTimer();
    EXPECT_TRUE(main->advertStrip()->tiles().isEmpty());
    EXPECT_TRUE(main->scrollTimer()->isActive());
    main->AdvertScrollTimer();
    main->AdvertScrollTimer();
    EXPECT_TRUE(main->advertStrip()->tiles().isEmpty());
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

// The second product's cached file is not an image. The build reports one error mentioning that it
// could not be loaded, keeps the first tile and leaves the scroll timer off.
TEST_F(MainWindowTest, AnUnreadablePictureStopsTheBuildKeepingTheTilesMadeSoFar)
{
    const QList<qint64> ids = advertisedProducts();
    ASSERT_GE(ids.size(), 2);
    QFile f(tempFile(ids[1]));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    main->AdvertBuildTimer();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].contains(QStringLiteral("yüklenemedi")));
    EXPECT_EQ(main->advertStrip()->tiles().size(), 1);
    EXPECT_FALSE(main->scrollTimer()->isActive());
    EXPECT_TRUE(main->buildTimer()->isActive()); // tries again in 15 minutes
}

// The login window's page fetch lets timers run before the start-up check has configured the connection.
TEST_F(MainWindowTest, TimersFiringBeforeTheConnectionIsConfiguredDoNothingAndKeepTheirInterval)
{
    {
        // DM is pointed at a freshly created data module and restored to dm inside the block.
        // Leaving the block first would leave DM pointing at a destroyed object.
        TDM unconfigured; // the data module as start-up creates it, before the settings page is read
        DM = &unconfigured;
        main->AdvertBuildTimer();
        main->AnnouncementTimer();
        main->AnswerAlertTimer();
        main->BasketCounterTimer();
        DM = &dm;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(main->buildTimer()->isActive());
    EXPECT_EQ(main->buildTimer()->interval(), 1000); // not the 15 minutes of a failed build

    // With the configured module back, the same handler builds the strip and switches to the
    // 15-minute interval.
    main->AdvertBuildTimer();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(main->buildTimer()->interval(), 900000);
    EXPECT_FALSE(main->advertStrip()->tiles().isEmpty());
}

TEST(AdvertConveyor, MovesUpAndWrapsBehindThePreviousTile)
{
    struct Case {
        std::vector<int> before;
        std::vector<int> after;
    };
    // Each case runs one step with a spacing of 270. Every top moves up by 1, and a top of -149
    // wraps to 270 below the tile before it in the list, using that tile's value at that moment.
    // The first tile follows the last, which has not moved yet: 391+270=661. The second follows
    // the first, already moved: 390+270=660. A lone tile follows its own moved top: -150+270=120.
    const Case cases[] = {
        {{400, 670}, {399, 669}},
        {{-149, 121, 391}, {661, 120, 390}}, // the first goes behind the last, which has not moved yet
        {{391, -149, 121}, {390, 660, 120}}, // any other behind the one created before it
        {{-149}, {120}},                     // a single tile follows itself
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> tops = c.before;
        AdvertConveyor::step(tops, 270, 0);
        EXPECT_EQ(tops, c.after);
    }
    // A long run keeps every tile on the conveyor.
    std::vector<int> tops = {600 + 270, 600 + 540, 600 + 810};
    for (int i = 0; i < 5000; ++i) {
        AdvertConveyor::step(tops, 270, 0);
        for (int top : tops)
            ASSERT_GT(top, -150);
    }
}

TEST_F(MainWindowTest, TileClickOpensTheProductOnlyWhenTheProcedureReturnsIt)
{
    // Registers a reklamsearch procedure, unless one is already registered, that returns the STOK
    // row whose ID equals @SFIELD. The clicks below therefore open a product only when that id
    // exists.
    if (!erp::findProcedure(QStringLiteral("reklamsearch")))
        erp::registerProcedure(QStringLiteral("reklamsearch"), [](erp::ProcCall& call) {
            return call.db().query(QStringLiteral("SELECT * FROM STOK WHERE ID=?"),
                                   {call.value(QStringLiteral("@SFIELD"))});
        });
    login(0);
    int opened = 0;
    // The opener runs while DM->reklamurun still holds the procedure's result. It checks that
    // source is REKLAM and that exactly one row was found.
    WindowRegistry::setOpener(WindowRegistry::Window::Product, [&](const QString& source) {
        ++opened;
        EXPECT_EQ(source, QStringLiteral("REKLAM"));
        EXPECT_EQ(DM->reklamurun->recordCount(), 1);
    });
    const QList<qint64> ids = advertisedProducts();
    main->AdvertBuildTimer();
    ASSERT_FALSE(main->advertStrip()->tiles().isEmpty());
    auto* picture = main->advertStrip()->tiles()[0]->findChild<QLabel*>(QStringLiteral("stok%1").arg(ids[0]));
    ASSERT_NE(picture, nullptr);
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    // The click also passes the dealer's OZELGRUP5 value as @carigrupid.
    EXPECT_EQ(DM->reklamurun->param(QStringLiteral("@carigrupid")).toInt(),
              DM->Cari->fieldByName(QStringLiteral("OZELGRUP5")).asInteger());

    // No STOK row has id 99999, so the procedure returns no row. Nothing opens and no error is
    // shown.
    main->advertPictureClick(QStringLiteral("stok99999"));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(MainWindowTest, EmbeddingRebuildsPerButtonAndReusesAVisibleOrNeverShownSearchWindow)
{
    registerTestWindows();
    main->resize(1200, 800);
    main->show();
    QTest::qWait(0);

    // The search window made at start-up, never shown, is taken as it is rather than built again.
    QPointer<QWidget> made = new QWidget;
    searchWindow = made;
    QWidget* shown = main->embed(TB2BMain::Tool::Search);
    ASSERT_FALSE(made.isNull()) << "the window made at start-up was destroyed and built again";
    EXPECT_EQ(shown, made.data());
    EXPECT_EQ(made->parentWidget(), main->workArea());
    EXPECT_TRUE(made->isVisible());

    // A new Campaign window fills the work area, and each click on the Campaign button destroys it
    // and builds a new one, which campaignWindow then holds.
    QPointer<QWidget> first = main->embed(TB2BMain::Tool::Campaign);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), main->workArea());
    EXPECT_EQ(first->size(), main->workArea()->size());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->autoFillBackground()); // the work area's backdrop does not show through its gaps
    main->toolButton(TB2BMain::Tool::Campaign)->click();
    EXPECT_TRUE(first.isNull()); // destroyed
    ASSERT_NE(campaignWindow, nullptr);
    EXPECT_TRUE(campaignWindow->isVisible());

    // A visible search window survives a click on its button. Once it is hidden, embed destroys it
    // and builds a new one.
    QPointer<QWidget> search = main->embed(TB2BMain::Tool::Search);
    main->toolButton(TB2BMain::Tool::Search)->click();
    EXPECT_EQ(searchWindow, search.data()); // the visible one is kept
    search->hide();
    main->embed(TB2BMain::Tool::Search);
    EXPECT_NE(searchWindow, search.data());
    EXPECT_TRUE(search.isNull());

    // Resizing gives the visible embedded windows the work area's size.
    main->resize(1000, 700);
    QTest::qWait(0);
    EXPECT_EQ(searchWindow->size(), main->workArea()->size());
    EXPECT_EQ(campaignWindow->size(), main->workArea()->size());
}

// The scripted answers are No and then Yes. Only the second click on the Exit button marks the
// application as terminating, and both clicks ask the same question without an icon.
TEST_F(MainWindowTest, ExitAsksAndEndsOnlyOnYes)
{
    dialogs.questionAnswers = {false, true};
    main->toolButton(TB2BMain::Tool::Exit)->click();
    EXPECT_FALSE(Application::isTerminating());
    main->toolButton(TB2BMain::Tool::Exit)->click();
    EXPECT_TRUE(Application::isTerminating());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Program Kapatılıyor Onaylıyor musunuz?"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Onay Penceresi"));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::None);
}

// Closing the main window itself ends the program, the same as confirming Exit.
TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgram)
{
    main->show();
    main->close();
    EXPECT_TRUE(Application::isTerminating());
}

// The first run loads REKLAMTEXT as the marquee's only item and sets the interval to 180000 ms (3
// minutes). A changed text replaces that item rather than adding a second one. When the table is
// empty the last text stays.
TEST_F(MainWindowTest, AnnouncementReplacesTheTextOnlyWhenItChanged)
{
    main->show();
    main->AnnouncementTimer();
    ASSERT_EQ(main->announcement()->itemCount(), 1);
    const QString seeded = erp.scalar(QStringLiteral("SELECT REKLAMTEXT FROM REKLAM")).toString();
    EXPECT_EQ(main->announcement()->itemText(0), seeded);
    EXPECT_EQ(main->announceTimer()->interval(), 180000);
    EXPECT_TRUE(main->announceTimer()->isActive());

    erp.db().execute(QStringLiteral("UPDATE REKLAM SET REKLAMTEXT='<b>Yeni</b> duyuru'"));
    main->AnnouncementTimer();
    EXPECT_EQ(main->announcement()->itemCount(), 1);
    EXPECT_EQ(main->announcement()->itemText(0), QStringLiteral("<b>Yeni</b> duyuru"));

    erp.db().execute(QStringLiteral("DELETE FROM REKLAM"));
    main->AnnouncementTimer();
    EXPECT_EQ(main->announcement()->itemText(0), QStringLiteral("<b>Yeni</b> duyuru"));
}

// Dropping REKLAM makes the announcement query fail. That shows one error naming the table and
// stops only the announcement timer, while the answer and build timers keep running.
TEST_F(MainWindowTest, AFailingAnnouncementQueryStopsOnlyItsTimer)
{
    login(0);
    main->show();
    ASSERT_TRUE(main->answerTimer()->isActive());
    erp.db().execute(QStringLiteral("DROP TABLE REKLAM"));
    main->AnnouncementTimer();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].contains(QStringLiteral("REKLAM"))) << dialogs.errors()[0].toStdString();
    EXPECT_FALSE(main->announceTimer()->isActive());
    EXPECT_TRUE(main->answerTimer()->isActive());
    EXPECT_TRUE(main->buildTimer()->isActive());
}

// setSkin returns false for a name it does not know and keeps both the current skin name and the
// palette. Office2013White is the skin in effect at construction.
TEST_F(MainWindowTest, SkinControllerKeepsTheLookForAnUnknownName)
{
    EXPECT_EQ(main->skin(), QStringLiteral("Office2013White"));
    EXPECT_TRUE(main->setSkin(QStringLiteral("Graphite")));
    const QColor graphite = main->palette().color(QPalette::Window);
    EXPECT_FALSE(main->setSkin(QStringLiteral("MacSkin")));
    EXPECT_EQ(main->skin(), QStringLiteral("Graphite"));
    EXPECT_EQ(main->palette().color(QPalette::Window), graphite);
    EXPECT_TRUE(main->setSkin(QStringLiteral("Office2013White")));
    EXPECT_NE(main->palette().color(QPalette::Window), graphite);
}

} // namespace
