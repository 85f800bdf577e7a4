/*
 * Exercises the login window against a seeded ERP database. The fixture creates the main window,
 * the data module and the login form as globals, opens the ERP fixture on the module's connection
 * and uses scripted dialogs to capture messages and answer questions. The tests fill the code and
 * password boxes and trigger the login, cancel or close paths. They then check the windows'
 * visibility, the application state, the written Login.ini and the recorded dialogs.
 */
#include "app/AppState.h"
#include "app/Application.h"
#include "app/TB2BMain.h"
#include "data/TDM.h"
#include "login/LoginIni.h"
#include "login/TLoginForm.h"
#include "platform/CapsLock.h"
#include "platform/IniFile.h"
#include "platform/MachineId.h"
#include "platform/Shell.h"
#include "tests/support/ErpFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "toolkit/CaptionBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The login window with the main window and data module it works with, on a seeded ERP.
class LoginFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Test mode sends QStandardPaths lookups to test locations instead of the user's real
        // folders.
        QStandardPaths::setTestModeEnabled(true);
        // A fixed machine id, which the login stores in ADISOYADI, as the first test checks.
        MachineId::setOverride(QStringLiteral("BFEBFBFF000906EA"));
        B2BMain = new TB2BMain();
        DM = new TDM();
        erp.open(*DM->VelmData);
        // The form is created last, after the data module is connected to the ERP.
        LoginForm = new TLoginForm();
        dialogs.shown.clear(); // the settings page of this test folder is missing; that is not under test
    }
    void TearDown() override
    {
        // Objects are deleted in reverse order of creation and the globals reset to null.
        delete LoginForm;
        LoginForm = nullptr;
        delete DM;
        DM = nullptr;
        delete B2BMain;
        B2BMain = nullptr;
        // Clearing the override and any termination keeps one test's state from reaching the next.
        MachineId::setOverride(QString());
        if (Application::isTerminating())
            Application::resetTermination();
    }
    void type(const QString& code, const QString& password)
    {
        LoginForm->codeBox()->setText(code);
        LoginForm->passwordBox()->setText(password);
    }
    // Dealer i's code and password come from the ERP fixture's seed as UTF-8.
    QString code(int i) const { return QString::fromUtf8(ErpFixture::dealer(i).code); }
    QString password(int i) const { return QString::fromUtf8(ErpFixture::dealer(i).password); }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ErpFixture erp;
};

TEST_F(LoginFormTest, ASuccessfulLoginOpensTheMainWindowAndRemembersTheDealer)
{
    LoginForm->FormShow();
    type(code(0), password(0));
    LoginForm->rememberBox()->setChecked(true);
    // Combo index 2 becomes user slot 3: the slot is one above the index, as index 4 gives slot 5
    // in a later test.
    LoginForm->slotChoice()->setCurrentIndex(2);
    LoginForm->btnGirisClick();

    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'\n').toStdString();
    EXPECT_FALSE(LoginForm->isVisible());
    EXPECT_TRUE(B2BMain->isVisible());
    EXPECT_EQ(AppState::userSlot(), 3);
    EXPECT_EQ(B2BMain->statusPanel(0)->text(), QStringLiteral("CARİ KODU : ") + code(0));
    // The debt amount depends on the seed, so only the panel's label is checked.
    EXPECT_TRUE(B2BMain->statusPanel(2)->text().startsWith(QStringLiteral("Güncel Borcunuz : ")));
    EXPECT_TRUE(B2BMain->basketTimer()->isActive());
    EXPECT_TRUE(DM->BasketGet->isOpen());
    // The user login record carries the machine id set in SetUp.
    EXPECT_EQ(DM->UserLogin->fieldByName(QStringLiteral("ADISOYADI")).asString(), QStringLiteral("BFEBFBFF000906EA"));

    // With remember checked, the ini keeps the password as well as the code and slot index.
    const LoginIni::State ini = LoginIni::read();
    EXPECT_EQ(ini.code, code(0));
    EXPECT_EQ(ini.slotIndex, 2);
    EXPECT_TRUE(ini.remember);
    EXPECT_EQ(ini.password, password(0));
}

TEST_F(LoginFormTest, AWrongPasswordWritesNothingAndKeepsTheWindow)
{
    LoginForm->show();
    type(code(0), QStringLiteral("yanlis"));
    LoginForm->btnGirisClick();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Şifrenizi yanlış girdiniz. Lütfen Tekrar Deneyiniz.")});
    // A failed login leaves no Login.ini and no row in KRV_B2BUSERS.
    EXPECT_FALSE(QFile::exists(LoginIni::path()));
    EXPECT_EQ(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_B2BUSERS")).toInt(), 0);
    EXPECT_TRUE(LoginForm->isVisible());
    EXPECT_FALSE(B2BMain->isVisible());
}

TEST_F(LoginFormTest, ShownRestoresCodeSlotAndRememberedPassword)
{
    LoginIni::writeLogin(code(1), 4, true, password(1));
    LoginForm->FormShow();
    EXPECT_EQ(LoginForm->codeBox()->text(), code(1));
    EXPECT_EQ(LoginForm->passwordBox()->text(), password(1));
    // The restored password shows as one asterisk per character.
    EXPECT_EQ(LoginForm->passwordBox()->displayText(), QString(password(1).size(), u'*'));
    EXPECT_TRUE(LoginForm->rememberBox()->isChecked());
    EXPECT_EQ(LoginForm->userSlot(), 5);
    EXPECT_EQ(B2BMain->skin(), QStringLiteral("Office2013White")); // "MacSkin" is unknown: the look stays
}

TEST_F(LoginFormTest, EnterMovesFromCodeToPasswordAndThenLogsIn)
{
    LoginForm->show();
    QApplication::setActiveWindow(LoginForm);
    LoginForm->codeBox()->setFocus();
    QTest::keyClicks(LoginForm->codeBox(), code(2));
    // Return in the code box moves focus to the password box rather than logging in.
    QTest::keyClick(LoginForm->codeBox(), Qt::Key_Return);
    EXPECT_TRUE(LoginForm->passwordBox()->hasFocus());
    QTest::keyClicks(LoginForm->passwordBox(), password(2));
    QTest::keyClick(LoginForm->passwordBox(), Qt::Key_Return);
    EXPECT_TRUE(B2BMain->isVisible());
    EXPECT_EQ(AppState::dealerId(), ErpFixture::dealer(2).id);
}

TEST_F(LoginFormTest, CancelAsksBeforeEnding)
{
    // The first question is answered no, the second yes.
    dialogs.questionAnswers = {false, true};
    LoginForm->btnIptalClick();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Çıkmak İstediğinizden Emin misiniz?"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Çıkış"));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Question);
    EXPECT_FALSE(Application::isTerminating());
    LoginForm->reject(); // Escape asks the same
    // The second question, answered yes, ends the program.
    EXPECT_TRUE(Application::isTerminating());
}

TEST_F(LoginFormTest, ClosingTheWindowEndsTheProgramWithoutAQuestion)
{
    LoginForm->show();
    // Closing is accepted and ends the program with no question shown, unlike Cancel.
    EXPECT_TRUE(LoginForm->close());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(Application::isTerminating());
}

// Window managers put buttons on any frame they draw: the window draws its own title strip, without buttons.
TEST_F(LoginFormTest, TheWindowHasATitleAndNoTitleBarButtons)
{
    EXPECT_TRUE(LoginForm->windowFlags() & Qt::FramelessWindowHint);
    const auto* bar = LoginForm->findChild<CaptionBar*>();
    ASSERT_NE(bar, nullptr);
    LoginForm->show();
    // Renders the caption bar alone into an image of its size; const_cast is needed because bar is
    // held as a const pointer.
    auto drawn = [&] {
        QImage strip(bar->size(), QImage::Format_ARGB32);
        const_cast<CaptionBar*>(bar)->render(&strip);
        return strip;
    };
    LoginForm->setWindowTitle(QString());
    const QImage empty = drawn();
    LoginForm->setWindowTitle(QStringLiteral("Tarvik Oto B2B v2,74"));
    EXPECT_NE(drawn(), empty); // the strip follows the title
}

TEST_F(LoginFormTest, AHintUnderThePasswordSaysWhenCapsLockIsOn)
{
    bool capsLock = true;
    // The override points at the local flag, so it must be cleared before the test returns, as the
    // last line does.
    CapsLock::setOverride(&capsLock);
    LoginForm->show();
    EXPECT_EQ(LoginForm->capsLockHint()->text(), QStringLiteral("Büyük harf kilidi (Caps Lock) açık."));
    capsLock = false; // the dealer pressed Caps Lock
    // A Caps Lock key press makes the form read the state again, and the hint follows it from
    // either box.
    QTest::keyClick(LoginForm->passwordBox(), Qt::Key_CapsLock);
    EXPECT_TRUE(LoginForm->capsLockHint()->text().isEmpty());
    capsLock = true;
    QTest::keyClick(LoginForm->codeBox(), Qt::Key_CapsLock);
    EXPECT_FALSE(LoginForm->capsLockHint()->text().isEmpty());
    CapsLock::setOverride(nullptr);
}

TEST_F(LoginFormTest, AFailingHandlerShowsItsMessageAndTheLoginGoesOn)
{
    // A directory at the ini's path makes the write fail.
    ASSERT_TRUE(QDir().mkpath(LoginIni::path())); // a folder where Login.ini should be: it cannot be written
    LoginForm->show();
    LoginForm->rememberBox()->click();
    // Clicking remember writes at once, so its failure shows as one error while the window stays
    // and the program goes on.
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].startsWith(QStringLiteral("Login.ini yazılamadı: ")))
        << dialogs.errors()[0].toStdString();
    EXPECT_TRUE(LoginForm->isVisible());
    EXPECT_FALSE(Application::isTerminating());

    type(code(0), password(0));
    QTest::keyClick(LoginForm->passwordBox(), Qt::Key_Return);
    EXPECT_TRUE(B2BMain->isVisible()) << "the dealer is logged in";
    // The login itself succeeds and tries to write again, adding a second error.
    EXPECT_EQ(dialogs.errors().size(), 2) << "remembering the login fails the same way";
}

TEST_F(LoginFormTest, RememberBoxClickWritesTheFile)
{
    // Clicking the box alone, with no login, writes RememberPass=1 under UserInfo.
    LoginForm->rememberBox()->click();
    IniFile ini(LoginIni::path());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("UserInfo"), QStringLiteral("RememberPass")), QStringLiteral("1"));
}

} // namespace
