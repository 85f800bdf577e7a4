/*
 * Checks that ReportPreview lays pages out only when they are shown and then reuses them. It also
 * checks that the preview searches text across pages and exports through file dialogs.
 * ScriptedDialogs answers those dialogs and collects the messages the preview shows, so the tests
 * can compare them.
 */
#include "ReportFixture.h"

#include "report/ReportPreview.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace report;
using namespace reportfixture;

TEST(ReportPreviewTest, LaysOutOnlyThePagesShownAndNavigates)
{
    StatementData data(400);
    DataSetSource rows(data.rows.get());
    Report r;
    buildStatement(r, &rows, nullptr, false);
    Paginator counter(r);
    int pages = 0;
    // Counting with a null page runs the paginator to the end without keeping any page, which
    // gives the total to compare with pageCount.
    while (counter.next(nullptr))
        ++pages;
    ASSERT_GT(pages, 10);

    ReportPreview preview(r);
    preview.show();
    EXPECT_EQ(preview.pageCount(), pages);
    EXPECT_EQ(preview.currentPage(), 1);
    // After show, pageCount already equals the full count while only page 1 has been laid out.
    EXPECT_EQ(preview.pagesLaidOut(), 1);

    preview.showPage(7);
    EXPECT_EQ(preview.currentPage(), 7);
    EXPECT_EQ(preview.pagesLaidOut(), 2);
    EXPECT_EQ(preview.page(7).number, 7);
    // A page number past the end clamps to the last page, which becomes the third page laid out.
    preview.showPage(pages + 5);
    EXPECT_EQ(preview.currentPage(), pages);
    preview.showPage(7); // cached
    EXPECT_EQ(preview.pagesLaidOut(), 3);

    preview.setZoom(2.0);
    EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);
    // Changing the zoom lays out no page again.
    EXPECT_EQ(preview.pagesLaidOut(), 3);
}

TEST(ReportPreviewTest, SearchFindsTextOnLaterPagesAndSaysWhenItIsNowhere)
{
    ScriptedDialogs dialogs;
    StatementData data(200);
    DataSetSource rows(data.rows.get());
    Report r;
    buildStatement(r, &rows, nullptr, false);
    ReportPreview preview(r);

    // The lower-case query finds the upper-case number, so the search ignores case.
    ASSERT_TRUE(preview.find(QStringLiteral("evr000150")));
    EXPECT_EQ(preview.highlightedText(), QStringLiteral("EVR000150"));
    const int hitPage = preview.currentPage();
    EXPECT_GT(hitPage, 3);
    const auto& items = preview.page(hitPage).items;
    EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                            [](const PageItem& i) { return i.text == QStringLiteral("EVR000150"); }));
    // The next search for the same text wraps round to the same hit; a missing text says so.
    ASSERT_TRUE(preview.find(QStringLiteral("evr000150")));
    EXPECT_EQ(preview.currentPage(), hitPage);
    EXPECT_FALSE(preview.find(QStringLiteral("Böyle bir metin yok")));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("\"Böyle bir metin yok\" bulunamadı.")});
}

TEST(ReportPreviewTest, ExportsAddTheExtensionAndConfirmThePath)
{
    ScriptedDialogs dialogs;
    QTemporaryDir out;
    StatementData data(5);
    DataSetSource rows(data.rows.get());
    Report r;
    buildStatement(r, &rows, nullptr, false);
    ReportPreview preview(r);

    // The export dialogs take one answer each in turn: two paths without an extension, then an
    // empty answer that cancels the third export.
    dialogs.fileAnswers = {out.filePath(QStringLiteral("rapor")), out.filePath(QStringLiteral("tablo")), QString()};
    preview.exportPdf();
    preview.exportXlsx();
    preview.exportPdf(); // cancelled: nothing written, nothing said

    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("rapor.pdf"), QStringLiteral("tablo.xlsx")}));
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Dosyanız ") + out.filePath(QStringLiteral("rapor.pdf"))
                                                   + QStringLiteral(" yoluna kaydedildi"),
                                               QStringLiteral("Dosyanız ") + out.filePath(QStringLiteral("tablo.xlsx"))
                                                   + QStringLiteral(" yoluna kaydedildi")}));
}
