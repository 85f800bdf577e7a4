/*
 * Checks the program's start-up in three ways. It tests which setup.ini contents let
 * Startup::registerEmbeddedDemo register the embedded engine, so that a "sqlite:" data source
 * opens. It tests the list and order of windows Startup::createWindows builds, and that
 * Startup::destroyWindows clears them. It also tests that Caps Lock is on while the program runs
 * and is put back by Startup::shutDown. Each test works inside a TempProgramFolder, and the window
 * tests answer dialogs through ScriptedDialogs.
 */
#include "startup/Startup.h"
#include "app/TB2BMain.h"
#include "data/Connection.h"
#include "data/TDM.h"
#include "erp/EmbeddedEngine.h"
#include "erp/SqliteDb.h"
#include "login/TLoginForm.h"
#include "platform/CapsLock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A settings page naming "sqlite:" opens the embedded ERP in a demo installation only; the installed
// program refuses it (the test entry point registers the engine for every other test, so this one starts
// from the installed program's state and gives the engine back at its end).
TEST(Startup, OnlyADemoInstallationOpensALocalDatabaseFile)
{
    // The destructor runs at scope exit, even after a failed ASSERT, so later tests again find
    // EmbeddedEngine::open registered as the factory.
    struct Restore {
        ~Restore() { Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open); }
    } restore;
    TempProgramFolder folder;
    {
        // The inner scope closes the SqliteDb right after creating erp.db, so the file exists for
        // every case's open attempt.
        SqliteDb db(folder.file(QStringLiteral("erp.db")), SqliteDb::Mode::Create);
    }
    struct Case {
        const char* setupIni; // nullptr: no file
        bool demo;
    };
    // Only the last case expects a demo, because only it has EmbeddedDemo=1 under [Database]. The
    // key set under [Updater], or set to 0, does not count.
    const Case cases[] = {
        {nullptr, false},
        {"[Updater]\nUpdaterBaseUrl=https://h\nSettingsPageName=x\nUpdaterPublisher=y\n", false},
        {"[Updater]\nUpdaterBaseUrl=https://h\n[Database]\nEmbeddedDemo=0\n", false},
        {"[Updater]\nEmbeddedDemo=1\n", false}, // the switch belongs to [Database]
        {"[Updater]\nUpdaterBaseUrl=https://h\n[Database]\nEmbeddedDemo=1\n", true},
    };
    for (const Case& c : cases) {
        // Clearing the factory on each pass stops a previous demo case from leaving the engine
        // registered for the next one.
        Connection::setEmbeddedEngineFactory({});
        // Removing the file first makes a nullptr case mean no file at all, rather than the
        // previous case's text.
        QFile::remove(folder.file(QStringLiteral("setup.ini")));
        if (c.setupIni) {
            QFile ini(folder.file(QStringLiteral("setup.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.setupIni);
        }
        // The streamed setup text names the failing case in the test output.
        EXPECT_EQ(Startup::registerEmbeddedDemo(), c.demo) << (c.setupIni ? c.setupIni : "(none)");

        // The data source is relative and names the erp.db created in the program folder above.
        Connection connection(QStringLiteral("VelmData"));
        connection.configure({QStringLiteral("sqlite:erp.db"), QStringLiteral("ERP"), QStringLiteral("Gizli-31"),
                              QStringLiteral("b2b"), QStringLiteral("BAYI-PC")});
        QString refusal;
        // open throws DatabaseError when it refuses, and its text is kept so it can be compared
        // with the exact refusal the dealer reads.
        try {
            connection.open();
        } catch (const DatabaseError& e) {
            refusal = e.text();
        }
        EXPECT_EQ(connection.isOpen(), c.demo) << refusal.toStdString();
        if (!c.demo) {
            EXPECT_EQ(refusal.toStdString(),
                      QStringLiteral("Ayar sayfası bir yerel veritabanı dosyası (sqlite:) gösteriyor; program "
                                     "yalnızca dağıtıcının veritabanına bağlanır. Lütfen Tarvik Oto yetkilisi ile "
                                     "iletişime geçiniz.")
                          .toStdString());
        }
    }
}

TEST(Startup, WindowsAreCreatedOnceInTheirFixedOrder)
{
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    // createWindows returns the window names in the order it built them, so comparing the whole
    // list checks both that each is built once and the order.
    const QStringList created = Startup::createWindows();
    EXPECT_EQ(created,
              (QStringList{QStringLiteral("B2BMain"), QStringLiteral("DM"), QStringLiteral("SearchForm"),
                           QStringLiteral("BasketForm"), QStringLiteral("ExtreForm"), QStringLiteral("StokIncele"),
                           QStringLiteral("FirsatForm"), QStringLiteral("LoginForm"), QStringLiteral("ThemeForm"),
                           QStringLiteral("MyOrdersForm"), QStringLiteral("OrderDetailForm"),
                           QStringLiteral("StokAnaliz"), QStringLiteral("SifreDegistir"), QStringLiteral("Gorsel"),
                           QStringLiteral("OneriSikayet"), QStringLiteral("SO_Yaz"), QStringLiteral("FBanner")}));
    ASSERT_NE(B2BMain, nullptr);
    ASSERT_NE(DM, nullptr);
    ASSERT_NE(LoginForm, nullptr);
    // Creating the windows opens neither the connection nor the dealer's Cari data set.
    EXPECT_FALSE(DM->VelmData->isOpen());
    EXPECT_FALSE(DM->Cari->isOpen()); // no dealer before a login
    EXPECT_EQ(LoginForm->windowTitle(), QStringLiteral("Tarvik Oto B2B"));
    // destroyWindows resets the global window pointers, which is checked here on B2BMain.
    Startup::destroyWindows();
    EXPECT_EQ(B2BMain, nullptr);
}

TEST(Startup, CapsLockTheProgramSwitchedOnIsGivenBackAtTheEnd)
{
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    // Both starting states are tried, so restoring the dealer's state is told apart from simply
    // switching Caps Lock off at shutdown.
    for (const bool before : {false, true}) {
        bool capsLock = before;
        // The override points CapsLock at a local bool, which the test then reads to see what the
        // program set.
        CapsLock::setOverride(&capsLock);
        Startup::createWindows();
        EXPECT_TRUE(capsLock) << "on for the dealer's upper-case codes";
        Startup::shutDown();
        EXPECT_EQ(capsLock, before) << "left as the dealer had it";
        Startup::destroyWindows();
        // The override is cleared before the local capsLock goes out of scope at the end of the
        // pass.
        CapsLock::setOverride(nullptr);
    }
}

} // namespace
