/*
 * Drives the toolkit widgets as a user would, and each test builds its own widgets. It covers
 * PictureView's fit, zoom, clipboard and save path, the save-path rules of Dialogs and its
 * plain-text message boxes, and ElidedLabel's cut text and tooltip. It also covers Marquee's
 * scrolling clock, DesktopAlert's stacking in the corner, the Skins library and PictureShow's
 * proportional placement. ScriptedDialogs answers file and question dialogs from queued answers
 * and records each one shown, so no user is needed.
 */
#include "platform/Failure.h"
#include "tests/support/ScriptedDialogs.h"
#include "toolkit/DesktopAlert.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/Marquee.h"
#include "toolkit/PictureShow.h"
#include "toolkit/PictureView.h"
#include "toolkit/Skins.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Fit keeps the picture's proportions inside the control; saving writes a readable file (PNG when the name
// has no extension) and a file that cannot be written is reported, not ignored.
TEST(PictureView, FitsCopiesAndSavesThePicture)
{
    ScriptedDialogs dialogs;
    QImage image(QSize(200, 100), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as JPEG, so setPictureData is tested on compressed bytes rather than on a ready
    // image.
    image.save(&buffer, "JPG");

    PictureView view;
    view.resize(400, 400);
    view.show();
    // Bytes that decode to no image are refused with false.
    EXPECT_FALSE(view.setPictureData(QByteArray("not a picture")));
    ASSERT_TRUE(view.setPictureData(bytes));
    // Lets the pending layout run, so pictureRect reflects the canvas size after the view is
    // shown.
    QApplication::processEvents();
    // Fit for a 2:1 picture in a square canvas means the full canvas width and half of it as
    // height.
    const QRect fit = view.pictureRect();
    EXPECT_EQ(fit.width(), view.canvas()->width());
    EXPECT_EQ(fit.height(), view.canvas()->width() / 2);
    // At zoom 50 the 200×100 picture is drawn at 100×50, whatever the canvas size is.
    view.setZoom(50);
    EXPECT_EQ(view.pictureRect().size(), QSize(100, 50));

    view.copy();
    // The clipboard receives the picture at its own size, not at the zoomed one.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(200, 100));

    QTemporaryDir dir;
    // The first answer has no extension. The second lies in a folder that does not exist, so
    // writing it must fail.
    dialogs.fileAnswers = {dir.filePath(QStringLiteral("resim")), dir.filePath(QStringLiteral("yok/resim.png"))};
    view.save();
    // The name without an extension was written as resim.png.
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("resim.png"))).size(), QSize(200, 100));
    try {
        view.save();
        ADD_FAILURE() << "a file that cannot be written is reported";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.text().contains(QStringLiteral("kaydedilemedi"))) << f.text().toStdString();
    }
}

// The path a save writes, from the name the dialog returned and the files already there.
TEST(Dialogs, SavePathGetsTheFormatsExtensionAndAsksBeforeReplacing)
{
    QTemporaryDir dir;
    // These files exist so that names resolving to them reach the replace question.
    for (const char* name : {"ekstre.pdf", "liste.xlsx"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A filter is a list of description|pattern pairs, and one pattern may list several extensions
    // separated by ';'.
    const QString xlsx = QStringLiteral("Excel Dosyaları|*.xlsx");
    const QString pdf = QStringLiteral("PDF Dosyası|*.pdf");
    const QString pictures = QStringLiteral("PNG Dosyaları|*.png|JPEG Dosyaları|*.jpg;*.jpeg");
    struct Case {
        const char* chosen;
        QString filter;
        std::deque<bool> answers; // to "replace?"
        const char* path;         // "": cancelled
        bool asked;
    };
    // A missing or foreign extension gets the filter's first one (rapor.xls → rapor.xlsx,
    // rapor.2026 → rapor.2026.xlsx), while a matching extension in any case is kept. The question
    // comes only when the name produced differs from the chosen one and hits an existing file. An
    // empty answer is a cancel.
    const Case cases[] = {
        {"rapor", xlsx, {}, "rapor.xlsx", false},
        {"rapor.xlsx", xlsx, {}, "rapor.xlsx", false},
        {"rapor.XLSX", xlsx, {}, "rapor.XLSX", false},
        {"rapor.xls", xlsx, {}, "rapor.xlsx", false},
        {"rapor.2026", xlsx, {}, "rapor.2026.xlsx", false},
        {"ekstre.pdf", pdf, {}, "ekstre.pdf", false}, // the dialog asked about this name itself
        {"ekstre", pdf, {false}, "", true},
        {"ekstre", pdf, {true}, "ekstre.pdf", true},
        {"liste.xls", xlsx, {false}, "", true},
        {"resim.jpeg", pictures, {}, "resim.jpeg", false},
        {"resim", pictures, {}, "resim.png", false},
        {"", xlsx, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        ScriptedDialogs dialogs;
        // An empty chosen name models a cancelled dialog, which yields an empty path.
        const QString chosen = *c.chosen ? dir.filePath(QString::fromUtf8(c.chosen)) : QString();
        dialogs.fileAnswers = {chosen};
        dialogs.questionAnswers = c.answers;
        const QString path = Dialogs::saveFilePath(QStringLiteral("Kaydet"), c.filter);
        EXPECT_EQ(path, *c.path ? dir.filePath(QString::fromUtf8(c.path)) : QString());
        // The save dialog is always the first entry; a second entry appears only when the replace
        // question was asked.
        ASSERT_EQ(dialogs.shown.size(), c.asked ? 2 : 1);
        EXPECT_EQ(dialogs.shown[0].kind, ScriptedDialogs::Kind::SaveFile);
        if (c.asked) {
            EXPECT_EQ(dialogs.shown[1].kind, ScriptedDialogs::Kind::Question);
        }
    }
}

// The real message and question boxes show a text from outside (a database's error, a server's page) as it
// stands: markup in it is not rendered.
TEST(Dialogs, TheRealBoxesShowTextsAsPlainText)
{
    const QString text = QStringLiteral("<b>Sunucu</b> hatası: <a href=\"http://x\">buraya</a> tıklayın");
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "question" : "message");
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        // The timer fires once the box's modal loop is running; it reads the live box and closes
        // it, so the call returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            format = box->textFormat();
            shown = box->text();
            box->done(0);
        });
        if (question)
            Dialogs::question(text, QStringLiteral("Onay"));
        else
            Dialogs::error(text);
        // Qt::AutoText would render the <b> and link markup, while PlainText shows the tags as
        // characters.
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(shown, text);
    }
}

TEST(ElidedLabel, ATextThatDoesNotFitEndsWithAnEllipsisAndIsWholeInTheHint)
{
    const QString title = QStringLiteral("MÜŞTERİ UNVANI : ÖZTÜRK OTO YEDEK PARÇA SANAYİ VE TİCARET LİMİTED ŞİRKETİ");
    ElidedLabel label(title);
    // Ten pixels more than the text's advance lets the whole title fit.
    label.resize(label.fontMetrics().horizontalAdvance(title) + 10, 20);
    label.show();
    EXPECT_FALSE(label.isElided());
    label.resize(120, 20);
    EXPECT_TRUE(label.isElided());
    EXPECT_EQ(label.text(), title);
    EXPECT_LT(label.minimumSizeHint().width(), 120); // a layout may make it narrower than its text

    QImage narrow(label.size(), QImage::Format_ARGB32);
    narrow.fill(Qt::white);
    label.render(&narrow);
    // The expected image is a plain QLabel holding the font's own right-elided text at the same
    // width, so the two renders must match pixel for pixel.
    QLabel plain(label.fontMetrics().elidedText(title, Qt::ElideRight, 120));
    plain.resize(label.size());
    QImage expected(label.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    plain.render(&expected);
    EXPECT_EQ(narrow, expected); // drawn as the text cut with "…"

    // A tooltip event over the label; the tip carries the whole title even though the label draws
    // it cut.
    QHelpEvent hint(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &hint);
    EXPECT_EQ(QToolTip::text(), title);
}

TEST(Marquee, ScrollsOnlyWhileVisibleAndWithItems)
{
    QWidget window;
    window.resize(600, 52);
    auto* bar = new Marquee(&window);
    bar->setGeometry(0, 0, 600, 52);
    window.show();
    // With no items the bar does not scroll even while it is visible.
    EXPECT_FALSE(bar->isScrolling()); // nothing to show
    bar->addItem(QStringLiteral("<b>Duyuru</b> metni"));
    EXPECT_TRUE(bar->isScrolling());
    EXPECT_EQ(bar->font().pixelSize(), 24);
    EXPECT_GT(bar->renderedSize().width(), 50);
    // Hiding the window stops the scrolling, and showing it again restarts it.
    window.hide();
    EXPECT_FALSE(bar->isScrolling());
    window.show();
    EXPECT_TRUE(bar->isScrolling());

    const double start = bar->offset();
    // Speed is in pixels per second: at 100 px/s, advance(500) ms moves the offset by 50.
    bar->setSpeed(100);
    bar->advance(500);
    EXPECT_NEAR(bar->offset() - start, 50.0, 0.01);
    // After a whole lap (bar width + text width) the text enters again from the right.
    const double lap = 600 + bar->renderedSize().width();
    // Advances by the rest of the lap plus 10 px, turned into milliseconds at 100 px/s (×10), so
    // the offset wraps to about 10.
    bar->advance(qint64((lap - bar->offset() + 10) * 10));
    EXPECT_LT(bar->offset(), 20.0);

    bar->setItemText(0, QStringLiteral("Kısa"));
    EXPECT_EQ(bar->itemText(0), QStringLiteral("Kısa"));
    EXPECT_EQ(bar->itemCount(), 1);
}

TEST(DesktopAlert, StacksUpwardsAndReportsAClick)
{
    // Each raise appends to the stack and places the alerts upward from the bottom-right corner,
    // with the newest one highest.
    DesktopAlert* first = DesktopAlert::raise(QStringLiteral("Başlık 1"), QStringLiteral("Metin"));
    DesktopAlert* second = DesktopAlert::raise(QStringLiteral("Başlık 2"), QStringLiteral("Metin"));
    EXPECT_EQ(DesktopAlert::stack(), (QList<DesktopAlert*>{first, second}));
    EXPECT_LT(second->geometry().bottom(), first->geometry().top());
    EXPECT_EQ(second->x(), first->x());

    // A left click emits clicked and closes the alert, which WA_DeleteOnClose then deletes through
    // a deferred delete.
    QSignalSpy clicked(first, &DesktopAlert::clicked);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // Runs the deferred delete, so the destructor removes the alert and restacks the rest.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(DesktopAlert::stack(), QList<DesktopAlert*>{second});
    // The remaining one moves down into the corner.
    const QRect area = second->screen()->availableGeometry();
    // Within 30 px of the bottom of the available area, where the corner margin is 14.
    EXPECT_GT(second->geometry().bottom(), area.bottom() - 30);
    DesktopAlert::closeAll();
    EXPECT_TRUE(DesktopAlert::stack().isEmpty());
}

TEST(Skins, ALibraryOfNamedLooksAppliedToEveryOpenWindow)
{
    QStringList names = Skins::names();
    EXPECT_GE(names.size(), 8);
    EXPECT_EQ(names.first(), Skins::DesignSkin);
    // removeDuplicates returns the number of entries it removed, so 0 proves the names are unique.
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_FALSE(Skins::contains(QStringLiteral("MacSkin")));

    QWidget a, b;
    a.show();
    b.show();
    // apply sets the palette of each open window, here a and b.
    ASSERT_TRUE(Skins::apply(QStringLiteral("Midnight")));
    const QColor midnight = Skins::palette(QStringLiteral("Midnight")).color(QPalette::Window);
    EXPECT_EQ(a.palette().color(QPalette::Window), midnight);
    EXPECT_EQ(b.palette().color(QPalette::Window), midnight);
    // An unknown name returns false and leaves the current skin in place.
    EXPECT_FALSE(Skins::apply(QStringLiteral("MacSkin")));
    EXPECT_EQ(Skins::current(), QStringLiteral("Midnight"));
    EXPECT_EQ(a.palette().color(QPalette::Window), midnight);
    // Every look is distinct.
    QSet<QRgb> windows;
    // The Window and Highlight colours are XORed into one key per skin, and the set must end up
    // with as many keys as there are names.
    for (const QString& name : Skins::names())
        windows.insert(Skins::palette(name).color(QPalette::Window).rgb()
                       ^ Skins::palette(name).color(QPalette::Highlight).rgb());
    EXPECT_EQ(windows.size(), Skins::names().size());
    // Restores the design skin, so later tests see the default palette.
    Skins::apply(Skins::DesignSkin);
}

TEST(PictureShowTest, CentresProportionallyAndReportsClicks)
{
    PictureShow show;
    show.resize(400, 100);
    // A 200×200 picture in a 400×100 widget scales to 100×100 and is centred across, at x 150.
    EXPECT_EQ(show.pictureRect(QSize(200, 200)), QRect(150, 0, 100, 100));
    // A 40×5 picture is scaled up to the full width, 400×50, and centred vertically at y 25.
    EXPECT_EQ(show.pictureRect(QSize(40, 5)), QRect(0, 25, 400, 50)) << "small pictures are stretched";
    // Undecodable bytes leave the picture null.
    show.setPictureData(QByteArray("not a picture"));
    EXPECT_TRUE(show.picture().isNull());
    QPixmap p(10, 10);
    p.fill(Qt::red);
    show.show();
    show.setPicture(p);
    QPixmap q(10, 10);
    q.fill(Qt::blue);
    show.setPicture(q);
    // Replacing the picture of a visible PictureShow starts a transition from the old pixmap to
    // the new one.
    EXPECT_TRUE(show.isTransitionRunning());
    QSignalSpy clicks(&show, &PictureShow::clicked);
    QTest::mouseClick(&show, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
