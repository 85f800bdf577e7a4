// A dealer's good day, from the first start of a fresh installation to the exit.
#include "Journey.h"
#include "JourneyKit.h"
#include "Journeys.h"

#include "account/TExtreForm.h"
#include "account/TFatDetay.h"
#include "account/TMyOrdersForm.h"
#include "account/TOrderDetailForm.h"
#include "account/TStokAnaliz.h"
#include "app/AppState.h"
#include "app/TB2BMain.h"
#include "app/TFBanner.h"
#include "app/TSifreDegistir.h"
#include "app/TThemeForm.h"
#include "basket/BasketLines.h"
#include "catalogue/SearchColumns.h"
#include "catalogue/TFirsatForm.h"
#include "catalogue/TGorsel.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/TStokIncele.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "login/TLoginForm.h"
#include "messages/TOneriSikayet.h"
#include "messages/TSO_Yaz.h"
#include "orders/TBasketForm.h"
#include "orders/TQuickOrderForm.h"
#include "report/ReportPreview.h"
#include "toolkit/DesktopAlert.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <memory>

using namespace JourneyKit;

namespace {

// The dealer's login for login() and speed(). DealerId is the CARIID that the SQL checks below
// filter every table on.
const QString DealerCode = QStringLiteral("120.01.0201");
const QString DealerPassword = QStringLiteral("OZ201");
// The password set in settings(). The check there asks that the stored value is not empty and does
// not contain this text.
const QString UserPasswordNew = QStringLiteral("GIZLI-2026");
const int DealerId = 201;
const QString ProductA = QStringLiteral("TAR-YF000017"); // PEUGEOT PARTNER YAĞ FİLTRESİ
const QString ProductB = QStringLiteral("YIL-HF000009"); // FORD CONNECT HAVA FİLTRESİ

// Only a QLineEdit is cleared first. Any other widget, such as a plain text edit, is typed into as
// it stands. The visibility check stops typing into a hidden box.
void typeInto(QWidget* box, const QString& text)
{
    JCHECK(box && box->isVisible(), QStringLiteral("a box to type into"));
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->clear();
    box->setFocus();
    type(box, text);
}

// Sends the key from a deferred call, so a key that opens a modal dialog does not hold the current
// action open. The QPointer skips the press when the widget is already gone.
void pressLater(QWidget* w, Qt::Key key)
{
    QPointer<QWidget> target(w);
    Journey::later([target, key] {
        if (target)
            QTest::keyClick(target, key);
    });
}

// Clicks the main window's toolbar button for the tool.
void clickTool(TB2BMain::Tool tool)
{
    Journey::click(B2BMain->toolButton(tool));
}

// Searches the text the way a dealer does: typed into the box, then Enter.
void search(const QString& text)
{
    typeInto(SearchForm->searchBox(), text);
    // Enter is sent directly, not deferred, so callers can read the results grid right after
    // search returns.
    QTest::keyClick(SearchForm->searchBox(), Qt::Key_Return);
}

// Looks the code up in the KOD column of the search grid. Callers treat a negative row as not
// found.
int searchRow(const QString& code)
{
    return rowOf(SearchForm->grid(), QStringLiteral("KOD"), code);
}

// Maps a product code to its STOK ID. The basket and order checks look lines up by this ID, not by
// code.
int productId(const QString& database, const QString& code)
{
    return erp(database, QStringLiteral("SELECT ID FROM STOK WHERE KOD=?"), {code}).toInt();
}

// Reads the dealer's basket quantity for a product through its STOK ID. The checks further on rely
// on a product with no basket line reading as 0.
double basketQuantity(const QString& database, const QString& code)
{
    return erp(database, QStringLiteral("SELECT MIKTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"),
               {DealerId, productId(database, code)})
        .toDouble();
}

// ONAY is the basket line's mark. The basket steps expect 1 after İşaretle and 0 after İşareti
// Kaldır.
int basketMark(const QString& database, const QString& code)
{
    return erp(database, QStringLiteral("SELECT ONAY FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"),
               {DealerId, productId(database, code)})
        .toInt();
}

// Scans the top-level widgets for a visible quick-order form. It returns null when none is open,
// which lets steps use it as their ready condition.
TQuickOrderForm* quickOrder()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TQuickOrderForm*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

bool noModal()
{
    return Journey::modal() == nullptr;
}

// Opens the product of a search result and adds it with Enter in the product window.
void addFromSearch(Journey& j, const JourneyPlace& place, const QString& code, const QString& title)
{
    // The product is searched, its row found, and its Name cell double-clicked. That opens the
    // product window the next step waits for.
    j.step(title + QStringLiteral(": ürün penceresi"), noModal, [code] {
        search(code);
        const int row = searchRow(code);
        JCHECK(row >= 0, QStringLiteral("the product %1 among the results").arg(code));
        doubleClickCell(SearchForm->grid(), row, SearchColumns::Name);
    });
    j.step(
        title + QStringLiteral(": sepete ekle"), [] { return shown(StokIncele) != nullptr; },
        [code] {
            // The value label is null-checked before its text is read. A window without the "Ürün
            // Kodu :" label fails the check instead of crashing.
            JCHECK(StokIncele->valueLabel(QStringLiteral("Ürün Kodu :"))
                       && StokIncele->valueLabel(QStringLiteral("Ürün Kodu :"))->text() == code,
                   QStringLiteral("the product window shows the product's code"));
            // Return in the product window adds the product to the basket. It is deferred because
            // it may raise the "already in the basket" question.
            pressLater(StokIncele, Qt::Key_Return);
        });
    (void)place;
}

void login(Journey& j, const JourneyPlace& place)
{
    // The first start is ready only once the updater and the runtime pack exist in the program
    // folder and the download bar is hidden. The wait limit is raised to 60000.
    j.step(
        QStringLiteral("İlk açılış: güncelleştirme programı ve çalışma dosyaları indirildi"),
        [place] {
            return shown(LoginForm) && LoginForm->codeBox()->isEnabled() && Journey::modal() == LoginForm
                   && QFile::exists(place.program + QStringLiteral("/Update.exe"))
                   && QFile::exists(place.program + QStringLiteral("/cef.pak"))
                   && !LoginForm->downloadProgress()->isVisible();
        },
        [place] {
            // libcef.dll is checked separately from cef.pak, the file the condition waited for.
            JCHECK(QFile::exists(place.program + QStringLiteral("/libcef.dll")),
                   QStringLiteral("the runtime archive was unpacked into the program folder"));
            JCHECK(LoginForm->windowTitle().startsWith(QStringLiteral("Tarvik Oto B2B v2")),
                   QStringLiteral("the login window names the version: ") + LoginForm->windowTitle());
            typeInto(LoginForm->codeBox(), DealerCode);
            // A wrong password is tried first, so the next step can see the refusal before the
            // real login.
            typeInto(LoginForm->passwordBox(), QStringLiteral("YANLIS"));
            pressLater(LoginForm->passwordBox(), Qt::Key_Return);
        },
        Journey::Shot::WhenReady, 60000);
    j.step(
        QStringLiteral("Yanlış şifre"), [] { return Journey::box(QStringLiteral("Şifrenizi yanlış")) != nullptr; },
        [&j] {
            JCHECK(!B2BMain->isVisible(), QStringLiteral("no main window after a wrong password"));
            j.answer(Journey::box(QStringLiteral("Şifrenizi yanlış")), QStringLiteral("Tamam"));
        });
    j.step(
        QStringLiteral("Doğru şifre, beni hatırla"), [] { return Journey::modal() == LoginForm; },
        [] {
            typeInto(LoginForm->passwordBox(), DealerPassword);
            // The box is clicked only when not already ticked, so a state remembered from before
            // is not undone. The click lands 8 pixels in from the left, at half the height.
            if (!LoginForm->rememberBox()->isChecked())
                QTest::mouseClick(LoginForm->rememberBox(), Qt::LeftButton, {},
                                  QPoint(8, LoginForm->rememberBox()->height() / 2));
            JCHECK(LoginForm->rememberBox()->isChecked(), QStringLiteral("the remember box ticked"));
            pressLater(LoginForm->passwordBox(), Qt::Key_Return);
        });
    // Ready when the main window and the search form are shown and the login form is gone.
    j.step(
        QStringLiteral("Ana pencere ve duyuru"),
        [] { return shown(B2BMain) && shown(SearchForm) && !LoginForm->isVisible(); },
        [place] {
            JCHECK(AppState::dealerId() == DealerId, QStringLiteral("the dealer is logged in"));
            // At least one KRV_B2BUSERS row for the dealer must exist after the login.
            JCHECK(
                erp(place.erp, QStringLiteral("SELECT COUNT(*) FROM KRV_B2BUSERS WHERE CARIID=?"), {DealerId}).toInt()
                    >= 1,
                QStringLiteral("this computer's user row"));
            // The Login.ini checked here is the same file settings() later reads for the chosen
            // skin.
            JCHECK(QFile::exists(place.program + QStringLiteral("/Login.ini")), QStringLiteral("Login.ini"));
            JCHECK(!B2BMain->statusPanel(0)->text().isEmpty(), QStringLiteral("the status bar names the dealer"));
            // The banner is dismissed with Escape, and the next step waits until it is no longer
            // shown.
            if (shown(FBanner))
                pressLater(FBanner, Qt::Key_Escape);
        });
}

void searches(Journey& j, const JourneyPlace& place)
{
    // Worked example: "yf 000-017" must find TAR-YF000017. The lower case, the space and the dash
    // are all ignored, leaving YF000017.
    j.step(
        QStringLiteral("Ürün kodu ile arama"), [] { return !shown(FBanner) && noModal(); },
        [] {
            search(QStringLiteral("yf 000-017"));
            JCHECK(searchRow(ProductA) >= 0, QStringLiteral("the code found with spaces and dashes ignored"));
        },
        Journey::Shot::AfterAct);
    j.step(
        QStringLiteral("Kelimelerle arama"), nullptr,
        [] {
            search(QStringLiteral("KANGOO FİLTRESİ"));
            DataGrid* grid = SearchForm->grid();
            JCHECK(grid->rowCount() > 0, QStringLiteral("products for two words"));
            // Every record of the data set is walked, not just the rows the grid shows. A result
            // missing either word anywhere fails the step.
            for (int r = 0; r < grid->dataSet()->recordCount(); ++r) {
                const QString name = valueAt(grid, r, QStringLiteral("ADI")).toString();
                JCHECK(name.contains(QStringLiteral("KANGOO")) && name.contains(QStringLiteral("FİLTRESİ")),
                       QStringLiteral("every result holds both words: ") + name);
            }
        },
        Journey::Shot::AfterAct);
    j.step(
        QStringLiteral("Araç ile arama"), nullptr,
        [] {
            // The screen is cleared before the vehicle search, so the results come from the brand
            // alone.
            SearchForm->clearScreen();
            QComboBox* brands = SearchForm->brandList();
            const int renault = brands->findText(QStringLiteral("RENAULT"));
            // The check asks for an index above 0, so a match in the first entry of the list does
            // not count.
            JCHECK(renault > 0, QStringLiteral("RENAULT among the vehicle brands"));
            brands->setCurrentIndex(renault);
            QTest::mouseClick(SearchForm->findChild<QPushButton*>(QStringLiteral("detailSearchButton")),
                              Qt::LeftButton);
            JCHECK(SearchForm->grid()->rowCount() > 0, QStringLiteral("products for the vehicle"));
        },
        Journey::Shot::AfterAct);
    // After this, the dealer's basket holds one ProductA, which the next condition waits for in
    // the database.
    addFromSearch(j, place, ProductA, QStringLiteral("Ürün"));
    j.step(
        QStringLiteral("Sepette bir adet"), [place] { return noModal() && basketQuantity(place.erp, ProductA) == 1; },
        [] {
            // The product window's timer handler is called directly instead of waiting for the
            // timer, and the basket caption is checked after it.
            StokIncele->Timer1Timer();
            JCHECK(SearchForm->basketButton()->text().startsWith(QStringLiteral("Sepetim(")),
                   QStringLiteral("the basket caption counts: ") + SearchForm->basketButton()->text());
        });
    j.step(QStringLiteral("Stok analizi"), noModal, [] {
        search(ProductA);
        // The row is made current and the context menu rebuilt before the item is chosen, so the
        // menu acts on ProductA.
        SearchForm->grid()->setCurrentDataRow(searchRow(ProductA));
        SearchForm->updateContextMenu();
        choose(menuItem(SearchForm, QStringLiteral("Stok Analizi")));
    });
    j.step(
        QStringLiteral("Stok analizi açıldı"), [] { return shown(StokAnaliz) != nullptr; },
        [] { Journey::click(StokAnaliz->closeButton()); });
    // The same select, rebuild and choose order as the stock analysis, here for ProductB's
    // picture.
    j.step(QStringLiteral("Ürün resmi"), noModal, [] {
        search(ProductB);
        SearchForm->grid()->setCurrentDataRow(searchRow(ProductB));
        SearchForm->updateContextMenu();
        choose(SearchForm->pictureAction());
    });
    j.step(
        QStringLiteral("Ürün resmi açıldı"), [] { return shown(Gorsel) != nullptr; },
        [] { pressLater(Gorsel, Qt::Key_Escape); });
    // Adding ProductA a second time raises the "already in the basket" question. Answering Evet
    // raises the quantity from 1 to 2.
    addFromSearch(j, place, ProductA, QStringLiteral("Aynı ürün"));
    j.step(
        QStringLiteral("Miktar arttırılsın mı"),
        [] { return Journey::box(QStringLiteral("Aynı ürün sepette mevcut")) != nullptr; },
        [&j] { j.answer(Journey::box(QStringLiteral("Aynı ürün sepette mevcut")), QStringLiteral("Evet")); });
    j.step(
        QStringLiteral("Sepette iki adet"), [place] { return noModal() && basketQuantity(place.erp, ProductA) == 2; },
        nullptr);
    // ProductB gives the basket its second line. basket() waits for exactly two lines.
    addFromSearch(j, place, ProductB, QStringLiteral("İkinci ürün"));
    j.step(
        QStringLiteral("Sepette iki ürün"), [place] { return noModal() && basketQuantity(place.erp, ProductB) == 1; },
        nullptr);
}

void basket(Journey& j, const JourneyPlace& place)
{
    // The grid is fetched anew on each call rather than held, so every step reads the basket
    // form's current grid.
    auto lines = [] { return BasketForm->lines()->grid(); };
    // Finds the product's basket line by its STOK ID, makes it current and returns its row. A
    // missing line fails the check.
    auto focus = [lines, place](const QString& code) {
        const int row = rowOf(lines(), QStringLiteral("STOKID"), productId(place.erp, code));
        JCHECK(row >= 0, QStringLiteral("the basket line of ") + code);
        lines()->setCurrentDataRow(row);
        return row;
    };
    j.step(QStringLiteral("Sepet penceresi"), noModal, [] { clickTool(TB2BMain::Tool::Basket); });
    // Ready once the basket form shows both lines that searches() added.
    j.step(
        QStringLiteral("İşaretle"), [lines] { return shown(BasketForm) && lines()->rowCount() == 2; },
        [focus] {
            focus(ProductA);
            choose(menuItem(BasketForm, QStringLiteral("İşaretle")));
        });
    // Each mark change is confirmed in the database, ONAY 1 then 0, before the next step acts.
    j.step(
        QStringLiteral("İşareti kaldır"), [place] { return basketMark(place.erp, ProductA) == 1; },
        [focus] {
            focus(ProductA);
            choose(menuItem(BasketForm, QStringLiteral("İşareti Kaldır")));
        });
    j.step(
        QStringLiteral("Miktar değiştir"), [place] { return basketMark(place.erp, ProductA) == 0; },
        [lines, focus] {
            // The keyboard way: on the quantity cell, F2 opens the editor.
            const int row = focus(ProductA);
            cellCentre(lines(), row, BasketLines::OrderQuantity);
            QTableView* view = lines()->view();
            // The current index is moved to the quantity column of the focused row, so F2 edits
            // the quantity and not another cell.
            view->setCurrentIndex(view->model()->index(view->currentIndex().row(), BasketLines::OrderQuantity));
            view->setFocus();
            QTest::keyClick(view, Qt::Key_F2);
        });
    // Ready when a line editor appears inside the view's viewport, the editor F2 opened.
    j.step(
        QStringLiteral("Yeni miktar yazıldı"),
        [lines] { return lines()->view()->viewport()->findChild<QLineEdit*>() != nullptr; },
        [lines] {
            auto* editor = lines()->view()->viewport()->findChild<QLineEdit*>();
            // Selecting all first makes the typed 3 replace the old quantity of 2 instead of
            // joining it.
            editor->selectAll();
            type(editor, QStringLiteral("3"));
            QTest::keyClick(editor, Qt::Key_Return);
        });
    // Worked example: with FIYAT 12.50 the stored TUTAR must be within 0.01 of 37.50. ProductA is
    // then marked again, the line the order will send.
    j.step(
        QStringLiteral("Yeniden hesaplandı, işaretlendi"), [place] { return basketQuantity(place.erp, ProductA) == 3; },
        [place, lines] {
            auto focusLine = [](DataGrid* grid, int id) {
                grid->setCurrentDataRow(rowOf(grid, QStringLiteral("STOKID"), id));
            };
            const double price = erp(place.erp,
                                     QStringLiteral("SELECT FIYAT FROM KRV_BASKET WHERE CARIID=? AND "
                                                    "STOKID=?"),
                                     {DealerId, productId(place.erp, ProductA)})
                                     .toDouble();
            const double amount =
                erp(place.erp, QStringLiteral("SELECT TUTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"),
                    {DealerId, productId(place.erp, ProductA)})
                    .toDouble();
            JCHECK(qAbs(amount - 3 * price) < 0.01,
                   QStringLiteral("the amount follows the quantity: %1 for 3 × %2").arg(amount).arg(price));
            focusLine(lines(), productId(place.erp, ProductA));
            choose(menuItem(BasketForm, QStringLiteral("İşaretle")));
        });
    j.step(
        QStringLiteral("İkinci ürün bekletilsin"), [place] { return basketMark(place.erp, ProductA) == 1; },
        [focus] {
            // ProductB is unmarked so it stays in the basket when the order is sent.
            focus(ProductB);
            choose(menuItem(BasketForm, QStringLiteral("İşareti Kaldır")));
        });
    // The order this journey sends is checked itself: the demo dealer has orders of its own before it.
    auto sentBefore = std::make_shared<QPair<int, QString>>();
    j.step(
        QStringLiteral("Sipariş gönder"), [place] { return basketMark(place.erp, ProductB) == 0; },
        [place, sentBefore] {
            // The highest order ID before sending, so the next step can pick out exactly the
            // orders this send writes.
            sentBefore->first = erp(place.erp, QStringLiteral("SELECT MAX(ID) FROM SIPARIS")).toInt();
            // The dealer's latest order number, the first row of the ID-descending query. The next
            // step expects the new number to follow it.
            sentBefore->second =
                erp(place.erp, QStringLiteral("SELECT FISNO FROM SIPARIS WHERE CARIID=? ORDER BY ID DESC"), {DealerId})
                    .toString();
            BasketForm->noteBox()->setFocus();
            type(BasketForm->noteBox(), QStringLiteral("Öğleden önce teslim lütfen"));
            Journey::click(BasketForm->sendButton());
        });
    j.step(
        QStringLiteral("Sipariş tamamlandı"),
        [] { return Journey::box(QStringLiteral("Sipariş Tamamlandı")) != nullptr; },
        [&j, place, lines, sentBefore] {
            // Only orders with an ID above the one recorded before the send are read. Exactly one
            // must exist.
            const ResultSet sent = erpRows(place.erp,
                                           QStringLiteral("SELECT ID, FISNO, CARIID, NOTLAR, OZELALAN1 FROM SIPARIS "
                                                          "WHERE ID > ?"),
                                           {sentBefore->first});
            JCHECK(sent.rowCount() == 1, QStringLiteral("one order written, %1 found").arg(sent.rowCount()));
            // The number after the dealer's latest one: "B2B-201-" and its four digits plus one.
            const int counter = sentBefore->second.mid(QStringLiteral("B2B-201-").size()).toInt();
            const QString expected = QStringLiteral("B2B-201-%1").arg(counter + 1, 4, 10, QLatin1Char('0'));
            JCHECK(sent.at(0, 1).toString() == expected,
                   QStringLiteral("the order number %1 after %2").arg(sent.at(0, 1).toString(), sentBefore->second));
            // Columns 2 and 4 of the query are CARIID and OZELALAN1. The latter must read B2B.
            JCHECK(sent.at(0, 2).toInt() == DealerId && sent.at(0, 4).toString() == QStringLiteral("B2B"),
                   QStringLiteral("the dealer's order from this program"));
            JCHECK(sent.at(0, 3).toString() == QStringLiteral("Öğleden önce teslim lütfen"),
                   QStringLiteral("the note"));
            // The order's lines are read by FISID. Only the marked ProductA line, with quantity 3,
            // may be there.
            const ResultSet orderLines =
                erpRows(place.erp, QStringLiteral("SELECT KARTID, MIKTAR FROM SIP_HAR WHERE FISID=?"), {sent.at(0, 0)});
            JCHECK(orderLines.rowCount() == 1 && orderLines.at(0, 0).toInt() == productId(place.erp, ProductA)
                       && orderLines.at(0, 1).toDouble() == 3,
                   QStringLiteral("the marked line, 3 pieces, is the order's only line"));
            // The sent line must be gone from the basket, while the unmarked ProductB line keeps
            // its quantity of 1.
            JCHECK(basketQuantity(place.erp, ProductA) == 0, QStringLiteral("the sent line left the basket"));
            JCHECK(basketQuantity(place.erp, ProductB) == 1, QStringLiteral("the unmarked line stays"));
            j.answer(Journey::box(QStringLiteral("Sipariş Tamamlandı")), QStringLiteral("Tamam"));
            (void)lines;
        });
    // A list from a workshop's e-mail, pasted into "Listeden Ekle".
    j.step(QStringLiteral("Listeden ekle"), noModal, [] { Journey::click(BasketForm->fromListButton()); });
    j.step(
        QStringLiteral("Liste yapıştırıldı ve kontrol edildi"), [] { return quickOrder() != nullptr; },
        [] {
            TQuickOrderForm* form = quickOrder();
            // Three lines, separated by a tab, a semicolon and a space. The second code is written
            // as "ANK PF 000004", and the third is expected to be reported as not found.
            QApplication::clipboard()->setText(
                QStringLiteral("EGE-MY000015\t2\nANK PF 000004;1\nYOK-BOYLE-BIR-KOD 3\n"));
            form->pasteBox()->setFocus();
            // The list goes in through Ctrl+V from the clipboard, the way a pasted e-mail would,
            // and is then checked.
            QTest::keyClick(form->pasteBox(), Qt::Key_V, Qt::ControlModifier);
            QTest::mouseClick(form->checkButton(), Qt::LeftButton);
            JCHECK(form->preview()->rowCount() == 3, QStringLiteral("three lines checked"));
            JCHECK(form->footer()->text().contains(QStringLiteral("Bulunamadı")),
                   QStringLiteral("the footer counts each status: ") + form->footer()->text());
        },
        Journey::Shot::AfterAct);
    j.step(QStringLiteral("Listeden sepete"), nullptr, [] { Journey::click(quickOrder()->addButton()); });
    j.step(
        QStringLiteral("Listeden eklendi"), [] { return Journey::box(QStringLiteral("Sepete eklenen")) != nullptr; },
        [&j, place] {
            // The tab and semicolon lines give quantities 2 and 1. "ANK PF 000004" is checked as
            // ANK-PF000004, its spaces removed.
            JCHECK(basketQuantity(place.erp, QStringLiteral("EGE-MY000015")) == 2
                       && basketQuantity(place.erp, QStringLiteral("ANK-PF000004")) == 1,
                   QStringLiteral("the found lines are in the basket"));
            j.answer(Journey::box(QStringLiteral("Sepete eklenen")), QStringLiteral("Tamam"));
        });
    // Ready when no modal window is up or the quick-order form itself is the modal one.
    j.step(
        QStringLiteral("Bulunamayan satır listede kaldı"), [] { return noModal() || Journey::modal() == quickOrder(); },
        [] {
            // The unknown code must still be in the paste box after the others are added.
            JCHECK(quickOrder()->pasteBox()->toPlainText().contains(QStringLiteral("YOK-BOYLE-BIR-KOD")),
                   QStringLiteral("the line not added stays"));
            Journey::click(quickOrder()->findChild<QPushButton*>(QStringLiteral("btnKapat")));
        });
}

// The same query as the one before the send. Here it returns the order just written.
QString lastOrderNumber(const QString& database)
{
    return erp(database, QStringLiteral("SELECT FISNO FROM SIPARIS WHERE CARIID=? ORDER BY ID DESC"), {DealerId})
        .toString();
}

void orders(Journey& j, const JourneyPlace& place)
{
    j.step(QStringLiteral("Siparişlerim"), noModal, [] { clickTool(TB2BMain::Tool::Orders); });
    j.step(
        QStringLiteral("Sipariş satırına not"),
        [] { return shown(MyOrdersForm) && MyOrdersForm->grid()->rowCount() > 0; },
        [place] {
            DataGrid* grid = MyOrdersForm->grid();
            // The new order is found by its number, and its row is expanded so the line grid shows
            // its single line.
            const int row = rowOf(grid, QStringLiteral("FISNO"), lastOrderNumber(place.erp));
            JCHECK(row >= 0, QStringLiteral("the new order is listed: ") + lastOrderNumber(place.erp));
            grid->setCurrentDataRow(row);
            grid->setExpanded(grid->view()->currentIndex().row(), true);
            JCHECK(MyOrdersForm->lineGrid()->rowCount() == 1, QStringLiteral("the order's one line"));
            MyOrdersForm->lineGrid()->setCurrentDataRow(0);
            choose(MyOrdersForm->noteAction());
        });
    j.step(
        QStringLiteral("Not yazıldı"), [] { return shown(OrderDetailForm) != nullptr; },
        [] {
            OrderDetailForm->memo()->setFocus();
            type(OrderDetailForm->memo(), QStringLiteral("Ambalajı sağlam gelsin."));
            Journey::click(OrderDetailForm->saveButton());
        });
    // Saving a note first asks for confirmation, answered Evet, and only then shows the success
    // box.
    j.step(
        QStringLiteral("Not kaydedilsin mi"),
        [] { return Journey::box(QStringLiteral("Notunuz Kaydediliyor")) != nullptr; },
        [&j] { j.answer(Journey::box(QStringLiteral("Notunuz Kaydediliyor")), QStringLiteral("Evet")); });
    j.step(
        QStringLiteral("Not eklendi"),
        [] { return Journey::box(QStringLiteral("Notunuz Başarıyla Eklendi")) != nullptr; },
        [&j, place] {
            // The note is read back from the order's line through SIP_HAR joined to SIPARIS by
            // FISID.
            JCHECK(erp(place.erp,
                       QStringLiteral("SELECT H.ACIKLAMA FROM SIP_HAR H JOIN SIPARIS S ON S.ID=H.FISID WHERE "
                                      "S.FISNO=?"),
                       {lastOrderNumber(place.erp)})
                       .toString()
                       .contains(QStringLiteral("Ambalajı sağlam gelsin.")),
                   QStringLiteral("the line note is stored"));
            j.answer(Journey::box(QStringLiteral("Notunuz Başarıyla Eklendi")), QStringLiteral("Tamam"));
        });
    j.step(QStringLiteral("Sipariş raporu"), noModal, [] { Journey::click(MyOrdersForm->previewButton()); });
    j.step(
        QStringLiteral("Sipariş raporu önizleme"),
        [] { return qobject_cast<report::ReportPreview*>(Journey::modal()) != nullptr; },
        [] {
            auto* preview = qobject_cast<report::ReportPreview*>(Journey::modal());
            JCHECK(!preview->windowTitle().isEmpty(), QStringLiteral("the preview has a title"));
            pressLater(preview, Qt::Key_Escape);
        });
}

void statement(Journey& j, const JourneyPlace& place)
{
    // Each entry ties a title and a file name to the TExtreForm member that returns the export
    // action.
    struct Export {
        const char* title;
        QAction* (TExtreForm::*action)() const;
        const char* file;
    };
    // Four exports, each adding three steps in the loop: choose, save and check.
    static const Export exports[] = {
        {"Ekstre PDF (detaylı)", &TExtreForm::pdfDetailedAction, "ekstre-detayli.pdf"},
        {"Ekstre PDF (detaysız)", &TExtreForm::pdfSummaryAction, "ekstre-detaysiz.pdf"},
        {"Ekstre Excel (detaylı)", &TExtreForm::excelDetailedAction, "ekstre-detayli.xlsx"},
        {"Ekstre Excel (detaysız)", &TExtreForm::excelSummaryAction, "ekstre-detaysiz.xlsx"},
    };
    j.step(QStringLiteral("Cari hesap ekstresi"), noModal, [] { clickTool(TB2BMain::Tool::Statement); });
    j.step(
        QStringLiteral("Ekstre sorgulandı"), [] { return shown(ExtreForm) != nullptr; },
        [] {
            QTest::mouseClick(ExtreForm->queryButton(), Qt::LeftButton);
            JCHECK(ExtreForm->grid()->rowCount() > 0, QStringLiteral("statement rows"));
        },
        Journey::Shot::AfterAct);
    for (const Export& e : exports) {
        const QString path = place.exports + QLatin1Char('/') + QString::fromLatin1(e.file);
        const QString title = QString::fromUtf8(e.title);
        // The member pointer is called on the current ExtreForm to get the action to choose.
        j.step(title, noModal, [e] { choose((ExtreForm->*e.action)()); });
        j.step(
            title + QStringLiteral(": kaydet"), [] { return fileDialog() != nullptr; },
            [path] { saveAs(fileDialog(), path); });
        j.step(
            title + QStringLiteral(": kaydedildi"),
            [] { return Journey::box(QStringLiteral("yoluna kaydedildi")) != nullptr; },
            [&j, path] {
                QFile file(path);
                JCHECK(file.open(QIODevice::ReadOnly), QStringLiteral("the exported file ") + path);
                const QByteArray head = file.read(4);
                // A PDF begins with "%PDF". An xlsx workbook is a zip archive and begins with
                // "PK\x03\x04". So only the first four bytes are compared.
                JCHECK(head == (path.endsWith(QStringLiteral(".pdf")) ? QByteArray("%PDF") : QByteArray("PK\x03\x04")),
                       QStringLiteral("a real PDF or workbook: ") + path);
                j.answer(Journey::box(QStringLiteral("yoluna kaydedildi")), QStringLiteral("Tamam"));
            });
    }
    // The first sales-invoice row is located by HAR_FIS_TIPI. The button column is found by its
    // caption, and the last column with that caption wins.
    j.step(QStringLiteral("Fatura satırları"), noModal, [] {
        DataGrid* grid = ExtreForm->grid();
        const int row = rowOf(grid, QStringLiteral("HAR_FIS_TIPI"), QStringLiteral("Yurt İçi Satış Faturası"));
        JCHECK(row >= 0, QStringLiteral("a sales invoice in the statement"));
        int button = -1;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->column(c).buttonText == QStringLiteral("Detaylar"))
                button = c;
        JCHECK(button >= 0, QStringLiteral("the Detaylar column"));
        clickCell(grid, row, button);
    });
    j.step(
        QStringLiteral("Fatura satırları açıldı"), [] { return qobject_cast<TFatDetay*>(Journey::modal()) != nullptr; },
        [] {
            auto* detail = qobject_cast<TFatDetay*>(Journey::modal());
            JCHECK(detail->grid()->rowCount() > 0, QStringLiteral("the invoice's lines"));
            pressLater(detail, Qt::Key_Escape);
        });
}

void campaign(Journey& j, const JourneyPlace& place)
{
    // Static, so the product ID chosen in one step can be read by the later step's condition.
    static int campaignProduct = 0;
    j.step(QStringLiteral("Kampanya ürünleri"), noModal, [] { clickTool(TB2BMain::Tool::Campaign); });
    j.step(
        QStringLiteral("Kampanya ürünü seçildi"),
        [] { return shown(FirsatForm) && FirsatForm->grid()->rowCount() > 0; },
        [place] {
            DataGrid* grid = FirsatForm->grid();
            int row = -1;
            // The loop stops at the first campaign product with no basket line, so adding it makes
            // its quantity exactly 1.
            for (int r = 0; r < grid->dataSet()->recordCount() && row < 0; ++r)
                if (erp(place.erp, QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"),
                        {DealerId, valueAt(grid, r, QStringLiteral("ID"))})
                        .toInt()
                    == 0)
                    row = r;
            JCHECK(row >= 0, QStringLiteral("a campaign product not yet in the basket"));
            campaignProduct = valueAt(grid, row, QStringLiteral("ID")).toInt();
            doubleClickCell(grid, row, TFirsatForm::Name);
        });
    j.step(
        QStringLiteral("Kampanya ürünü sepete"), [] { return shown(StokIncele) != nullptr; },
        [] { pressLater(StokIncele, Qt::Key_Return); });
    j.step(
        QStringLiteral("Kampanya ürünü sepette"),
        [place] {
            // Waits for the chosen product's basket quantity to read 1.
            return noModal()
                   && erp(place.erp, QStringLiteral("SELECT MIKTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"),
                          {DealerId, campaignProduct})
                              .toDouble()
                          == 1;
        },
        nullptr);
}

void complaint(Journey& j, const JourneyPlace& place)
{
    const QString subject = QStringLiteral("Teslimat gecikmesi");
    j.step(QStringLiteral("Öneri-Şikayet"), noModal, [] { clickTool(TB2BMain::Tool::Suggestions); });
    j.step(
        QStringLiteral("Yeni ileti"), [] { return shown(OneriSikayet) != nullptr; },
        [] { Journey::click(OneriSikayet->newButton()); });
    j.step(
        QStringLiteral("Şikayet yazıldı"), [] { return shown(SO_Yaz) != nullptr; },
        [subject] {
            typeInto(SO_Yaz->subjectBox(), subject);
            SO_Yaz->messageBox()->setFocus();
            type(SO_Yaz->messageBox(), QStringLiteral("Dünkü siparişim bugün öğlene kadar gelmedi."));
            Journey::click(SO_Yaz->confirmButton());
        });
    j.step(
        QStringLiteral("Şikayet listede"), [] { return !shown(SO_Yaz) && shown(OneriSikayet); },
        [place, subject] {
            JCHECK(rowOf(OneriSikayet->grid(), QStringLiteral("BASLIK"), subject) >= 0,
                   QStringLiteral("the new message is listed"));
            // Exactly one stored row with this subject must exist, so a double save fails the
            // check.
            JCHECK(erp(place.erp, QStringLiteral("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET WHERE CARIID=? AND BASLIK=?"),
                       {DealerId, subject})
                           .toInt()
                       == 1,
                   QStringLiteral("the message is stored once"));
            pressLater(OneriSikayet, Qt::Key_Escape);
        });
    j.step(
        QStringLiteral("ERP cevapladı, masaüstü uyarısı"), [] { return !shown(OneriSikayet) && noModal(); },
        [place, subject] {
            // The distributor's staff answer in the ERP; the main window's answer timer notices it.
            erpExecute(place.erp,
                       QStringLiteral("UPDATE B2B_ONERI_SIKAYET SET CEVAP=?, ISNEW=1 WHERE CARIID=? AND BASLIK=?"),
                       {QStringLiteral("Siparişiniz yola çıktı, özür dileriz."), DealerId, subject});
            // The answer timer is started with 200 as its interval, so the new answer is noticed
            // without waiting for its usual pace.
            B2BMain->answerTimer()->start(200);
        });
    j.step(
        QStringLiteral("Uyarıya tıklandı"), [] { return !DesktopAlert::stack().isEmpty(); },
        [] {
            // The last alert on the stack is the one checked and clicked.
            DesktopAlert* alert = DesktopAlert::stack().constLast();
            JCHECK(alert->header() == QStringLiteral("Sorvel Oto Şikayet-Önerinizi cevapladı."),
                   QStringLiteral("the alert's header: ") + alert->header());
            QPointer<DesktopAlert> target(alert);
            // The click is deferred and skipped when the alert has already closed. It lands at the
            // alert's centre.
            Journey::later([target] {
                if (target)
                    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            });
        });
    j.step(
        QStringLiteral("Cevap görüntüle"), [] { return shown(OneriSikayet) != nullptr; },
        [subject] {
            const int row = rowOf(OneriSikayet->grid(), QStringLiteral("BASLIK"), subject);
            JCHECK(row >= 0, QStringLiteral("the answered message is listed"));
            OneriSikayet->grid()->setCurrentDataRow(row);
            Journey::click(OneriSikayet->answerButton());
        });
    j.step(
        QStringLiteral("Cevap okundu"), [] { return shown(SO_Yaz) != nullptr; },
        [] {
            // The answer box must show exactly the text written into CEVAP two steps before.
            JCHECK(SO_Yaz->answerBox()->toPlainText() == QStringLiteral("Siparişiniz yola çıktı, özür dileriz."),
                   QStringLiteral("the answer is shown: ") + SO_Yaz->answerBox()->toPlainText());
            Journey::click(SO_Yaz->cancelButton());
        });
    j.step(
        QStringLiteral("Öneri-Şikayet kapandı"), [] { return !shown(SO_Yaz); },
        [] { pressLater(OneriSikayet, Qt::Key_Escape); });
}

void settings(Journey& j, const JourneyPlace& place)
{
    // Static, so the skin picked in one step can be checked against Login.ini in the last one.
    static QString chosenSkin;
    j.step(
        QStringLiteral("Ayarlar"), [] { return noModal() && !shown(OneriSikayet); },
        [] { clickTool(TB2BMain::Tool::Settings); });
    j.step(
        QStringLiteral("Görünüm değişti"), [] { return shown(ThemeForm) != nullptr; },
        [] {
            QListWidget* list = ThemeForm->skinList();
            JCHECK(list->count() > 1, QStringLiteral("skins to choose from"));
            // Worked example: when row 1 is current, row 2 is picked, and otherwise row 1. Either
            // way the pick differs from the current row.
            const int pick = list->currentRow() == 1 ? 2 : 1;
            chosenSkin = list->item(pick)->text();
            const QPoint at = list->visualItemRect(list->item(pick)).center();
            // A click then a double-click, both at the item's centre in viewport coordinates, pick
            // the skin and apply it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        },
        Journey::Shot::AfterAct);
    j.step(QStringLiteral("Şifre değiştir"), nullptr, [] { Journey::click(ThemeForm->passwordButton()); });
    j.step(
        QStringLiteral("Yeni şifre yazıldı"), [] { return shown(SifreDegistir) != nullptr; },
        [] {
            typeInto(SifreDegistir->currentBox(), QString()); // no password yet for this computer's user
            typeInto(SifreDegistir->newBox(), UserPasswordNew);
            typeInto(SifreDegistir->repeatBox(), UserPasswordNew);
            Journey::click(SifreDegistir->confirmButton());
        });
    j.step(
        QStringLiteral("Şifre değişikliği onayı"),
        [] { return Journey::box(QStringLiteral("Şifre Değiştirme Talebi")) != nullptr; },
        [&j] { j.answer(Journey::box(QStringLiteral("Şifre Değiştirme Talebi")), QStringLiteral("Evet")); });
    j.step(
        QStringLiteral("Şifre değişti"), [] { return Journey::box(QStringLiteral("Şifreniz Başarıyla")) != nullptr; },
        [&j, place] {
            // The stored value must not be empty and must not contain the new password as typed.
            const QString stored =
                erp(place.erp, QStringLiteral("SELECT PASSWORD FROM KRV_B2BUSERS WHERE CARIID=?"), {DealerId})
                    .toString();
            JCHECK(!stored.isEmpty() && !stored.contains(UserPasswordNew),
                   QStringLiteral("the new password is stored, never in clear: ") + stored.left(12));
            j.answer(Journey::box(QStringLiteral("Şifreniz Başarıyla")), QStringLiteral("Tamam"));
        });
    // Ready when nothing is modal or the theme form is. The password dialog is cancelled only if
    // it is still showing.
    j.step(
        QStringLiteral("Ayarlar kapandı"), [] { return noModal() || Journey::modal() == ThemeForm; },
        [] {
            if (shown(SifreDegistir))
                Journey::click(SifreDegistir->cancelButton());
        });
    j.step(
        QStringLiteral("Görünüm saklandı"), [] { return shown(ThemeForm) && !shown(SifreDegistir); },
        [] { Journey::click(ThemeForm->closeButton()); });
    // The skin name is searched for in Login.ini without regard to case.
    j.step(
        QStringLiteral("Görünüm Login.ini'de"), [] { return !shown(ThemeForm) && noModal(); },
        [place] {
            QFile ini(place.program + QStringLiteral("/Login.ini"));
            JCHECK(ini.open(QIODevice::ReadOnly), QStringLiteral("Login.ini"));
            JCHECK(QString::fromUtf8(ini.readAll()).contains(chosenSkin, Qt::CaseInsensitive),
                   QStringLiteral("the chosen skin is remembered: ") + chosenSkin);
        });
}

void exitProgram(Journey& j)
{
    j.step(QStringLiteral("Çıkış"), noModal, [] { clickTool(TB2BMain::Tool::Exit); });
    j.step(
        QStringLiteral("Program kapatılıyor"),
        [] { return Journey::box(QStringLiteral("Program Kapatılıyor")) != nullptr; },
        [&j] { j.answer(Journey::box(QStringLiteral("Program Kapatılıyor")), QStringLiteral("Evet")); });
}

} // namespace

// The order matters: searches() leaves the two basket lines basket() waits for, basket() sends the
// order orders() looks up, and complaint() closes its window before settings() starts.
void goodDay(Journey& j, const JourneyPlace& place)
{
    login(j, place);
    searches(j, place);
    basket(j, place);
    orders(j, place);
    statement(j, place);
    campaign(j, place);
    complaint(j, place);
    settings(j, place);
    exitProgram(j);
}

void speed(Journey& j, const JourneyPlace& place)
{
    // Holds the time the login window was first seen ready. It is shared by both lambdas of the
    // step.
    auto loginSeenAt = std::make_shared<qint64>(0);
    j.step(
        QStringLiteral("Giriş penceresi"),
        [loginSeenAt] {
            const bool ready = shown(LoginForm) && LoginForm->codeBox()->isEnabled() && Journey::modal() == LoginForm
                               && !LoginForm->downloadProgress()->isVisible();
            // The condition may be checked more than once, so the time is taken only the first
            // time it holds, while the stored value is still 0.
            if (ready && *loginSeenAt == 0)
                *loginSeenAt = QDateTime::currentMSecsSinceEpoch();
            return ready;
        },
        [place, loginSeenAt] {
            // The start-to-login time is printed only when the launch time is known, that is,
            // above 0.
            if (place.launchedMs > 0)
                std::printf("[speed] start to the login window: %lld ms\n",
                            static_cast<long long>(*loginSeenAt - place.launchedMs));
            typeInto(LoginForm->codeBox(), DealerCode);
            typeInto(LoginForm->passwordBox(), DealerPassword);
            pressLater(LoginForm->passwordBox(), Qt::Key_Return);
        },
        Journey::Shot::WhenReady, 60000);
    j.step(
        QStringLiteral("Ana pencere"), [] { return shown(B2BMain) && shown(SearchForm) && !LoginForm->isVisible(); },
        [] {
            if (shown(FBanner))
                pressLater(FBanner, Qt::Key_Escape);
        });
    j.step(
        QStringLiteral("Kelimelerle arama"), [] { return !shown(FBanner) && noModal(); },
        [] {
            search(QStringLiteral("KANGOO FİLTRESİ"));
            JCHECK(SearchForm->grid()->rowCount() > 0, QStringLiteral("products for two words"));
        });
    exitProgram(j);
}
