/*
 * Checks how Paginator turns a Report of bands into pages of positioned PageItems, mostly using
 * the data and bands that ReportFixture's StatementData and buildStatement supply. Each test
 * builds a report and drains the paginator page by page through layOut. It then picks items out by
 * band and object name with itemsOf and textOf, and compares their text, rectangles, fills and
 * values. Positions are millimetres from the top of the page, so each expected top follows from
 * band heights and margins. The fixture pins the clock so that print-time fields give the same
 * text on every run.
 */
#include "ReportFixture.h"

#include "platform/Clock.h"
#include "report/ReportError.h"
#include "report/ReportLayout.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reportfixture;

namespace {

// Calls next until it returns false and copies each filled page into the result; the same Page
// serves as the buffer, so each page is pushed before the next call refills it.
std::vector<Page> layOut(Report& r)
{
    Paginator paginator(r);
    std::vector<Page> pages;
    Page page;
    while (paginator.next(&page))
        pages.push_back(page);
    return pages;
}

// Returns pointers into page.items, valid only while that page lives unchanged; an empty name
// matches every object of the band, and the order follows the page's item order.
std::vector<const PageItem*> itemsOf(const Page& page, BandType band, const QString& name = QString())
{
    std::vector<const PageItem*> out;
    for (const PageItem& item : page.items)
        if (item.band == band && (name.isEmpty() || item.object->name == name))
            out.push_back(&item);
    return out;
}

QString textOf(const Page& page, BandType band, const QString& name)
{
    const auto items = itemsOf(page, band, name);
    // A missing item yields a marker text instead of reading from an empty list, so the assertion
    // reports a mismatch rather than crashing.
    return items.empty() ? QStringLiteral("<none>") : items.front()->text;
}

class ReportLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every layout in this suite sees the same current time, which the print-time and date
        // fields in the formats test are compared against.
        Clock::setNow([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0)); });
    }
    // An empty function resets the clock, so later suites are not left with the fixed time.
    void TearDown() override { Clock::setNow({}); }
};

} // namespace

TEST_F(ReportLayoutTest, TwoPagesBreakWhereBandHeightsSayAndRepeatThePageHeader)
{
    StatementData data(50);
    DataSetSource source(data.rows.get());
    Report r; // A4 portrait, 10 mm margins: 297 - 10 - 10 - 7 (footer) leaves 270 mm of body
    r.master = &source;
    const TextStyle style;
    r.addBand(BandType::ReportTitle, 7)
        .add(ReportObject::text(QStringLiteral("T"), {0, 0, 190, 7}, Expr::text(QStringLiteral("Sipariş Raporu")),
                                style));
    r.addBand(BandType::PageHeader, 10)
        .add(ReportObject::text(QStringLiteral("H"), {0, 0, 40, 6}, Expr::text(QStringLiteral("Sipariş No :")), style));
    r.addBand(BandType::MasterData, 6)
        .add(ReportObject::text(QStringLiteral("No"), {0, 0, 40, 6}, Expr::field(QStringLiteral("HAR_EVRAK_NO")),
                                style));
    r.addBand(BandType::ReportSummary, 10)
        .add(ReportObject::text(QStringLiteral("S"), {0, 0, 40, 6}, Expr::rowCount(), style));
    r.addBand(BandType::PageFooter, 7)
        .add(ReportObject::text(QStringLiteral("P"), {0, 0, 40, 6}, Expr::text(QStringLiteral("Page [Page#]")), style));

    const std::vector<Page> pages = layOut(r);
    ASSERT_EQ(pages.size(), 2u);
    // Page 1: title 10..17, header 17..27, then 42 rows of 6 mm (the 43rd would end at 285 > 280).
    const auto rows1 = itemsOf(pages[0], BandType::MasterData);
    ASSERT_EQ(rows1.size(), 42u);
    EXPECT_DOUBLE_EQ(rows1.front()->rect.top(), 27);
    EXPECT_DOUBLE_EQ(rows1.back()->rect.top(), 273);
    EXPECT_EQ(rows1.back()->text, QStringLiteral("EVR000042"));
    // Page 2: the header again at the top, no title, the rows go on right under it.
    const auto rows2 = itemsOf(pages[1], BandType::MasterData);
    ASSERT_EQ(rows2.size(), 8u);
    EXPECT_EQ(rows2.front()->text, QStringLiteral("EVR000043"));
    // Page 2 starts with the 10 mm header at 10..20, so its first row starts at 20.
    EXPECT_DOUBLE_EQ(rows2.front()->rect.top(), 20);
    EXPECT_TRUE(itemsOf(pages[1], BandType::ReportTitle).empty());
    for (const Page& page : pages) {
        const auto header = itemsOf(page, BandType::PageHeader);
        ASSERT_EQ(header.size(), 1u);
        EXPECT_EQ(header.front()->text, QStringLiteral("Sipariş No :"));
        // The footer sits in the 7 mm strip above the bottom margin, 297 - 10 - 7 = 280, on every
        // page.
        EXPECT_DOUBLE_EQ(itemsOf(page, BandType::PageFooter).front()->rect.top(), 280);
        EXPECT_EQ(textOf(page, BandType::PageFooter, QStringLiteral("P")), QStringLiteral("Page %1").arg(page.number));
    }
    // The summary prints once, after the last row, so page 1 has none; its count covers all 50
    // rows across both pages.
    EXPECT_TRUE(itemsOf(pages[0], BandType::ReportSummary).empty());
    EXPECT_EQ(textOf(pages[1], BandType::ReportSummary, QStringLiteral("S")), QStringLiteral("50"));
    // The summary follows straight after the last row: 20 + 8 × 6 = 68.
    EXPECT_DOUBLE_EQ(itemsOf(pages[1], BandType::ReportSummary).front()->rect.top(), 68);
}

TEST_F(ReportLayoutTest, KeepTogetherMovesARowWithItsLinesToTheNextPage)
{
    // Landscape: body from 22 (title, header) to 193 (footer). Three rows take 36.4 + 6 + 6 mm, so rows 1-9
    // end at 167.2; row 10 with its line header and four lines (36.4 mm) no longer fits, though the row
    // alone would.
    StatementData data(12, 4, true);
    DataSetSource rows(data.rows.get()), lines(data.lines.get());
    Report r;
    buildStatement(r, &rows, &lines, true);

    const std::vector<Page> pages = layOut(r);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(itemsOf(pages[0], BandType::MasterData, QStringLiteral("HAR_EVRAK_NO")).back()->text,
              QStringLiteral("EVR000009"));
    const auto first = itemsOf(pages[1], BandType::MasterData, QStringLiteral("HAR_EVRAK_NO"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front()->text, QStringLiteral("EVR000010"));
    // The moved row starts at the top margin with nothing above it, and its 6 mm height puts the
    // Child band at 16.
    EXPECT_DOUBLE_EQ(first.front()->rect.top(), 10);
    const auto child = itemsOf(pages[1], BandType::Child);
    ASSERT_FALSE(child.empty());
    EXPECT_DOUBLE_EQ(child.front()->rect.top(), 16);
    std::vector<QString> codes;
    for (const PageItem* item : itemsOf(pages[1], BandType::DetailData))
        if (item->object->expr.pattern == QStringLiteral("[URUNKOD]"))
            codes.push_back(item->text);
    // All four lines of row 10 move to page 2 with it, in their order.
    EXPECT_EQ(codes, (std::vector<QString>{QStringLiteral("ÜRN-10-0"), QStringLiteral("ÜRN-10-1"),
                                           QStringLiteral("ÜRN-10-2"), QStringLiteral("ÜRN-10-3")}));
}

// One row with 40 lines cannot fit on a landscape page, so its lines split across two pages; none
// may end below the footer at 193, and the small tolerance absorbs rounding in sums of band
// heights.
TEST_F(ReportLayoutTest, ARowLongerThanAPageContinuesOnTheNextPage)
{
    StatementData data(1, 40, true);
    DataSetSource rows(data.rows.get()), lines(data.lines.get());
    Report r;
    buildStatement(r, &rows, &lines, true);

    const std::vector<Page> pages = layOut(r);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<QString> codes;
    for (const Page& page : pages)
        for (const PageItem* item : itemsOf(page, BandType::DetailData))
            if (item->object->expr.pattern == QStringLiteral("[URUNKOD]")) {
                codes.push_back(item->text);
                EXPECT_LE(item->rect.bottom(), 193.001);
            }
    ASSERT_EQ(codes.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(codes[size_t(i)], QStringLiteral("ÜRN-1-%1").arg(i));
    // On the continuation page the lines resume at the top margin, with no copy of their row above
    // them.
    EXPECT_DOUBLE_EQ(itemsOf(pages[1], BandType::DetailData).front()->rect.top(), 10);
}

TEST_F(ReportLayoutTest, BeforePrintHookColoursInvoiceRowsAndDecidesTheLineHeader)
{
    // Invoices without lines (no rows in the line sections) still print the line header.
    StatementData data(3, 0, true);
    DataSetSource rows(data.rows.get()), lines(data.lines.get());
    Report r;
    buildStatement(r, &rows, &lines, true);

    const std::vector<Page> pages = layOut(r);
    ASSERT_EQ(pages.size(), 1u);
    const auto boxes = itemsOf(pages[0], BandType::MasterData, QStringLiteral("RowBox"));
    ASSERT_EQ(boxes.size(), 3u);
    // Row 1 is "Yurt İçi Satış Faturası", rows 2 and 3 a collection and a cheque.
    EXPECT_EQ(boxes[0]->fill, Salmon);
    EXPECT_EQ(boxes[0]->frame, FrameStyle::Dash);
    for (int i : {1, 2}) {
        EXPECT_EQ(boxes[size_t(i)]->fill, ActiveCaption);
        EXPECT_EQ(boxes[size_t(i)]->frame, FrameStyle::Solid);
    }
    const auto child = itemsOf(pages[0], BandType::Child);
    ASSERT_FALSE(child.empty());
    for (const PageItem* item : child)
        EXPECT_DOUBLE_EQ(item->rect.top(), boxes[0]->rect.bottom());
    // Only the first row is followed by the 6.4 mm line header; rows 2 and 3 sit directly on each
    // other, so the hook decides the header row by row.
    EXPECT_DOUBLE_EQ(boxes[1]->rect.top(), boxes[0]->rect.bottom() + 6.4);
    EXPECT_DOUBLE_EQ(boxes[2]->rect.top(), boxes[1]->rect.bottom());
    // With zero lines per row, no detail band prints at all.
    EXPECT_TRUE(itemsOf(pages[0], BandType::DetailData).empty());
}

TEST_F(ReportLayoutTest, SummaryCountsAndTotalsThePrintedRowsAfterTheFilter)
{
    struct Case {
        bool hideFirst;
        const char16_t* count;
        const char16_t* debit;
        const char16_t* credit;
        const char16_t* balance;
    };
    // Rows 1 and 4 are debits 1001 and 1004; rows 2, 3 and 5 credits of 250.5.
    for (const Case& c : {Case{false, u"5", u"2.005,00", u"751,50", u"1.253,50"},
                          Case{true, u"4", u"1.004,00", u"751,50", u"252,50"}}) {
        StatementData data(5);
        // The filter drops the row whose ID is 1; the checks below show it is gone from the
        // printed rows as well as from the count and totals.
        if (c.hideFirst)
            data.rows->setFilter([](const RowRef& row) { return row.value(QStringLiteral("ID")).toInt() != 1; });
        DataSetSource rows(data.rows.get());
        Report r;
        buildStatement(r, &rows, nullptr, false);
        const std::vector<Page> pages = layOut(r);
        ASSERT_EQ(pages.size(), 1u);
        const Page& p = pages[0];
        EXPECT_EQ(textOf(p, BandType::ReportSummary, QStringLiteral("Count")), QString::fromUtf16(c.count));
        EXPECT_EQ(textOf(p, BandType::ReportSummary, QStringLiteral("TotalDebit")), QString::fromUtf16(c.debit));
        EXPECT_EQ(textOf(p, BandType::ReportSummary, QStringLiteral("TotalCredit")), QString::fromUtf16(c.credit));
        EXPECT_EQ(textOf(p, BandType::ReportSummary, QStringLiteral("Balance")), QString::fromUtf16(c.balance));
        const auto numbers = itemsOf(p, BandType::ReportSummary, QStringLiteral("Balance"));
        // Besides its formatted text, the summary item keeps its value as a double.
        EXPECT_EQ(numbers.front()->value.typeId(), QMetaType::Double);
        EXPECT_EQ(itemsOf(p, BandType::MasterData, QStringLiteral("HAR_EVRAK_NO")).front()->text,
                  c.hideFirst ? QStringLiteral("EVR000002") : QStringLiteral("EVR000001"));
    }
}

TEST_F(ReportLayoutTest, FieldsDatesAndPrintTimeAreShownInTheReportsFormats)
{
    StatementData data(1, 1, true);
    DataSetSource rows(data.rows.get()), lines(data.lines.get());
    Report r;
    buildStatement(r, &rows, &lines, true);
    const std::vector<Page> pages = layOut(r);
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    EXPECT_EQ(textOf(p, BandType::MasterData, QStringLiteral("HAR_ISLEM_TARIHI")), QStringLiteral("02.03.2026"));
    EXPECT_EQ(textOf(p, BandType::MasterData, QStringLiteral("HAR_TUTAR_BORC_YEREL")), QStringLiteral("1.001,00"));
    EXPECT_EQ(textOf(p, BandType::MasterData, QStringLiteral("HAR_IZAH")), QStringLiteral("Açıklama ğüşıöç 1"));
    EXPECT_EQ(textOf(p, BandType::DetailData, QStringLiteral("Gross")), QStringLiteral("301,20"));
    EXPECT_EQ(textOf(p, BandType::ReportTitle, QStringLiteral("Date")), QStringLiteral("16.12.2026"));
    // The footer's second item is the print time, which comes from the clock fixed in SetUp; the
    // index relies on the footer's item order.
    EXPECT_EQ(itemsOf(p, BandType::PageFooter)[1]->text, QStringLiteral("16.12.2026 10:30:00"));
}

TEST_F(ReportLayoutTest, EmptySourcePrintsTitleHeadersSummaryAndFooterOnly)
{
    StatementData data(0);
    DataSetSource rows(data.rows.get());
    Report r;
    buildStatement(r, &rows, nullptr, false);
    const std::vector<Page> pages = layOut(r);
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    EXPECT_FALSE(itemsOf(p, BandType::ReportTitle).empty());
    // The column header band still prints all seven of its objects when there are no rows.
    EXPECT_EQ(itemsOf(p, BandType::ColumnHeader).size(), 7u);
    EXPECT_TRUE(itemsOf(p, BandType::MasterData).empty());
    // With no rows the count is 0 and the balance is a formatted zero rather than empty text.
    EXPECT_EQ(textOf(p, BandType::ReportSummary, QStringLiteral("Count")), QStringLiteral("0"));
    EXPECT_EQ(textOf(p, BandType::ReportSummary, QStringLiteral("Balance")), QStringLiteral("0,00"));
    EXPECT_EQ(textOf(p, BandType::PageFooter, QStringLiteral("PageNo")), QStringLiteral("Sayfa 1"));
}

TEST_F(ReportLayoutTest, AFieldTheDataLacksIsAClearError)
{
    StatementData data(2);
    DataSetSource rows(data.rows.get());
    Report r;
    r.master = &rows;
    r.addBand(BandType::MasterData, 6)
        .add(ReportObject::text({}, {0, 0, 40, 6}, Expr::field(QStringLiteral("YOK_BOYLE")), TextStyle()));
    Paginator paginator(r);
    Page page;
    try {
        // The missing field surfaces as a ReportError thrown from next, and its text names the
        // field; if next returns normally, the test fails.
        paginator.next(&page);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("YOK_BOYLE")));
    }
}

TEST_F(ReportLayoutTest, ACheckpointLaysOutThePageAgainWithoutThePagesBefore)
{
    StatementData data(120, 3, true);
    DataSetSource rows(data.rows.get()), lines(data.lines.get());
    Report r;
    buildStatement(r, &rows, &lines, true);
    Paginator paginator(r);
    std::vector<Paginator::Checkpoint> starts;
    std::vector<Page> pages;
    Page page;
    // A checkpoint is taken before each next, so starts[n] holds the state at the start of page n
    // + 1.
    while (!paginator.atEnd()) {
        starts.push_back(paginator.checkpoint());
        paginator.next(&page);
        pages.push_back(page);
    }
    ASSERT_GT(pages.size(), 4u);
    Paginator again(r);
    // A fresh paginator seeks out of order, backwards and then to the last page, and must give the
    // same items, rectangles and fills as the sequential run; so a checkpoint carries all the
    // state a page needs.
    for (size_t n : {size_t(3), size_t(1), pages.size() - 1}) {
        again.seek(starts[n]);
        ASSERT_TRUE(again.next(&page));
        ASSERT_EQ(page.items.size(), pages[n].items.size()) << "page " << n + 1;
        for (size_t i = 0; i < page.items.size(); ++i) {
            EXPECT_EQ(page.items[i].text, pages[n].items[i].text);
            EXPECT_EQ(page.items[i].rect, pages[n].items[i].rect);
            EXPECT_EQ(page.items[i].fill, pages[n].items[i].fill);
        }
    }
}

TEST_F(ReportLayoutTest, LineHeaderPrintsBeforeTheFirstLineOfRowsThatHaveLines)
{
    StatementData data(3, 2, true); // row 1 has two lines, rows 2 and 3 none
    DataSetSource rows(data.rows.get()), lines(data.lines.get());
    Report r;
    r.master = &rows;
    r.detail = &lines;
    const TextStyle style;
    r.addBand(BandType::MasterData, 5)
        .add(ReportObject::text(QStringLiteral("No"), {0, 0, 40, 5}, Expr::field(QStringLiteral("HAR_EVRAK_NO")),
                                style));
    r.addBand(BandType::DetailHeader, 6)
        .add(ReportObject::text(QStringLiteral("H"), {1, 0, 60, 6}, Expr::text(QStringLiteral("Ürün Adı :")), style));
    r.addBand(BandType::DetailData, 6)
        .add(ReportObject::text(QStringLiteral("Ad"), {1, 0, 59, 6}, Expr::field(QStringLiteral("URUNADI")), style));

    const std::vector<Page> pages = layOut(r);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::pair<QString, double>> printed;
    for (const PageItem& item : pages[0].items)
        printed.emplace_back(item.text, item.rect.top());
    // Trace: the 5 mm row is at 10..15, the line header at 15..21 and the two 6 mm lines at 21 and
    // 27; rows 2 and 3 follow at 33 and 38 with no line header, since they have no lines.
    const std::vector<std::pair<QString, double>> expected{
        {QStringLiteral("EVR000001"), 10},          {QStringLiteral("Ürün Adı :"), 15},
        {QStringLiteral("Fren Balatası Ön 0"), 21}, {QStringLiteral("Fren Balatası Ön 1"), 27},
        {QStringLiteral("EVR000002"), 33},          {QStringLiteral("EVR000003"), 38}};
    EXPECT_EQ(printed, expected);
}
