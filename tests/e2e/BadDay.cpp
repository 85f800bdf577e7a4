// What goes wrong on a dealer's bad day, and what the program does about it.
#include "Journey.h"
#include "JourneyKit.h"
#include "Journeys.h"

#include "account/TExtreForm.h"
#include "app/TB2BMain.h"
#include "app/TFBanner.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/UpperCaseEdit.h"
#include "erp/EmbeddedFaults.h"
#include "grid/DataGrid.h"
#include "login/TLoginForm.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace JourneyKit;

namespace {

void typeInto(QLineEdit* box, const QString& text)
{
    box->clear();
    box->setFocus();
    type(box, text);
}

} // namespace

// Registers the steps in order. In each step the first lambda says when the screen is ready for
// it, and the second acts and checks what it sees. The two error boxes therefore have to be
// answered before the login window is tried.
void vendorDown(Journey& j, const JourneyPlace&)
{
    // The settings page cannot be fetched: the dealer is told where and why, then what is missing.
    j.step(
        QStringLiteral("Ayar sayfasına ulaşılamadı"),
        [] { return Journey::box(QStringLiteral("Ayar sayfasına ulaşılamadı")) != nullptr; },
        [&j] {
            // The condition has already found this box by the same text, so the lookup here is not
            // null and text() can be read at once.
            QMessageBox* box = Journey::box(QStringLiteral("Ayar sayfasına ulaşılamadı"));
            // Only a fragment of the message is pinned, so the rest of the wording can change
            // without failing the journey.
            JCHECK(box->text().contains(QStringLiteral("sunucu bağlantıyı reddetti")),
                   QStringLiteral("the reason in Turkish: ") + box->text());
            j.answer(box, QStringLiteral("Tamam"));
        });
    // The second box has a different title from the first. The step waits until the first box is
    // answered and the second appears.
    j.step(
        QStringLiteral("Bağlantı bilgileri eksik"),
        [] { return Journey::box(QStringLiteral("Ayar sayfası eksik")) != nullptr; },
        [&j] {
            // B2BMain may not exist yet at this point, so a null pointer counts as no main window,
            // the same as a hidden one.
            JCHECK(!B2BMain || !B2BMain->isVisible(), QStringLiteral("no main window without a database"));
            j.answer(Journey::box(QStringLiteral("Ayar sayfası eksik")), QStringLiteral("Tamam"));
        });
    // The login window stays; a login without a database is refused with a message, and İptal ends the program.
    j.step(
        QStringLiteral("Veritabanı olmadan giriş"), [] { return Journey::modal() == LoginForm; },
        [] {
            // The typeInto helper clears each box before typing, so text left by an earlier
            // attempt does not run into the new code or password.
            typeInto(LoginForm->codeBox(), QStringLiteral("120.01.0201"));
            typeInto(LoginForm->passwordBox(), QStringLiteral("OZ201"));
            // The QPointer becomes null if the password box is destroyed before the deferred key
            // press runs, and the lambda then does nothing.
            QPointer<QLineEdit> box(LoginForm->passwordBox());
            // The Return is deferred so this action returns before the login attempt and the
            // message box it raises start.
            Journey::later([box] {
                if (box)
                    QTest::keyClick(box, Qt::Key_Return);
            });
        });
    // Any message box counts here, because the refusal's wording is not fixed. The checks only ask
    // that it says something and that the main window stays hidden.
    j.step(
        QStringLiteral("Giriş yapılamadı"), [] { return qobject_cast<QMessageBox*>(Journey::modal()) != nullptr; },
        [&j] {
            auto* box = qobject_cast<QMessageBox*>(Journey::modal());
            JCHECK(!box->text().isEmpty(), QStringLiteral("the dealer is told why"));
            JCHECK(!B2BMain->isVisible(), QStringLiteral("no main window without a database"));
            j.answer(box, QStringLiteral("Tamam"));
        });
    // After the refusal the login form is the modal window again, and its CancelButton child is
    // clicked to leave.
    j.step(
        QStringLiteral("İptal"), [] { return Journey::modal() == LoginForm; },
        [] { Journey::click(LoginForm->findChild<QPushButton*>(QStringLiteral("CancelButton"))); });
    // The exit question is found by its own capitalised text. Answering Evet is what ends the
    // program and this journey.
    j.step(
        QStringLiteral("Çıkmak istediğinizden emin misiniz"),
        [] { return Journey::box(QStringLiteral("Çıkmak İstediğinizden Emin misiniz?")) != nullptr; },
        [&j] {
            j.answer(Journey::box(QStringLiteral("Çıkmak İstediğinizden Emin misiniz?")), QStringLiteral("Evet"));
        });
}

// A single step. The updater is refused before any window is built, so the check only asks that no
// main window is showing before the box is answered.
void unsignedUpdater(Journey& j, const JourneyPlace& place)
{
    // A newer version is published, and the updater in the program folder carries no valid signature: it is
    // never run, the dealer is told, the program ends and a fresh updater is fetched for the next start.
    j.step(
        QStringLiteral("İmzasız güncelleştirme programı reddedildi"),
        [] { return Journey::box(QStringLiteral("Güncelleştirme programı mevcut değil")) != nullptr; },
        [&j, place] {
            JCHECK(!B2BMain || !B2BMain->isVisible(), QStringLiteral("no main window"));
            j.answer(Journey::box(QStringLiteral("Güncelleştirme programı mevcut değil")), QStringLiteral("Tamam"));
        });
}

void lostDatabase(Journey& j, const JourneyPlace& place)
{
    // The code box must be enabled and the login form modal before typing. The last two arguments,
    // Shot::WhenReady and 60000, match the first step in goodDay.
    j.step(
        QStringLiteral("Giriş"),
        [] { return shown(LoginForm) && LoginForm->codeBox()->isEnabled() && Journey::modal() == LoginForm; },
        [] {
            typeInto(LoginForm->codeBox(), QStringLiteral("120.01.0202"));
            typeInto(LoginForm->passwordBox(), QStringLiteral("KD202"));
            QPointer<QLineEdit> box(LoginForm->passwordBox());
            Journey::later([box] {
                if (box)
                    QTest::keyClick(box, Qt::Key_Return);
            });
        },
        Journey::Shot::WhenReady, 60000);
    // The login form must be hidden and both the main window and the search form shown, so the
    // toolbar belongs to a logged-in session.
    j.step(
        QStringLiteral("Ekstre"), [] { return shown(B2BMain) && shown(SearchForm) && !LoginForm->isVisible(); },
        [] {
            // The banner is closed first when it is up, so the statement button is clicked with
            // nothing in front of it.
            if (shown(FBanner))
                FBanner->close();
            Journey::click(B2BMain->toolButton(TB2BMain::Tool::Statement));
        });
    // The disk of the chosen folder is full: the dealer reads why, and no half-written file is left there.
    const QString full = place.exports + QStringLiteral("/full");
    const QString target = full + QStringLiteral("/ekstre.pdf");
    j.step(
        QStringLiteral("Dolu diske PDF"), [] { return shown(ExtreForm) && Journey::modal() == nullptr; },
        [] {
            // The query is run first so the statement has rows. The detailed PDF action is chosen
            // only after the row check.
            QTest::mouseClick(ExtreForm->queryButton(), Qt::LeftButton);
            JCHECK(ExtreForm->grid()->rowCount() > 0, QStringLiteral("statement rows"));
            choose(ExtreForm->pdfDetailedAction());
        });
    // The file dialog opened by the PDF action is filled with the target path inside the full
    // folder.
    j.step(
        QStringLiteral("Dolu diske kaydet"), [] { return fileDialog() != nullptr; },
        [target] { saveAs(fileDialog(), target); });
    j.step(
        QStringLiteral("Disk dolu uyarısı"), [] { return qobject_cast<QMessageBox*>(Journey::modal()) != nullptr; },
        [&j, full] {
            auto* box = qobject_cast<QMessageBox*>(Journey::modal());
            JCHECK(box->text().contains(QStringLiteral("yer kalmadı")),
                   QStringLiteral("the dealer is told the disk is full: ") + box->text());
            // Hidden and system files are listed too, so a hidden temporary file left by the
            // failed write would also fail the check.
            JCHECK(QDir(full).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty(),
                   QStringLiteral("no partial file in the full folder"));
            j.answer(box, QStringLiteral("Tamam"));
        });
    // The database goes away: every action shows the database's own text, and the program stays usable.
    struct Lost {
        const char* title;
        TB2BMain::Tool tool;
    };
    // Four entries, each making two steps below, so the loop adds eight steps. The titles are
    // narrow literals holding UTF-8 bytes.
    static const Lost actions[] = {
        {"Bağlantı yokken arama", TB2BMain::Tool::Search},
        {"Bağlantı yokken sepet", TB2BMain::Tool::Basket},
        {"Bağlantı yokken siparişler", TB2BMain::Tool::Orders},
        {"Bağlantı yokken kampanya", TB2BMain::Tool::Campaign},
    };
    for (const Lost& a : actions) {
        // The title is decoded as UTF-8 because the literals carry Turkish letters as multi-byte
        // sequences.
        const QString title = QString::fromUtf8(a.title);
        j.step(
            title, [] { return Journey::modal() == nullptr; },
            [a] {
                // The connection is dropped at the start of each action, after the previous box
                // has been answered. Every tool therefore meets a fresh failure.
                EmbeddedFaults::dropConnection();
                // Search needs text and Enter to reach the database, while the other tools hit it
                // just by opening, so only Search gets the typed path.
                if (a.tool == TB2BMain::Tool::Search) {
                    B2BMain->toolClick(TB2BMain::Tool::Search);
                    typeInto(SearchForm->searchBox(), QStringLiteral("YF000017"));
                    QPointer<QLineEdit> box(SearchForm->searchBox());
                    Journey::later([box] {
                        if (box)
                            QTest::keyClick(box, Qt::Key_Return);
                    });
                } else {
                    Journey::click(B2BMain->toolButton(a.tool));
                }
            });
        // The box is matched by the text EmbeddedFaults itself reports for a lost connection, so
        // the program must pass the database's message through.
        j.step(
            title + QStringLiteral(": veritabanının mesajı"),
            [] { return Journey::box(EmbeddedFaults::lostConnectionText()) != nullptr; },
            [&j] { j.answer(Journey::box(EmbeddedFaults::lostConnectionText()), QStringLiteral("Tamam")); });
    }
    // The connection comes back here. Unlike the deferred presses, this Return is sent directly,
    // so the search has finished when the row check runs in the same action.
    j.step(
        QStringLiteral("Veritabanı geri geldi"), [] { return Journey::modal() == nullptr; },
        [] {
            EmbeddedFaults::restore();
            B2BMain->toolClick(TB2BMain::Tool::Search);
            typeInto(SearchForm->searchBox(), QStringLiteral("YF000017"));
            QTest::keyClick(SearchForm->searchBox(), Qt::Key_Return);
            JCHECK(rowOf(SearchForm->grid(), QStringLiteral("KOD"), QStringLiteral("TAR-YF000017")) >= 0,
                   QStringLiteral("the search works again"));
        },
        Journey::Shot::AfterAct);
    j.step(
        QStringLiteral("Çıkış"), [] { return Journey::modal() == nullptr; },
        [] { Journey::click(B2BMain->toolButton(TB2BMain::Tool::Exit)); });
    // Answering Evet on the closing question ends the program and this journey.
    j.step(
        QStringLiteral("Program kapatılıyor"),
        [] { return Journey::box(QStringLiteral("Program Kapatılıyor")) != nullptr; },
        [&j] { j.answer(Journey::box(QStringLiteral("Program Kapatılıyor")), QStringLiteral("Evet")); });
}
