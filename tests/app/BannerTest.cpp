/*
 * Checks the banner window's sizing rule and its layout on screen. BannerSizing is tested as plain
 * arithmetic on picture and screen sizes. TFBanner is then shown against a fixture database, and
 * its size must equal what BannerSizing gives for the picture it loaded.
 */
#include "app/BannerSizing.h"
#include "app/TFBanner.h"
#include "data/TDM.h"
#include "tests/support/ErpFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(BannerSizing, KeepsSmallerSidesAndScalesLargerOnesRoundingHalvesToEven)
{
    struct Case {
        QSize picture, screen, expected;
    };
    const Case cases[] = {
        {{720, 400}, {1600, 1000}, {720, 400}},    // smaller than the screen: its own size
        {{3000, 2000}, {1600, 1000}, {1600, 444}}, // 3000/(2000/1600)/1.5, 2000/(3000/1000)/1.5
        {{1600, 400}, {1600, 1000}, {4267, 400}},  // equal to the screen counts as larger: 1600/(400/1600)/1.5
        {{1611, 256}, {1600, 1000}, {6712, 256}},  // 6712.5 goes down to even
        {{1605, 256}, {1600, 1000}, {6688, 256}},  // 6687.5 goes up to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(BannerSizing::size(c.picture, c.screen), c.expected)
            << c.picture.width() << "x" << c.picture.height();
    // Ties go to the even neighbour, so 2.5 gives 2 where ordinary rounding would give 3. Values
    // that are not exactly halves round normally.
    EXPECT_EQ(BannerSizing::roundHalfEven(2.5), 2);
    EXPECT_EQ(BannerSizing::roundHalfEven(3.5), 4);
    EXPECT_EQ(BannerSizing::roundHalfEven(3.49), 3);
}

TEST(Banner, ShowsTheFirstPictureAtItsSizeCentredWithTheCloseButtonInTheCorner)
{
    ScriptedDialogs dialogs;
    ErpFixture fixture;
    TDM dm;
    // The global DM points at this local data module while the window is in use. It is cleared at
    // the end so that no later test sees the destroyed object.
    DM = &dm;
    fixture.open(*dm.VelmData);
    QImage second(300, 100, QImage::Format_RGB32);
    second.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    second.save(&buffer, "PNG");
    // This row is inserted after the seeded ones. Since the shown size is not 300x100, the window
    // took the first row and not the newest one.
    fixture.db().execute(QStringLiteral("INSERT INTO PVN_BANNER (BANNER) VALUES (?)"), {bytes});

    TFBanner banner;
    banner.show();
    EXPECT_TRUE(dialogs.errors().isEmpty());
    const QSize first = banner.picture().size();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, QSize(300, 100)); // the first row's picture
    const QRect screen = banner.screen()->geometry();
    EXPECT_EQ(banner.size(), BannerSizing::size(first, screen.size()));
    EXPECT_LE((banner.geometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(banner.closeButton()->geometry(), QRect(banner.width() - 75, 0, 75, 57));
    // The close button follows the right edge when the window is resized: 500 - 75 = 425.
    banner.resize(500, 300);
    EXPECT_EQ(banner.closeButton()->pos(), QPoint(425, 0));
    banner.closeButton()->click();
    EXPECT_FALSE(banner.isVisible());
    DM = nullptr;
}

} // namespace
