/*
 * Tests the report engine's PDF and XLSX exports, printing and progress reporting against the
 * statement report built by ReportFixture.h. Each fixture test installs a ScriptedProgress as the
 * current ExportProgress and fixes Clock's time, and teardown undoes both. Output is checked from
 * outside: PDF text and fonts through helpers that run external tools, workbook XML read straight
 * out of the archive and through a second reader. Failure and cancel tests require that no partial
 * or temporary file is left and that an existing file survives.
 */
#include "ReportFixture.h"

#include "platform/Clock.h"
#include "report/ExportProgress.h"
#include "report/PdfExport.h"
#include "report/ReportError.h"
#include "report/ReportLayout.h"
#include "report/ReportPrinter.h"
#include "report/WorkbookExport.h"
#include "tests/support/ExportedFiles.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <zip.h>

using namespace report;
using namespace reportfixture;

namespace {

// Records the progress shown and cancels after a given number of updates.
class ScriptedProgress : public ExportProgress
{
public:
    // Registers on construction and unregisters on destruction, so exports report to this object
    // only while the fixture lives.
    ScriptedProgress() { ExportProgress::setCurrent(this); }
    ~ScriptedProgress() override { ExportProgress::setCurrent(nullptr); }
    void start(const QString&, int maximum) override
    {
        ++starts;
        this->maximum = maximum;
    }
    // Returning false asks the export to stop. With cancelAfter 2 the first call returns true (1 <
    // 2) and the second false (2 < 2 fails), so exactly two values are recorded; -1 never cancels.
    bool update(int value) override
    {
        values.push_back(value);
        return cancelAfter < 0 || int(values.size()) < cancelAfter;
    }
    void finish() override { ++finishes; }

    int cancelAfter = -1;
    int starts = 0;
    int finishes = 0;
    int maximum = 0;
    std::vector<int> values;
};

// Runs the paginator to the end with a null argument and counts the pages, giving the tests the
// number of page labels, form feeds and row breaks to expect.
int pageCount(Report& r)
{
    Paginator p(r);
    int n = 0;
    while (p.next(nullptr))
        ++n;
    return n;
}

class ReportExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed time, so date and time placeholders print the same text on every run.
        Clock::setNow([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0)); });
    }
    void TearDown() override { Clock::setNow({}); }
    QTemporaryDir out;
    ScriptedProgress progress;
};

} // namespace

TEST_F(ReportExportTest, PdfHoldsTurkishTextPageNumbersAndEmbeddedFonts)
{
    // Sixty linked rows with two lines under each invoice, enough for at least three pages.
    StatementData data(60, 2, true);
    DataSetSource rows(data.rows.get()), lines(data.lines.get());
    Report r;
    buildStatement(r, &rows, &lines, true);
    const int pages = pageCount(r);
    ASSERT_GE(pages, 3);
    const QString path = out.filePath(QStringLiteral("ekstre.pdf"));

    EXPECT_EQ(exportPdf(r, path), ExportResult::Written);

    // Page separators in the extracted text are form feeds, counted below against the paginator.
    // Of rows 1 to 60 those with x % 3 == 2 (2, 5, ..., 59) are receipts, hence 20 occurrences of
    // that type.
    const QString text = pdfText(path);
    // "Açıklama ğüşıöç 60" is the last row's description, so every row was written; "1.001,00" is
    // row 1's debit, 1000 + 1, in Turkish number format.
    for (const char16_t* s : {u"Evrak Açıklaması", u"Yurt İçi Satış Faturası", u"Ürün Adı", u"İskonto",
                              u"İşlem Sayısı :", u"Açıklama ğüşıöç 60", u"Fren Balatası Ön 1", u"1.001,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
    // Texts repeated on every page are there each time.
    EXPECT_EQ(text.count(QStringLiteral("Tahsilat Makbuzu")), 20);
    for (int n = 1; n <= pages; ++n)
        EXPECT_TRUE(text.contains(QStringLiteral("Sayfa %1").arg(n))) << n;
    EXPECT_EQ(text.count(u'\f'), pages);
    const QString fonts = runTool(QStringLiteral("pdffonts"), {hostPath(path)});
    // The first two lines of pdffonts output are headers; each remaining line is one font and must
    // carry " yes " in its embedded column.
    const QStringList fontLines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty());
    for (const QString& line : fontLines)
        EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
}

TEST_F(ReportExportTest, WorkbookHasNumbersFillsPageBreaksAndPageBands)
{
    // Eighty linked rows with one line per invoice, at least three pages for the break count.
    StatementData data(80, 1, true);
    DataSetSource rows(data.rows.get()), lines(data.lines.get());
    Report r;
    buildStatement(r, &rows, &lines, true);
    const int pages = pageCount(r);
    ASSERT_GE(pages, 3);
    const QString path = out.filePath(QStringLiteral("ekstre.xlsx"));

    EXPECT_EQ(exportXlsx(r, path), ExportResult::Written);

    const QString sheet = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    const QString styles = QString::fromUtf8(zipEntry(path, "xl/styles.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // Debit of row 1 (1001) and a line's gross amount (251 + 50.2) are numeric cells, not text.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>1001</v></c>"))));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>301.2</v></c>"))));
    // The debit must not also appear as formatted text.
    EXPECT_FALSE(sheet.contains(QStringLiteral("<t>1.001,00</t>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>Yurt İçi Satış Faturası</t>")));
    // Every page's footer is written as rows.
    for (int n = 1; n <= pages; ++n)
        EXPECT_TRUE(sheet.contains(QStringLiteral("<t>Sayfa %1</t>").arg(n))) << n;
    const QRegularExpressionMatch breaks =
        QRegularExpression(QStringLiteral("<rowBreaks count=\"(\\d+)\"")).match(sheet);
    ASSERT_TRUE(breaks.hasMatch());
    // One break between each pair of pages: three pages give two breaks.
    EXPECT_EQ(breaks.captured(1).toInt(), pages - 1);
    EXPECT_TRUE(styles.contains(QStringLiteral("FFFA8072"))); // salmon invoice rows
    EXPECT_TRUE(styles.contains(QStringLiteral("FFFFE4C4"))); // light-orange line boxes
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    // Only the content types are checked for images: the layout has none, so none may be declared.
    EXPECT_FALSE(zipEntry(path, "[Content_Types].xml").contains("image/"));
    // Another reader opens it without repair and reads the amounts as numbers (under Turkish settings too).
    const WorkbookReadBack book = readBackWorkbook(path);
    EXPECT_TRUE(book.problems.isEmpty()) << book.problems.join(u'\n').toStdString();
    // 1001 is row 1's debit and 301.2 a line's gross (251 + 50.2), both read back as numbers.
    EXPECT_TRUE(book.numbers.values().contains(1001));
    EXPECT_TRUE(book.numbers.values().contains(301.2));
}

TEST(ReportNumberFormat, DisplayPatternsBecomeSpreadsheetFormats)
{
    EXPECT_EQ(excelNumberFormat(QStringLiteral("#,##0.00")), QStringLiteral("#,##0.00"));
    // Literal text after the digits is quoted for the spreadsheet, leading space included; a
    // pattern with only digit codes passes through unchanged.
    EXPECT_EQ(excelNumberFormat(QStringLiteral("#,##0.00 TL")), QStringLiteral("#,##0.00\" TL\""));
    EXPECT_EQ(excelNumberFormat(QStringLiteral("0#.00")), QStringLiteral("0#.00"));
}

TEST_F(ReportExportTest, UnwritablePathIsAnErrorNamingItAndLeavesNothing)
{
    StatementData data(5);
    DataSetSource rows(data.rows.get());
    Report r;
    buildStatement(r, &rows, nullptr, false);
    // An ordinary file whose name is then used as a folder in the export path.
    QFile blocker(out.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString& name : {QStringLiteral("rapor.pdf"), QStringLiteral("rapor.xlsx")}) {
        // A folder path that passes through a file cannot be written, whoever runs the test.
        const QString path = out.filePath(QStringLiteral("plain.txt/") + name);
        try {
            if (name.endsWith(QStringLiteral(".pdf")))
                exportPdf(r, path);
            else
                exportXlsx(r, path);
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const ReportError& e) {
            // The error text must name the path in native separators, as a user would see it.
            EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(path))) << e.text().toStdString();
        }
    }
    // Hidden files are listed too, so an export that left a temporary file in out would show here.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain.txt")});
}

TEST_F(ReportExportTest, AFailureAfterPagesWereWrittenLeavesNoFile)
{
    // Three hundred rows, so many pages are written before the summary fails.
    StatementData data(300);
    DataSetSource rows(data.rows.get());
    Report r;
    buildStatement(r, &rows, nullptr, false);
    // The summary, laid out after every row's page, names a field the data lacks.
    r.band(BandType::ReportSummary)->add(ReportObject::text({}, {0, 0, 20, 6}, Expr::sum(QStringLiteral("YOK")), {}));
    for (const QString& name : {QStringLiteral("rapor.pdf"), QStringLiteral("rapor.xlsx")}) {
        const QString path = out.filePath(name);
        // Each format must throw ReportError rather than return a result.
        EXPECT_THROW(name.endsWith(QStringLiteral(".pdf")) ? exportPdf(r, path) : exportXlsx(r, path), ReportError);
    }
    // Neither target nor any hidden temporary file remains after either failure.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_GT(progress.values.size(), 0u); // pages had been written before the failure
}

TEST_F(ReportExportTest, CancelledLongExportLeavesTheOldFileAndNoTemporaries)
{
    StatementData data(400);
    DataSetSource rows(data.rows.get());
    Report r;
    buildStatement(r, &rows, nullptr, false);
    // More pages than the quiet threshold plus two, so progress is started and the second update,
    // which cancels, arrives before the end.
    ASSERT_GT(pageCount(r), ExportProgressTracker::QuietPages + 2);
    for (const QString& name : {QStringLiteral("rapor.pdf"), QStringLiteral("rapor.xlsx")}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("eski");
        old.close();
        progress.values.clear();
        // Cleared per format, so the size check counts only this export's updates.
        progress.cancelAfter = 2;

        const ExportResult result = name.endsWith(QStringLiteral(".pdf")) ? exportPdf(r, path) : exportXlsx(r, path);

        EXPECT_EQ(result, ExportResult::Cancelled);
        EXPECT_EQ(progress.values.size(), 2u);
        // The maximum is the master row count, 400, not the page count, so progress counts rows.
        EXPECT_EQ(progress.maximum, 400);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("eski"));
        old.close();
        // Only the old file, untouched, remains in the folder; no temporary copy beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
    // One start and one finish per format: a cancelled export still finishes its progress.
    EXPECT_EQ(progress.starts, 2);
    EXPECT_EQ(progress.finishes, 2);
}

TEST_F(ReportExportTest, ProgressIsShownOnlyPastAFewPagesAndRisesToTheEnd)
{
    StatementData small(10), large(300);
    DataSetSource smallRows(small.rows.get()), largeRows(large.rows.get());
    Report shortReport, longReport;
    buildStatement(shortReport, &smallRows, nullptr, false);
    buildStatement(longReport, &largeRows, nullptr, false);

    ASSERT_EQ(exportPdf(shortReport, out.filePath(QStringLiteral("a.pdf"))), ExportResult::Written);
    // Ten rows stay below the quiet threshold, so no progress is started at all.
    EXPECT_EQ(progress.starts, 0);

    ASSERT_EQ(exportPdf(longReport, out.filePath(QStringLiteral("b.pdf"))), ExportResult::Written);
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
    ASSERT_FALSE(progress.values.empty());
    // Values never fall and end at the row count, 300.
    EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
    EXPECT_EQ(progress.values.back(), 300);
}

TEST_F(ReportExportTest, PrintingGoesThroughThePrinterDialog)
{
    StatementData data(3);
    DataSetSource rows(data.rows.get());
    Report r;
    buildStatement(r, &rows, nullptr, false);
    const QString path = out.filePath(QStringLiteral("printed.pdf"));
    int dialogs = 0;
    bool accept = false;
    // Stands in for the printer dialog: it counts calls, sends output to a PDF file that can be
    // read back, and its return value decides whether printing goes ahead.
    ReportPrinter::setDialogHook([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return accept;
    });

    // A refused dialog makes print return false and writes no file.
    EXPECT_FALSE(ReportPrinter::print(r));
    EXPECT_FALSE(QFile::exists(path));
    accept = true;
    EXPECT_TRUE(ReportPrinter::print(r));
    // Clears the hook so later tests get the real dialog.
    ReportPrinter::setDialogHook({});

    EXPECT_EQ(dialogs, 2);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Evrak Açıklaması")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sayfa 1")));
}

TEST(ExportProgressDialogTest, TheDialogsCancelButtonStopsTheExport)
{
    // With no ScriptedProgress alive, current() is the one that shows a QProgressDialog, which
    // this test looks up among the top-level widgets.
    ExportProgress& progress = ExportProgress::current();
    progress.start(QStringLiteral("PDF dosyası hazırlanıyor..."), 10);
    QProgressDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w))
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("PDF dosyası hazırlanıyor..."));
    EXPECT_TRUE(progress.update(3));
    EXPECT_EQ(dialog->value(), 3);
    // After the dialog's own cancel, the next update must return false.
    dialog->cancel();
    EXPECT_FALSE(progress.update(4));
    progress.finish();
    // Hidden top-level widgets are still listed, so finish must destroy the dialog, not only hide
    // it.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QProgressDialog*>(w), nullptr);
}
