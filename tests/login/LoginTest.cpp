/*
 * Tests the dealer login against an ERP database fixture, covering four areas: checking a code and
 * password, adding one user row per computer, loading the basket and balance texts, and saving the
 * login settings file with the remembered password protected. LoginTest points the data module at
 * the fixture database and collects every message Login shows in dialogs. Each test can then check
 * both the returned value and the exact Turkish text. LoginIniTest works on the file at
 * LoginIni::path() inside a temporary program folder and reads back both the raw bytes and the
 * parsed state.
 */
#include "login/Login.h"
#include "app/AppState.h"
#include "bench/WanEngine.h"
#include "data/TDM.h"
#include "erp/EmbeddedEngine.h"
#include "login/LoginIni.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "platform/Radix64.h"
#include "tests/support/ErpFixture.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Test mode makes QStandardPaths hand out locations of its own, so these tests never read
        // or write the user's real settings.
        QStandardPaths::setTestModeEnabled(true);
        DM = &dm;
        erp.open(*dm.VelmData);
    }
    // Reset here, before the member dm is destroyed with the fixture, so nothing is left pointing
    // at it.
    void TearDown() override { DM = nullptr; }
    QString code(int i) const { return QString::fromUtf8(ErpFixture::dealer(i).code); }
    QString password(int i) const { return QString::fromUtf8(ErpFixture::dealer(i).password); }
    // Counting rows proves that a lookup wrote nothing, or that registration wrote exactly one row
    // per machine id.
    int userRows() { return erp.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_B2BUSERS")).toInt(); }

    ErpFixture erp;
    TDM dm;
    // Tests clear dialogs.shown between checks so that messages() holds only the texts of the
    // current check.
    ScriptedDialogs dialogs;
    TempProgramFolder folder;
};

TEST_F(LoginTest, UnknownCodeNeverReachesThePasswordCheck)
{
    // A code absent from the fixture gives UnknownCode together with exactly one message, the one
    // compared on the next line.
    EXPECT_EQ(Login::checkDealer(QStringLiteral("999.99"), QStringLiteral("x")), Login::Check::UnknownCode);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Böyle Bir Cari Kodu Sistemimize Kayıtlı Değildir")});
    // Quotes and SQL in the code are only ever a parameter.
    EXPECT_EQ(Login::checkDealer(QStringLiteral("' OR '1'='1"), QStringLiteral("x")), Login::Check::UnknownCode);
    // Neither failed lookup, including the quoted one, adds a row to KRV_B2BUSERS.
    EXPECT_EQ(userRows(), 0);
}

TEST_F(LoginTest, PasswordIsComparedExactly)
{
    const QString pw = password(0);
    // Three near misses: case changed, one trailing space, and empty. Each must give
    // WrongPassword, so the comparison is sensitive to case and whitespace and accepts no empty
    // password.
    for (const QString& wrong : {pw.toLower(), pw + u' ', QString()}) {
        dialogs.shown.clear();
        EXPECT_EQ(Login::checkDealer(code(0), wrong), Login::Check::WrongPassword);
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral("Şifrenizi yanlış girdiniz. Lütfen Tekrar Deneyiniz.")});
    }
    // An empty code with a non-empty password gives Ignored, not a message about an unknown code.
    EXPECT_EQ(Login::checkDealer(QString(), pw), Login::Check::Ignored);
    // Only a password without a code is ignored; with neither, the empty code is looked up and not found.
    EXPECT_EQ(Login::checkDealer(QString(), QString()), Login::Check::UnknownCode);
    EXPECT_EQ(Login::checkDealer(code(0), pw), Login::Check::Accepted);
}

TEST_F(LoginTest, EachComputerGetsOneUserRowOfItsOwn)
{
    ASSERT_EQ(Login::checkDealer(code(0), password(0)), Login::Check::Accepted);
    Login::registerMachine(QStringLiteral("BFEBFBFF000906EA"));
    // Registering the same id twice still leaves one row, so registration is keyed by the machine
    // id.
    Login::registerMachine(QStringLiteral("BFEBFBFF000906EA"));
    EXPECT_EQ(userRows(), 1);
    // The row links to the dealer's id, carries 1 in both SIRANO and DURUM, and stores the machine
    // id in ADISOYADI.
    const ResultSet row = erp.db().query(QStringLiteral("SELECT CARIID, SIRANO, DURUM, ADISOYADI FROM KRV_B2BUSERS"));
    EXPECT_EQ(row.at(0, 0).toInt(), ErpFixture::dealer(0).id);
    EXPECT_EQ(row.at(0, 1).toInt(), 1);
    EXPECT_EQ(row.at(0, 2).toInt(), 1);
    EXPECT_EQ(row.at(0, 3).toString(), QStringLiteral("BFEBFBFF000906EA"));

    // A second machine id adds a second row, and dm.UserLogin then holds that newer row.
    Login::registerMachine(QStringLiteral("178BFBFF00A20F12"));
    EXPECT_EQ(userRows(), 2);
    EXPECT_EQ(dm.UserLogin->fieldByName(QStringLiteral("ADISOYADI")).asString(), QStringLiteral("178BFBFF00A20F12"));
}

TEST_F(LoginTest, BasketBalanceAndStatusTextsAfterLogin)
{
    ASSERT_EQ(Login::checkDealer(code(1), password(1)), Login::Check::Accepted);
    Login::openBasketAndBalance();
    EXPECT_EQ(dm.BasketGet->recordCount(), 2);
    // The expected balance is debit minus credit from the CARI_AYLIK row that this query selects
    // for dealer 1; the third status text must format exactly that number.
    const double total =
        erp.scalar(QStringLiteral("SELECT BORC_TUTAR - ALACAK_TUTAR FROM CARI_AYLIK WHERE AY=0 AND YIL=0 "
                                  "AND KARTID=?"),
                   {ErpFixture::dealer(1).id})
            .toDouble();
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QStringList texts = Login::statusTexts(turkish);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("CARİ KODU : ") + code(1));
    EXPECT_EQ(texts[1], QStringLiteral("MÜŞTERİ ÜNVANI : ") + QString::fromUtf8(ErpFixture::dealer(1).name));
    EXPECT_EQ(texts[2], Login::balanceText(total, turkish));
    EXPECT_TRUE(Login::bannerAvailable());
}

// The login reads only the columns it uses: the picture the product window staged in this computer's user row
// stays on the server.
TEST_F(LoginTest, LeavesThePictureOfTheUserRowOnTheServer)
{
    // LASTIMAGE is filled with 1,000,000 zero bytes, and VelmData is reopened through a WanEngine
    // that counts bytes. openDealerData must then move fewer than 100000 bytes, which it cannot do
    // if it selects that column.
    const QString machine = QStringLiteral("CPU-1");
    ASSERT_EQ(Login::checkDealer(code(0), password(0)), Login::Check::Accepted);
    Login::registerMachine(machine);
    erp.db().execute(QStringLiteral("UPDATE KRV_B2BUSERS SET LASTIMAGE=zeroblob(1000000)"));
    WanModel countOnly;
    countOnly.wait = false;
    dm.VelmData->openWith(std::make_unique<WanEngine>(EmbeddedEngine::open(erp.path()), countOnly));
    // The counters are reset so that only the login and openDealerData below are measured.
    WanEngine::traffic() = WanTraffic();

    ASSERT_EQ(Login::checkDealer(code(0), password(0)), Login::Check::Accepted);
    Login::openDealerData(machine);

    EXPECT_LT(WanEngine::traffic().bytes, 100000);
    EXPECT_EQ(AppState::machineUser(), machine);
    EXPECT_EQ(AppState::dealerName(), QString::fromUtf8(ErpFixture::dealer(0).name));
}

TEST(LoginBalance, TextsUnderTurkishSeparators)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Zero has no suffix. Positive amounts get BORÇ and negative ones ALACAK. The Turkish locale
    // uses a decimal comma, so 150.005 becomes 150,01 and 1234.5 becomes 1234,5, with no group
    // separator and no padding to two decimals.
    EXPECT_EQ(Login::balanceText(0, turkish), QStringLiteral("Güncel Borcunuz : 0 TL"));
    EXPECT_EQ(Login::balanceText(150.005, turkish), QStringLiteral("Güncel Borcunuz : 150,01 TL BORÇ"));
    EXPECT_EQ(Login::balanceText(-50, turkish), QStringLiteral("Güncel Borcunuz : -50 TL ALACAK"));
    EXPECT_EQ(Login::balanceText(1234.5, turkish), QStringLiteral("Güncel Borcunuz : 1234,5 TL BORÇ"));
}

class LoginIniTest : public ::testing::Test
{
protected:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
    // Replaces the file with raw bytes so tests can start from an older or damaged file.
    void write(const QByteArray& text)
    {
        QFile f(LoginIni::path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray fileText()
    {
        QFile f(LoginIni::path());
        // Returns an empty array when the file cannot be opened, so checks on its content fail
        // instead of crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TempProgramFolder folder;
};

TEST_F(LoginIniTest, RememberedPasswordRoundTripsAndIsNotInTheFileInClear)
{
    // The password contains ';' and '=' and a non-ASCII letter, all of which would upset a raw ini
    // value. The next checks show it is not stored in clear but still reads back intact.
    LoginIni::writeLogin(QStringLiteral("120.01.0201"), 2, true, QStringLiteral("Gizli;Şifre=1"));
    const QByteArray text = fileText();
    EXPECT_FALSE(text.contains("Gizli"));
    // The section and key names with a dotless ı are matched as the UTF-8 bytes of this source
    // text.
    EXPECT_TRUE(text.contains("[Sırano]"));
    EXPECT_TRUE(text.contains("Sıra=2"));
    const LoginIni::State s = LoginIni::read();
    EXPECT_TRUE(s.exists);
    EXPECT_EQ(s.code, QStringLiteral("120.01.0201"));
    EXPECT_EQ(s.slotIndex, 2);
    EXPECT_TRUE(s.remember);
    EXPECT_EQ(s.password, QStringLiteral("Gizli;Şifre=1"));
}

TEST_F(LoginIniTest, ClearedRememberBoxKeepsNoPassword)
{
    LoginIni::writeLogin(QStringLiteral("120.01.0201"), 0, true, QStringLiteral("pw"));
    // Clearing the remember box stores RememberPass=0 and an empty MyPass, even though a password
    // is passed in.
    LoginIni::writeLogin(QStringLiteral("120.01.0201"), 0, false, QStringLiteral("pw"));
    IniFile ini(LoginIni::path());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("UserInfo"), QStringLiteral("RememberPass")), QStringLiteral("0"));
    EXPECT_TRUE(ini.value(QStringLiteral("UserInfo"), QStringLiteral("MyPass")).isEmpty());
    EXPECT_TRUE(LoginIni::read().password.isEmpty());
}

TEST_F(LoginIniTest, OlderEncodedPasswordStillFillsTheBox)
{
    // Older format: MyPass holds the EncodeText64 form with no prefix, and lines end in CRLF.
    // read() still turns it back into the password.
    write(QByteArray("[UserInfo]\r\nRememberPass=1\r\nMyPass=") + EncodeText64(QStringLiteral("eski123")).toLatin1()
          + "\r\n");
    EXPECT_EQ(LoginIni::read().password, QStringLiteral("eski123"));
}

TEST_F(LoginIniTest, WrittenOnlyByTheRememberBoxStartsOnTheFirstSlot)
{
    // Writing only the remember flag creates the file. read() then reports it as existing, with
    // slot 0 and no code.
    LoginIni::writeRemember(true);
    const LoginIni::State s = LoginIni::read();
    EXPECT_TRUE(s.exists);
    EXPECT_EQ(s.slotIndex, 0);
    EXPECT_TRUE(s.code.isEmpty());
}

TEST_F(LoginIniTest, DamagedValuesFallBackQuietly)
{
    // Three bad slot values are tried: not a number, out of range, and negative. Each falls back
    // to slot 0.
    for (const QByteArray& sira : {QByteArray("abc"), QByteArray("7"), QByteArray("-1")}) {
        write("[Sırano]\nSıra=" + sira + "\n[UserInfo]\nRememberPass=1\nMyPass=~DP1~bm90IHNlYWxlZA==\n");
        const LoginIni::State s = LoginIni::read();
        EXPECT_EQ(s.slotIndex, 0) << sira.constData();
        EXPECT_TRUE(s.password.isEmpty()); // damaged protected text
    }
    // The explicit size 12 includes the bytes after the embedded NUL. read() must not throw on
    // such content.
    write(QByteArray("\xff\xfe[Cari\x00Kod", 12)); // truncated garbage
    EXPECT_NO_THROW(LoginIni::read());
}

TEST_F(LoginIniTest, AnotherUsersKeyCannotRecoverThePassword)
{
    // The key is removed in a home of this test's own: the same program under the other locale may be using
    // the shared one right now.
    PrivateHome home;
    // An empty keyFile() means the platform holds the key itself, so there is nothing to delete.
    if (DataProtection::keyFile().isEmpty())
        GTEST_SKIP() << "the system keeps the user's key (Windows' DPAPI): there is no key file to take away";
    const QString stored = LoginIni::protectPassword(QStringLiteral("pw"));
    // The key must sit inside this test's private home, so removing it touches no other process's
    // key.
    ASSERT_TRUE(DataProtection::keyFile().startsWith(home.path()));
    ASSERT_TRUE(QFile::remove(DataProtection::keyFile()));
    EXPECT_TRUE(LoginIni::recoverPassword(stored).isEmpty());
}

} // namespace
