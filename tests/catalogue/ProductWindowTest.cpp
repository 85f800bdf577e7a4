/*
 * Tests the product detail window TStokIncele and the picture window TGorsel, which both open as
 * modal dialogs. Each test fills a source dataset (the search procedure, a campaign query or the
 * advertised-product procedure) and opens a window by the name that dataset is registered under in
 * WindowRegistry. A ModalStep callback then inspects and operates the dialog while it runs.
 * Afterwards the test reads the ERP tables to see what the window did: the basket lines, the
 * picture staged in the dealer's user row, and the main window's basket caption after its timer
 * fires. SetUp logs in the first dealer on user slot 1 and creates the main window that the global
 * B2BMain points at. TearDown deletes the global StokIncele window and clears the registry and the
 * campaign flag, so no test sees another test's state.
 */
#include "app/AppState.h"
#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "catalogue/ProductPicture.h"
#include "catalogue/QuantitySpinBox.h"
#include "catalogue/TGorsel.h"
#include "catalogue/TStokIncele.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ModalStep.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/PictureView.h"

#include <QBuffer>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QByteArray pngOf(QColor colour)
{
    // The :: reaches the two-argument helper. Unqualified, name lookup would stop at this
    // one-argument function and the call would not compile.
    return ::pngOf(QSize(40, 30), colour);
}

class ProductWindowTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        login(0, QStringLiteral("CPU-TEST"));
        // Slot 1 is the SIRANO row that lastImage reads the staged picture from.
        AppState::setUserSlot(1);
        main = std::make_unique<TB2BMain>();
        // Points the global main-window pointer at this test's window. TearDown resets it to null
        // before the window is destroyed.
        B2BMain = main.get();
        WindowRegistry::clear();
        // Each name maps to the dataset whose current row a window opened under that name shows.
        WindowRegistry::setSourceRow(QStringLiteral("SEARCH"), [this] { return static_cast<DataSet*>(dm.TESTARA); });
        WindowRegistry::setSourceRow(QStringLiteral("FIRSAT"), [this] { return dm.FirsatUrunleri; });
        WindowRegistry::setSourceRow(QStringLiteral("REKLAM"), [this] { return static_cast<DataSet*>(dm.reklamurun); });
    }
    void TearDown() override
    {
        // Deletes the product window left in the global StokIncele, which open creates and leaves
        // hidden.
        delete StokIncele;
        WindowRegistry::clear();
        ProductPicture::setCampaign(false);
        B2BMain = nullptr;
    }

    // The search results on the product's row, formatted as the search window formats them.
    void select(int id)
    {
        StoredProc* p = dm.TESTARA;
        p->close();
        p->setParam(QStringLiteral("@carigrupid"), dealerId());
        p->setParam(QStringLiteral("@SFIELD"),
                    erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {id}).toString());
        // Gives the two price fields the search window's display format, so the labels can be
        // compared with the same formatted text.
        p->setDisplayFormat(QStringLiteral("DOVIZLITL"), QStringLiteral("#,##0.00 TL"));
        p->setDisplayFormat(QStringLiteral("ISKONTOLUSU"), QStringLiteral("#,##0.00 TL"));
        p->open();
        // Leaves the cursor on the product's row, because the windows read the current row. FAIL
        // only records the failure; the test that called this helper keeps running.
        for (p->first(); !p->eof(); p->next())
            if (p->fieldByName(QStringLiteral("ID")).asInteger() == id)
                return;
        FAIL() << "product " << id << " not found";
    }
    // A campaign row, as the campaign list gives it: no discount columns.
    void selectCampaign(int id)
    {
        DataSet* f = dm.FirsatUrunleri;
        f->close();
        // A campaign row has fixed brand, price 12.5 and VAT 20, and no discount columns. The left
        // join keeps the product's picture record.
        f->setCommandText(QStringLiteral(
            "SELECT S.ID, S.KOD, S.ADI, 'MARKA' AS MARKA, 12.5 AS DOVIZLITL, S.OZELALAN1, 'ADET' AS BIRIM,"
            " 20.0 AS ORAN, P.PROGRAM_ADI FROM STOK S LEFT JOIN USER_PROGRAM P ON P.RECORDID=S.ID AND P.PARAMETRE=1"
            " WHERE S.ID=:ID"));
        f->setParam(QStringLiteral("ID"), id);
        f->open();
        ASSERT_EQ(f->recordCount(), 1);
    }
    QByteArray storedPicture(int id)
    {
        // The product's picture bytes, reached through its USER_PROGRAM record with PARAMETRE 1.
        return erp
            .scalar(QStringLiteral("SELECT R.DATA FROM USER_PROGRAM P JOIN RESIM R ON R.ID=P.RESIMID WHERE "
                                   "P.RECORDID=? AND P.PARAMETRE=1"),
                    {id})
            .toByteArray();
    }
    QVariant lastImage()
    {
        return erp.scalar(QStringLiteral("SELECT LASTIMAGE FROM KRV_B2BUSERS WHERE CARIID=? AND SIRANO=1"),
                          {dealerId()});
    }
    QVariant basket(const char* column, int id)
    {
        return erp.scalar(
            QStringLiteral("SELECT %1 FROM KRV_BASKET WHERE CARIID=? AND STOKID=?").arg(QString::fromLatin1(column)),
            {dealerId(), id});
    }
    int basketLines()
    {
        return erp.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=?"), {dealerId()}).toInt();
    }
    QString basketCaption() { return main->toolButton(TB2BMain::Tool::Basket)->text(); }
    static TStokIncele* product(QWidget* w)
    {
        // Fails the test if the modal widget is not a product window.
        auto* window = qobject_cast<TStokIncele*>(w);
        EXPECT_NE(window, nullptr);
        return window;
    }
    static QString text(const char* utf8) { return QString::fromUtf8(utf8); }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TB2BMain> main;
};

TEST_F(ProductWindowTest, ShowsTheSearchRowAndItsStagedPictureAndEnterAddsTheTypedQuantity)
{
    select(1); // odd ids have a picture
    DataSet* row = dm.TESTARA;
    const auto value = [row](const char* f) { return row->fieldByName(QString::fromLatin1(f)).value(); };
    ModalStep step([&](QWidget* w) {
        TStokIncele* win = product(w);
        EXPECT_EQ(win->windowTitle(), text("Ürün İncele"));
        // The expected size is the client area, plus the caption bar's height, plus a frame of 2
        // in each direction.
        EXPECT_EQ(win->size(), QSize(974 + 2, 444 + CaptionBar::Height + 2)); // the client area and its frame
        EXPECT_TRUE(win->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(win->valueLabel(text("Ürün Kodu :"))->text(), value("KOD").toString());
        EXPECT_EQ(win->valueLabel(text("Ürün Adı :"))->text(), value("ADI").toString());
        EXPECT_EQ(win->valueLabel(text("Markası :"))->text(), value("MARKA").toString());
        EXPECT_EQ(win->valueLabel(text("Oem Numarası :"))->text(), value("OZELALAN1").toString());
        EXPECT_EQ(win->valueLabel(text("Fiyatı :"))->text(),
                  NumberFormat::formatFloat(QStringLiteral("#,##0.00 TL"), value("DOVIZLITL").toDouble()));
        EXPECT_EQ(win->valueLabel(text("Net Fiyatı :"))->text(),
                  NumberFormat::formatFloat(QStringLiteral("#,##0.00 TL"), value("ISKONTOLUSU").toDouble()));
        EXPECT_EQ(win->valueLabel(text("İskonto Oranı :"))->text(),
                  NumberFormat::shortest(value("ISKONTO").toDouble()));
        EXPECT_EQ(win->unitLabel()->text(), value("BIRIM").toString());
        EXPECT_EQ(win->valueLabel(text("Ürün Adı :"))->font().pixelSize(), 15);
        EXPECT_EQ(win->quantityBox()->text(), QStringLiteral("1"));
        // The quantity box has the focus, so the Return below reaches it.
        EXPECT_EQ(win->focusWidget(), win->quantityBox());
        EXPECT_TRUE(win->picture()->isVisible());
        EXPECT_FALSE(win->noPictureCaption()->isVisible());
        EXPECT_EQ(win->picture()->image(), QImage::fromData(storedPicture(1)));
        EXPECT_FALSE(ProductPicture::campaign());
        // The read-only picture offers what the picture window offers: no "Kes".
        auto* pictureMenu = win->picture()->findChild<QMenu*>();
        ASSERT_NE(pictureMenu, nullptr);
        QStringList items;
        for (const QAction* a : pictureMenu->actions())
            items << a->text();
        EXPECT_EQ(items, (QStringList{QStringLiteral("Kopyala"), text("Farklı Kaydet...")}));

        win->quantityBox()->setText(QStringLiteral("3"));
        // Return triggers the default "Sepete Ekle" button, which adds the typed quantity and
        // closes the window.
        QTest::keyClick(win->quantityBox(), Qt::Key_Return);
    });
    // open blocks until the dialog closes, and the step runs while it is open.
    TStokIncele::open(QStringLiteral("SEARCH"));
    ASSERT_TRUE(step.ran());
    ASSERT_NE(StokIncele, nullptr);
    // After adding, the window is hidden and not destroyed; the global still points at it.
    EXPECT_FALSE(StokIncele->isVisible());
    EXPECT_EQ(lastImage().toByteArray(), storedPicture(1)) << "staged in the dealer's slot row";

    EXPECT_EQ(basket("MIKTAR", 1).toDouble(), 3.0);
    EXPECT_EQ(basket("ONAY", 1).toInt(), 1);
    // The basket line takes its net price from the search row's ISKONTOLUSU.
    EXPECT_EQ(basket("ISKONTOLUFIYAT", 1).toDouble(), value("ISKONTOLUSU").toDouble());
    // After adding, the basket listing query is reset to the A listing text for the dealer's
    // group.
    EXPECT_EQ(dm.BasketGet->sql(), BasketStore::listingTextA());
    EXPECT_EQ(dm.BasketGet->param(QStringLiteral("CGI")).toInt(), AppState::dealerGroup1());

    // The caption follows a second later.
    EXPECT_TRUE(StokIncele->countTimer()->isActive());
    EXPECT_TRUE(StokIncele->countTimer()->isSingleShot());
    EXPECT_EQ(StokIncele->countTimer()->interval(), 1000);
    // Calls the timer's slot directly instead of waiting one second.
    StokIncele->Timer1Timer();
    EXPECT_EQ(basketCaption(), QStringLiteral("Sepetim(1)"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ProductWindowTest, WithoutAPictureRecordTheCaptionShowsAndTheProcedureStillRan)
{
    // Puts a non-null value in the slot first, so the check below can see that the preview call
    // cleared it.
    erp.db().execute(QStringLiteral("UPDATE KRV_B2BUSERS SET LASTIMAGE=x'01'"));
    select(2); // even ids have none
    ModalStep step([&](QWidget* w) {
        TStokIncele* win = product(w);
        EXPECT_TRUE(win->noPictureCaption()->isVisible());
        EXPECT_EQ(win->noPictureCaption()->text(), text("Bu Ürünün Resmi Bulunmamaktadır"));
        EXPECT_FALSE(win->picture()->isVisible());
        QTest::keyClick(win, Qt::Key_Escape);
    });
    TStokIncele::open(QStringLiteral("SEARCH"));
    ASSERT_TRUE(step.ran());
    EXPECT_TRUE(lastImage().isNull()) << "the preview call replaced the slot's picture";
    EXPECT_FALSE(StokIncele->pictureData()->dataSet()->isOpen()) << "no slot row is read without a picture record";
}

TEST_F(ProductWindowTest, TheQuantityMustReadAsANumberAndHasNoBounds)
{
    struct Case {
        const char* typed;
        bool accepted;
        double stored;
    };
    // Read by the one rule for typed numbers: a point grouping thousands as Turkish writes them, a lone comma or
    // point a decimal separator.
    for (const Case& c : {Case{"0", true, 0.0}, Case{"2,5", true, 2.5}, Case{"2.5", true, 2.5},
                          Case{"1.000", true, 1000.0}, Case{"1,000", true, 1.0}, Case{"1.234,56", true, 1234.56},
                          Case{"abc", false, 0}, Case{"", false, 0}, Case{"5 adet", false, 0}}) {
        // Starts each case with an empty basket and no recorded dialogs, so the counts refer to
        // this case alone.
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET"));
        dialogs.shown.clear();
        select(4);
        ModalStep step([&](QWidget* w) {
            TStokIncele* win = product(w);
            win->quantityBox()->setText(QString::fromUtf8(c.typed));
            win->addButton()->click();
            // Only an accepted quantity closes the window.
            EXPECT_EQ(win->isVisible(), !c.accepted) << c.typed;
            if (!c.accepted)
                QTest::keyClick(win, Qt::Key_Escape);
        });
        TStokIncele::open(QStringLiteral("SEARCH"));
        ASSERT_TRUE(step.ran());
        if (c.accepted) {
            EXPECT_EQ(basket("MIKTAR", 4).toDouble(), c.stored) << c.typed;
            EXPECT_TRUE(dialogs.shown.isEmpty()) << c.typed;
        } else {
            EXPECT_EQ(basketLines(), 0) << c.typed;
            EXPECT_EQ(dialogs.messages(), QStringList{text("Lütfen Miktar Alanına Sayısal Değer Yazınız")}) << c.typed;
        }
    }
}

TEST_F(ProductWindowTest, NoToTheSameProductQuestionKeepsTheWindowAndTheTypedQuantity)
{
    // An existing unconfirmed line for product 5 with quantity 2 triggers the same-product
    // question.
    erp.db().execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID,STOKID,MIKTAR,FIYAT,TUTAR,ONAY,BEKLET) "
                                    "VALUES (?,5,2,10,20,0,0)"),
                     {dealerId()});
    select(5);
    // The first answer is No, so nothing may change and the window stays open with 4 still typed.
    dialogs.questionAnswers = {false};
    ModalStep step([&](QWidget* w) {
        TStokIncele* win = product(w);
        win->quantityBox()->setText(QStringLiteral("4"));
        win->addButton()->click();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, text("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"));
        EXPECT_TRUE(win->isVisible());
        EXPECT_EQ(win->quantityBox()->text(), QStringLiteral("4"));
        EXPECT_EQ(basket("MIKTAR", 5).toDouble(), 2.0);

        // With Yes the typed 4 is added to the existing 2, giving the 6 checked below, and the
        // line becomes confirmed.
        dialogs.questionAnswers = {true};
        win->addButton()->click();
        EXPECT_FALSE(win->isVisible());
    });
    TStokIncele::open(QStringLiteral("SEARCH"));
    ASSERT_TRUE(step.ran());
    EXPECT_EQ(basket("MIKTAR", 5).toDouble(), 6.0);
    EXPECT_EQ(basket("ONAY", 5).toInt(), 1);
}

TEST_F(ProductWindowTest, CancelWritesNothingClearsTheCampaignFlagAndTheCaptionStillRefreshes)
{
    // "İptal" clicked, Escape, and Enter or Space on a focused "İptal" (not the default "Sepete Ekle").
    for (const char* how : {"click", "escape", "enter", "space"}) {
        SCOPED_TRACE(how);
        const QByteArray way(how);
        selectCampaign(3);
        // Starts from a stale count, so the refresh to 0 shows that the timer ran even though
        // nothing was added.
        main->setBasketCaption(QStringLiteral("Sepetim(9)"));
        ModalStep step([&](QWidget* w) {
            TStokIncele* win = product(w);
            EXPECT_TRUE(ProductPicture::campaign());
            if (way == "escape") {
                QTest::keyClick(win, Qt::Key_Escape);
            } else if (way == "click") {
                win->cancelButton()->click();
            } else {
                // With the focus on "İptal", Return and Space act on it instead of on the default
                // button.
                win->cancelButton()->setFocus();
                QTest::keyClick(win->cancelButton(), way == "enter" ? Qt::Key_Return : Qt::Key_Space);
            }
        });
        TStokIncele::open(QStringLiteral("FIRSAT"));
        ASSERT_TRUE(step.ran());
        EXPECT_FALSE(StokIncele->isVisible());
        EXPECT_FALSE(ProductPicture::campaign());
        EXPECT_EQ(basketLines(), 0);
        // The count timer starts after a cancel as well.
        ASSERT_TRUE(StokIncele->countTimer()->isActive());
        StokIncele->Timer1Timer();
        EXPECT_EQ(basketCaption(), QStringLiteral("Sepetim(0)"));
    }
}

TEST_F(ProductWindowTest, CampaignRowShowsItsPriceAsNetAndAddsWithoutDiscounts)
{
    selectCampaign(3);
    ModalStep step([&](QWidget* w) {
        TStokIncele* win = product(w);
        EXPECT_EQ(win->valueLabel(text("İskonto Oranı :"))->text(), QString());
        // Without a display format on the campaign query, the net price label shows the bare
        // number, and the discount label stays empty.
        EXPECT_EQ(win->valueLabel(text("Net Fiyatı :"))->text(), NumberFormat::shortest(12.5));
        EXPECT_EQ(win->picture()->image(), QImage::fromData(storedPicture(3)));
        win->quantityBox()->setText(QStringLiteral("2"));
        win->addButton()->click();
    });
    TStokIncele::open(QStringLiteral("FIRSAT"));
    ASSERT_TRUE(step.ran());
    EXPECT_EQ(basket("MIKTAR", 3).toDouble(), 2.0);
    // A campaign line is stored with no first discount.
    EXPECT_EQ(basket("ISKONTO1", 3).toDouble(), 0.0);
    EXPECT_EQ(basket("ISKONTOLUFIYAT", 3).toDouble(), 12.5);
}

TEST_F(ProductWindowTest, AdvertisedProductShowsTheAdvertisementsOrTheTilesPictureAndNoDiscount)
{
    const QByteArray advert = pngOf(Qt::blue);
    erp.db().execute(QStringLiteral("INSERT INTO REKLAM_MEDIA (ID, STOKID, PICTURE) VALUES (91, 8, ?)"), {advert});
    // 250 TL with VAT, and the dealer's group has 10 % and 5 % on the product's group: 250 × 0.90 × 0.95.
    erp.db().execute(
        QStringLiteral("UPDATE STK_FIYAT SET DOVIZID=1, KDVDAHIL=1, FIYAT=250 WHERE STOKID=8 AND TIP='S'"));
    const QVariant productGroup = erp.scalar(QStringLiteral("SELECT OZELGRUP8 FROM STOK WHERE ID=8"));
    const QVariant dealerGroup = erp.scalar(QStringLiteral("SELECT OZELGRUP1 FROM CARI WHERE ID=?"), {dealerId()});
    // Removes any existing matrix row for this product group and dealer group, so only the 10 %
    // and 5 % row below applies.
    erp.db().execute(QStringLiteral("DELETE FROM ISKMATRIS_GRUP WHERE STOKGRUPID=? AND CARIGRUPID=?"),
                     {productGroup, dealerGroup});
    erp.db().execute(QStringLiteral("INSERT INTO ISKMATRIS_GRUP (STOKGRUPID, CARIGRUPID, ISKONTO1, ISKONTO2, ISKONTO3, "
                                    "ISKONTO4, ISKONTO5) VALUES (?,?,10,5,0,0,0)"),
                     {productGroup, dealerGroup});
    // The net price label uses the current locale's decimal point, such as 213,75 under Turkish
    // settings.
    const QString net = QStringLiteral("213") + QLocale().decimalPoint() + QStringLiteral("75");
    StoredProc* p = dm.reklamurun;
    p->close();
    p->setParam(QStringLiteral("@carigrupid"), dealerId());
    p->setParam(QStringLiteral("@SFIELD"), 8);
    p->open();
    ASSERT_EQ(p->recordCount(), 1);
    // An empty tile makes the window show the advertisement's stored picture; a non-empty tile is
    // shown instead.
    for (const QByteArray& tile : {QByteArray(), pngOf(Qt::red)}) {
        ModalStep step([&](QWidget* w) {
            TStokIncele* win = product(w);
            EXPECT_EQ(win->picture()->image(), QImage::fromData(tile.isEmpty() ? advert : tile));
            EXPECT_EQ(win->valueLabel(text("İskonto Oranı :"))->text(), QString());
            EXPECT_EQ(win->valueLabel(text("Net Fiyatı :"))->text(), net);
            QTest::keyClick(win, Qt::Key_Escape);
        });
        // The opening carries the advertisement's media ID and the tile bytes along with the
        // source name.
        TStokIncele::open(WindowRegistry::Opening{QStringLiteral("REKLAM"), 91, tile});
        ASSERT_TRUE(step.ran());
    }
}

TEST_F(ProductWindowTest, ACallerWithoutACurrentRowOpensNothing)
{
    dm.TESTARA->close();
    // A closed dataset has no current row. The step would close any dialog that did appear, so a
    // failure cannot block the test.
    ModalStep step([](QWidget* w) { w->close(); });
    TStokIncele::open(QStringLiteral("SEARCH"));
    TGorsel::open(QStringLiteral("SEARCH"));
    EXPECT_FALSE(step.ran());
}

TEST_F(ProductWindowTest, PictureWindowShowsOnlyAStagedPictureAndDoubleClickSwitchesFitAndStretch)
{
    TGorsel gorsel;
    // Points the global at the stack window that open uses; the pointer is cleared before the test
    // returns.
    Gorsel = &gorsel;
    select(1);
    ModalStep step([&](QWidget* w) {
        EXPECT_EQ(w, &gorsel);
        PictureView* view = gorsel.picture();
        EXPECT_EQ(view->image(), QImage::fromData(storedPicture(1)));
        EXPECT_EQ(view->mode(), PictureView::Mode::Fit);
        QTest::mouseDClick(view->canvas(), Qt::LeftButton);
        EXPECT_EQ(view->mode(), PictureView::Mode::Stretch);
        // In Stretch mode the picture fills the whole canvas.
        EXPECT_EQ(view->pictureRect(), view->canvas()->rect());
        QTest::mouseDClick(view->canvas(), Qt::LeftButton);
        EXPECT_EQ(view->mode(), PictureView::Mode::Fit);
        // Moving the zoom bar switches the view to Zoom mode.
        view->zoomBar()->setValue(150);
        EXPECT_EQ(view->mode(), PictureView::Mode::Zoom);
        QTest::mouseDClick(view->canvas(), Qt::LeftButton);
        EXPECT_EQ(view->mode(), PictureView::Mode::Fit) << "fit from any other mode";
        gorsel.reject();
    });
    TGorsel::open(QStringLiteral("SEARCH"));
    ASSERT_TRUE(step.ran());
    EXPECT_FALSE(ProductPicture::campaign());

    // No picture record, or a record whose picture the ERP could not stage: nothing at all.
    select(2);
    const QVariant missing = erp.scalar(QStringLiteral("SELECT RESIMID FROM USER_PROGRAM WHERE RECORDID=5"));
    // A picture ID that matches no RESIM row gives product 5 a record whose picture cannot be
    // staged.
    erp.db().execute(QStringLiteral("UPDATE USER_PROGRAM SET RESIMID=-9 WHERE RECORDID=5"));
    for (int id : {2, 5}) {
        select(id);
        ModalStep none([](QWidget* w) { w->close(); });
        TGorsel::open(QStringLiteral("SEARCH"));
        // Neither product opens the picture window, and no dialog is shown either.
        EXPECT_FALSE(none.ran()) << id;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    Gorsel = nullptr;
}

} // namespace
