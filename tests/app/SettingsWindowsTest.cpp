/*
 * Tests the skin chooser TThemeForm and the password form TSifreDegistir with a dealer logged in
 * on this computer. The skin chooser reads and writes the Theme value in the login ini file and
 * applies a double-clicked skin to the main window. The password form checks the typed current
 * password against the user row in KRV_B2BUSERS, asks for confirmation through ScriptedDialogs,
 * stores a PasswordHash value and reopens nothing itself. The fixture creates the three global
 * windows and deletes them in reverse order. Modal windows are driven with ModalStep, which runs
 * checks while exec is still running.
 */
#include "app/LoginIniFile.h"
#include "app/TB2BMain.h"
#include "app/TSifreDegistir.h"
#include "app/TThemeForm.h"
#include "data/TDM.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "platform/Radix64.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ModalStep.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/Skins.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The user row that login selects and that the password helpers read and write.
const QString MachineUser = QStringLiteral("BFEBFBFF000906EA");
// The exact texts the password form shows. The tests compare the recorded dialog texts with these,
// in order.
const QString TooShort = QStringLiteral("Lütfen en az 4 karakter içeren bir şifre belirleyiniz");
const QString Question = QStringLiteral("Şifre Değiştirme Talebi İşleme Alınıyor. Onaylıyor Musunuz?");
const QString WrongCurrent = QStringLiteral("Mevcut şifrenizi yanlış girdiniz. Lütfen tekrar deneyiniz.");
const QString Mismatch = QStringLiteral("Yeni şifreleriniz birbiriyle uyuşmuyor. Lütfen tekrar yazınız.");
const QString Changed = QStringLiteral("Şifreniz Başarıyla Değiştirildi.");

// The skin window and the password window with the main window, for a dealer logged in on this computer.
class SettingsWindowsTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        // The main window is created first because the skin window applies a double-clicked skin
        // to B2BMain.
        B2BMain = new TB2BMain();
        ThemeForm = new TThemeForm();
        SifreDegistir = new TSifreDegistir();
        login(0, MachineUser);
    }
    void TearDown() override
    {
        delete SifreDegistir;
        delete ThemeForm;
        delete B2BMain;
    }

    // Writes the login ini with a dealer code next to the theme. The code lets a test check that
    // storing a skin keeps the rest of the file.
    void writeIni(const QString& theme)
    {
        IniFile ini(LoginIniFile::path());
        ini.setValue(QStringLiteral("CariKod"), QStringLiteral("Kod"), QStringLiteral("120.01.0201"));
        ini.setValue(QStringLiteral("Style"), QStringLiteral("Theme"), theme);
        ASSERT_TRUE(ini.save());
    }
    QString storedTheme() { return LoginIniFile::theme(); }

    // Shows the skin window modally, runs `inside` on it; the caller closes it.
    void withThemeForm(const std::function<void()>& inside)
    {
        ModalStep step([&](QWidget* modal) {
            EXPECT_EQ(modal, ThemeForm);
            inside();
            if (ThemeForm->isVisible())
                ThemeForm->reject();
        });
        ThemeForm->exec();
        ASSERT_TRUE(step.ran());
    }
    QStringList listed()
    {
        QStringList names;
        for (int r = 0; r < ThemeForm->skinList()->count(); ++r)
            names << ThemeForm->skinList()->item(r)->text();
        return names;
    }
    // Scrolls the item into view before taking its rectangle, so the returned point lies inside
    // the viewport and a mouse event there hits the item.
    QPoint itemCentre(const QString& name)
    {
        QListWidget* list = ThemeForm->skinList();
        QListWidgetItem* item = list->findItems(name, Qt::MatchExactly).value(0);
        EXPECT_NE(item, nullptr) << name.toStdString();
        list->scrollToItem(item);
        return list->visualItemRect(item).center();
    }

    // A null QVariant stores NULL. UserLogin is closed and reopened because the password form
    // reads the password from this dataset, not from the table.
    void setStoredPassword(const QVariant& value)
    {
        erp.db().execute(QStringLiteral("UPDATE KRV_B2BUSERS SET PASSWORD=? WHERE ADISOYADI=?"), {value, MachineUser});
        dm.UserLogin->close();
        dm.UserLogin->open();
    }
    // A NULL password comes back as an empty string, so a NULL password and an empty one compare
    // equal here.
    QString storedPassword()
    {
        return erp.scalar(QStringLiteral("SELECT PASSWORD FROM KRV_B2BUSERS WHERE ADISOYADI=?"), {MachineUser})
            .toString();
    }
    void typePasswords(const QString& current, const QString& next, const QString& repeated)
    {
        SifreDegistir->currentBox()->setText(current);
        SifreDegistir->newBox()->setText(next);
        SifreDegistir->repeatBox()->setText(repeated);
    }
    bool boxesEmpty()
    {
        return SifreDegistir->currentBox()->text().isEmpty() && SifreDegistir->newBox()->text().isEmpty()
               && SifreDegistir->repeatBox()->text().isEmpty();
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
};

// ---------------------------------------------------------------- skin window

TEST_F(SettingsWindowsTest, ListsTheLibrarysSkinsAndSelectsTheStoredOneWhateverItsCase)
{
    // The ini holds "ocean" in lower case, yet "Ocean" is selected, so the match ignores case. The
    // window is frameless and measures the list's 137×218 plus the caption bar and a one-pixel
    // border on each side.
    writeIni(QStringLiteral("ocean"));
    withThemeForm([&] {
        EXPECT_EQ(ThemeForm->size(), QSize(137 + 2, 218 + CaptionBar::Height + 2));
        EXPECT_TRUE(ThemeForm->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(ThemeForm->title()->text(), QStringLiteral("Tema Seçiniz"));
        EXPECT_EQ(listed(), Skins::names());
        EXPECT_EQ(ThemeForm->selectedSkin(), QStringLiteral("Ocean"));
    });
}

// Without a login ini nothing is selected. Closing, even after choosing a row, creates no file and
// shows no dialog.
TEST_F(SettingsWindowsTest, WithoutLoginIniNothingIsSelectedOrStored)
{
    withThemeForm([&] {
        EXPECT_EQ(ThemeForm->selectedSkin(), QString());
        ThemeForm->skinList()->setCurrentRow(2); // even a chosen skin is not kept
        ThemeForm->closeButton()->click();
        EXPECT_FALSE(ThemeForm->isVisible());
    });
    EXPECT_FALSE(QFile::exists(LoginIniFile::path()));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A stored name the skin library lacks selects nothing, and closing leaves that name in the file.
TEST_F(SettingsWindowsTest, ASkinTheLibraryLacksShowsNoSelectionAndStoresNothing)
{
    writeIni(QStringLiteral("MacSkin"));
    withThemeForm([&] {
        EXPECT_EQ(ThemeForm->selectedSkin(), QString());
        ThemeForm->closeButton()->click();
        EXPECT_FALSE(ThemeForm->isVisible());
    });
    EXPECT_EQ(storedTheme(), QStringLiteral("MacSkin"));
}

// A double-click applies Graphite to the main window and to Skins::current without storing it. A
// single click on Forest only selects it. Closing stores the selected row, Forest, and keeps the
// CariKod entry.
TEST_F(SettingsWindowsTest, ADoubleClickAppliesAtOnceAndKapatStoresTheLastSelected)
{
    writeIni(QStringLiteral("Office2013White"));
    withThemeForm([&] {
        QWidget* viewport = ThemeForm->skinList()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, itemCentre(QStringLiteral("Graphite")));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, itemCentre(QStringLiteral("Graphite")));
        EXPECT_EQ(B2BMain->skin(), QStringLiteral("Graphite"));
        EXPECT_EQ(Skins::current(), QStringLiteral("Graphite"));
        EXPECT_EQ(storedTheme(), QStringLiteral("Office2013White")) << "trying a skin stores nothing";
        QTest::mouseClick(viewport, Qt::LeftButton, {}, itemCentre(QStringLiteral("Forest")));
        EXPECT_EQ(B2BMain->skin(), QStringLiteral("Graphite")) << "a single click applies nothing";
        ThemeForm->closeButton()->click();
        EXPECT_FALSE(ThemeForm->isVisible());
    });
    EXPECT_EQ(storedTheme(), QStringLiteral("Forest"));
    EXPECT_EQ(IniFile(LoginIniFile::path()).exists(), true);
    IniFile ini(LoginIniFile::path());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("CariKod"), QStringLiteral("Kod")), QStringLiteral("120.01.0201"))
        << "the rest of the file stays";
    // Skins::current is shared outside this window, so the design skin is restored for the tests
    // that follow.
    B2BMain->setSkin(Skins::DesignSkin);
}

// The password button opens the password form modally from inside the skin window. Escape closes
// only the password form.
TEST_F(SettingsWindowsTest, SifreDegistirOpensThePasswordWindow)
{
    withThemeForm([&] {
        ModalStep inner([&](QWidget* modal) {
            EXPECT_EQ(modal, SifreDegistir);
            QTest::keyClick(SifreDegistir, Qt::Key_Escape);
        });
        ThemeForm->passwordButton()->click();
        EXPECT_TRUE(inner.ran());
        EXPECT_FALSE(SifreDegistir->isVisible());
        EXPECT_TRUE(ThemeForm->isVisible());
    });
}

// ---------------------------------------------------------------- password window

TEST_F(SettingsWindowsTest, EnterWalksThroughTheBoxesToOnaylaWithoutPressingIt)
{
    // Return and Enter each move the focus to the next box and end on the Onayla button without
    // pressing it, so no dialog appears. Input is masked, with one asterisk per character ("eski"
    // shows "****"). Escape hides the form and empties all three boxes.
    SifreDegistir->show();
    QApplication::setActiveWindow(SifreDegistir);
    EXPECT_EQ(SifreDegistir->windowTitle(), QStringLiteral("Şifre Değiştir"));
    EXPECT_TRUE(SifreDegistir->windowFlags() & Qt::FramelessWindowHint);
    SifreDegistir->currentBox()->setFocus();
    QTest::keyClicks(SifreDegistir->currentBox(), QStringLiteral("eski"));
    QTest::keyClick(SifreDegistir->currentBox(), Qt::Key_Return);
    EXPECT_TRUE(SifreDegistir->newBox()->hasFocus());
    QTest::keyClicks(SifreDegistir->newBox(), QStringLiteral("yeni1"));
    QTest::keyClick(SifreDegistir->newBox(), Qt::Key_Enter);
    EXPECT_TRUE(SifreDegistir->repeatBox()->hasFocus());
    QTest::keyClicks(SifreDegistir->repeatBox(), QStringLiteral("yeni1"));
    QTest::keyClick(SifreDegistir->repeatBox(), Qt::Key_Return);
    EXPECT_TRUE(SifreDegistir->confirmButton()->hasFocus());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "Onayla is not pressed";
    EXPECT_EQ(SifreDegistir->currentBox()->displayText(), QStringLiteral("****"));
    QTest::keyClick(SifreDegistir, Qt::Key_Escape);
    EXPECT_FALSE(SifreDegistir->isVisible());
    EXPECT_TRUE(boxesEmpty());
}

TEST_F(SettingsWindowsTest, ThePasswordChangeRefusesOrStoresAndAlwaysEmptiesTheBoxes)
{
    // The older stored form: EncodeText64 of the text "eski1". The cases that type "eski1" as the
    // current password must match it.
    const QString oldForm = EncodeText64(QStringLiteral("eski1"));
    struct Case {
        const char* name;
        QVariant stored;
        QString current, next, repeated;
        std::deque<bool> answers;
        QStringList shown; // questions and messages in order
        bool changed;
    };
    // The order in the shown lists is the order of the checks. Fewer than 4 characters is refused
    // before the question. No leaves the row unchanged. The current password and the repetition
    // are checked only after a Yes. A NULL or empty stored password matches an empty current
    // password, and the comparison is case-sensitive ("Eski1" fails).
    const Case cases[] = {
        {"three characters: refused before the question",
         QVariant(),
         QString(),
         QStringLiteral("abc"),
         QStringLiteral("abc"),
         {true},
         {TooShort},
         false},
        {"No changes nothing",
         QVariant(),
         QString(),
         QStringLiteral("abcd"),
         QStringLiteral("abcd"),
         {false},
         {Question},
         false},
        {"never had a password: the empty current one",
         QVariant(),
         QString(),
         QStringLiteral("abcd"),
         QStringLiteral("abcd"),
         {true},
         {Question, Changed},
         true},
        {"an empty value as well",
         QString(),
         QString(),
         QStringLiteral("abcd"),
         QStringLiteral("abcd"),
         {true},
         {Question, Changed},
         true},
        {"wrong current password",
         oldForm,
         QStringLiteral("Eski1"),
         QStringLiteral("abcd"),
         QStringLiteral("abcd"),
         {true},
         {Question, WrongCurrent},
         false},
        {"the older form and four characters",
         oldForm,
         QStringLiteral("eski1"),
         QStringLiteral("Ab1ş"),
         QStringLiteral("Ab1ş"),
         {true},
         {Question, Changed},
         true},
        {"repetition differs",
         oldForm,
         QStringLiteral("eski1"),
         QStringLiteral("abcd"),
         QStringLiteral("abcD"),
         {true},
         {Question, Mismatch},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStoredPassword(c.stored);
        const QString before = storedPassword();
        dialogs.shown.clear();
        dialogs.questionAnswers = c.answers;
        SifreDegistir->show();
        typePasswords(c.current, c.next, c.repeated);
        SifreDegistir->confirmButton()->click();
        QStringList shown;
        for (const auto& s : dialogs.shown) {
            shown << s.text;
            // Every confirmation question has the caption "Onayınız Gerekli" and no icon.
            if (s.kind == ScriptedDialogs::Kind::Question) {
                EXPECT_EQ(s.caption, QStringLiteral("Onayınız Gerekli"));
                EXPECT_EQ(s.icon, Dialogs::Icon::None);
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(boxesEmpty());
        // The form hides only after a successful change. On any refusal it stays open with its
        // boxes emptied.
        EXPECT_EQ(SifreDegistir->isVisible(), !c.changed);
        if (c.changed) {
            const QString now = storedPassword();
            // A successful change stores a salted hash with PasswordHash::Prefix, and the open
            // UserLogin row shows the same value.
            EXPECT_TRUE(now.startsWith(PasswordHash::Prefix)) << now.toStdString();
            EXPECT_TRUE(PasswordHash::verify(c.next, now));
            EXPECT_EQ(dm.UserLogin->fieldByName(QStringLiteral("PASSWORD")).asString(), now);
        } else {
            EXPECT_EQ(storedPassword(), before);
        }
        SifreDegistir->hide();
    }
}

// With a hashed password stored, the first attempt with "ilk2" is refused and the second with
// "ilk1" succeeds. The new hash differs from the old one and verifies "ikinci".
TEST_F(SettingsWindowsTest, TheHashFormIsCheckedAgainstItsOwnSaltAndReplacedByANewOne)
{
    const QString first = PasswordHash::make(QStringLiteral("ilk1"));
    setStoredPassword(first);
    dialogs.questionAnswers = {true, true};
    typePasswords(QStringLiteral("ilk2"), QStringLiteral("ikinci"), QStringLiteral("ikinci"));
    SifreDegistir->confirmButton()->click();
    typePasswords(QStringLiteral("ilk1"), QStringLiteral("ikinci"), QStringLiteral("ikinci"));
    SifreDegistir->confirmButton()->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{WrongCurrent, Changed}));
    EXPECT_NE(storedPassword(), first);
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("ikinci"), storedPassword()));
}

// The user row is deleted after the form's dataset was opened, so saving changes no row. That
// gives one error and no success message. The dataset leaves edit mode with its password still
// NULL, and the form stays open with empty boxes.
TEST_F(SettingsWindowsTest, AFailedPostKeepsTheRowAndEmptiesTheBoxes)
{
    setStoredPassword(QVariant());
    // The row disappears under the window: the update finds nothing to change.
    erp.db().execute(QStringLiteral("DELETE FROM KRV_B2BUSERS"));
    dialogs.questionAnswers = {true};
    SifreDegistir->show();
    typePasswords(QString(), QStringLiteral("abcd"), QStringLiteral("abcd"));
    SifreDegistir->confirmButton()->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_FALSE(dialogs.messages().contains(Changed));
    EXPECT_FALSE(dm.UserLogin->isEditing());
    EXPECT_TRUE(dm.UserLogin->fieldByName(QStringLiteral("PASSWORD")).isNull()) << "the row keeps its password";
    EXPECT_TRUE(boxesEmpty());
    EXPECT_TRUE(SifreDegistir->isVisible());
}

} // namespace
