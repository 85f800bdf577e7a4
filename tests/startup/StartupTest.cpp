#include "startup/Startup.h"
#include "app/TB2BMain.h"
#include "data/TDM.h"
#include "login/TLoginForm.h"
#include "platform/CapsLock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

TEST(Startup, WindowsAreCreatedOnceInTheirFixedOrder)
{
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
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
    EXPECT_FALSE(DM->VelmData->isOpen());
    EXPECT_FALSE(DM->Cari->isOpen()); // no dealer before a login
    EXPECT_EQ(LoginForm->windowTitle(), QStringLiteral("Tarvik Oto B2B"));
    Startup::destroyWindows();
    EXPECT_EQ(B2BMain, nullptr);
}

TEST(Startup, CapsLockTheProgramSwitchedOnIsGivenBackAtTheEnd)
{
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    for (const bool before : {false, true}) {
        bool capsLock = before;
        CapsLock::setOverride(&capsLock);
        Startup::createWindows();
        EXPECT_TRUE(capsLock) << "on for the dealer's upper-case codes";
        Startup::shutDown();
        EXPECT_EQ(capsLock, before) << "left as the dealer had it";
        Startup::destroyWindows();
        CapsLock::setOverride(nullptr);
    }
}

} // namespace
