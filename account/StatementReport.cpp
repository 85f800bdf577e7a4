/*
 * Lays out the statement reports on the report model and writes them to a file. `build` fills a
 * `Report` with bands: a title with the print date, column captions, one framed row per statement
 * row, and a summary with the count and totals and, optionally, the overdue buckets. For the
 * detailed kind it also adds a line header and a line band under each invoice row.
 * `exportStatement` checks that the statement has been queried, asks for a path, and preloads the
 * invoice lines of every invoice row into `InvoiceLines`. It then wraps the rows in
 * `StatementRows`, builds the layout and hands it to the PDF or workbook writer. Positions and
 * sizes are millimetres inside the 10 mm margins.
 */
#include "account/StatementReport.h"

#include "account/InvoiceLines.h"
#include "account/OverdueBuckets.h"
#include "account/Statement.h"
#include "app/AppState.h"
#include "data/StoredProc.h"
#include "platform/Failure.h"
#include "report/PdfExport.h"
#include "report/ReportModel.h"
#include "report/WorkbookExport.h"
#include "toolkit/Dialogs.h"

#include <QFileInfo>
#include <tuple>

namespace StatementReport {

namespace {

using namespace report;

// The row boxes, the overdue box and the detail boxes all span this width, and the rightmost
// column ends on it: 256 + 21 = 277.
constexpr double Width = 277; // A4 landscape less 10 mm on each side

const QColor Salmon{250, 128, 114};
const QColor LightOrange{255, 228, 196};
const QColor Maroon{128, 0, 0};
// The system colours of scroll bars and of an active caption.
const QColor ScrollBarColour{200, 200, 200};
const QColor ActiveCaption{153, 180, 209};

// The pattern of every amount in the report, the same one the statement's own line amounts display
// with.
const QString Money = QStringLiteral("#,##0.00");

TextStyle arial(int pixels, bool bold, bool underline = false, const QColor& color = Qt::black)
{
    return {QStringLiteral("Arial"), pixels, bold, underline, color};
}

// A fixed caption with its left edge, its width in millimetres and how its text sits.
struct Caption {
    const char16_t* text;
    double x, width;
    Qt::Alignment align;
};

// These captions are placed apart from RowColumns, so moving a row column means moving its caption
// here as well.
constexpr Caption HeaderCaptions[] = {
    {u"Evrak Tipi", 1, 35, Qt::AlignHCenter},    {u"Evrak No", 37, 23, Qt::AlignHCenter},
    {u"Evrak Tarihi", 60, 23, Qt::AlignHCenter}, {u"Evrak Açıklaması", 83, 39, Qt::AlignHCenter},
    {u"Borç", 190, 26, Qt::AlignRight},          {u"Alacak", 216, 21, Qt::AlignRight},
    {u"Bakiye", 256, 21, Qt::AlignRight},
};

// A row field is placed by its left and right edges, and build turns them into a width: HAR_IZAH,
// from 83 to 190, is 107 mm wide. `money` gives the field the Money pattern.
struct Column {
    const char16_t* field;
    double x0, x1;
    Qt::Alignment align;
    bool money;
};
constexpr Column RowColumns[] = {
    {u"HAR_FIS_TIPI", 0, 36, Qt::AlignLeft, false},
    {u"HAR_EVRAK_NO", 36, 60, Qt::AlignLeft, false},
    {u"HAR_ISLEM_TARIHI", 60, 83, Qt::AlignLeft, false},
    {u"HAR_IZAH", 83, 190, Qt::AlignLeft, false},
    {u"HAR_TUTAR_BORC_YEREL", 190, 216, Qt::AlignRight, true},
    {u"HAR_TUTAR_ALACAK_YEREL", 216, 236, Qt::AlignRight, true},
    {u"BAKIYE", 256, 277, Qt::AlignRight, true}, // the shown balance, carried total included
};

// These are the captions of the line header in the Child band. The Tutar caption at 194 has no
// entry in LineColumns, because the Gross object below fills that place.
constexpr Caption LineCaptions[] = {
    {u"Ürün Kodu", 1, 40, Qt::AlignHCenter}, {u"Ürün Adı", 42, 88, Qt::AlignHCenter},
    {u"Miktar", 130, 29, Qt::AlignHCenter},  {u"Fiyat", 159, 35, Qt::AlignRight},
    {u"Tutar", 194, 25, Qt::AlignRight},     {u"İskonto", 222, 25, Qt::AlignRight},
    {u"Net Tutar", 249, 25, Qt::AlignRight},
};

struct LineColumn {
    const char16_t* field;
    double x, width;
    Qt::Alignment align;
    bool money;
};
constexpr LineColumn LineColumns[] = {
    {u"URUNKOD", 1, 40, Qt::AlignHCenter, false},
    {u"URUNADI", 43, 87, Qt::AlignHCenter, false},
    {u"HAR_MIKTAR", 130, 29, Qt::AlignHCenter, false},
    {u"HAR_FIYAT", 162, 32, Qt::AlignRight, true},
    {u"HAR_ISKONTOLAR_TOPLAMI", 223, 24, Qt::AlignRight, true},
    {u"SATIR_GENEL_TOPLAM", 250, 24, Qt::AlignRight, true},
};

// The tables hold char16_t literals because a QString cannot be constexpr; this turns one into a
// QString where a band object needs it.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

// In the summary kind the function returns before the Child and DetailData bands are added and
// before row.beforePrint is set. Its rows therefore keep the unfilled solid box, and no line
// header is looked up.
void build(Report& r, ReportSource* rows, ReportSource* lines, Kind kind, const OverdueBuckets* overdue)
{
    const bool detailed = kind == Kind::Detailed;
    r.pageSize = QPageSize::A4;
    r.orientation = QPageLayout::Landscape;
    r.margins = QMarginsF(10, 10, 10, 10);
    r.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    r.title = detailed ? QStringLiteral("Detaylı Ekstre") : QStringLiteral("Detaysız Ekstre");
    r.master = rows;
    // Only the detailed kind gets a detail source; for the summary, the lines pointer is ignored.
    r.detail = detailed ? lines : nullptr;

    Band& title = r.addBand(BandType::ReportTitle, 6);
    title.add(ReportObject::text(QStringLiteral("PrintDate"), {0, 0, 25, 6}, Expr::text(QStringLiteral("[DATE]")),
                                 arial(12, true), Qt::AlignHCenter | Qt::AlignVCenter));

    Band& header = r.addBand(BandType::ColumnHeader, 6);
    for (const Caption& c : HeaderCaptions)
        header.add(ReportObject::text({}, {c.x, 0, c.width, 6}, Expr::text(s(c.text)), arial(12, true),
                                      c.align | Qt::AlignVCenter));

    Band& row = r.addBand(BandType::MasterData, 6);
    // The box is named so that beforePrint can find it again through e.band.object; renaming it
    // here breaks that lookup.
    row.add(ReportObject::box(QStringLiteral("RowBox"), {0, 0, Width, 6}, {}, FrameStyle::Solid));
    for (const Column& c : RowColumns) {
        const QString field = s(c.field);
        ReportObject& o = row.add(ReportObject::text(field, {c.x0, 0, c.x1 - c.x0, 6}, Expr::field(field),
                                                     arial(12, false), c.align | Qt::AlignVCenter));
        // The description is cut like the names elsewhere; numbers, dates and kinds shrink to show whole.
        o.shrinkToFit = field != u"HAR_IZAH";
        if (c.money)
            o.numberFormat = Money;
    }
    // Separators on the column boundaries, 0.5 thick, running the full 6 mm height of the row.
    for (double x : {36.0, 60.0, 83.0, 190.0, 216.0, 237.0})
        row.add(ReportObject::vline(x, 0, 6, 0.5));

    // The band is taller with the overdue block. At 17, it holds the count and totals boxes, which
    // run from 1 to 15. At 32, it adds the overdue block, placed at 17 with a height of 14, so it
    // ends at 31.
    Band& summary = r.addBand(BandType::ReportSummary, overdue ? 32 : 17);
    summary.add(ReportObject::box({}, {0, 1, 70, 14}, ScrollBarColour, FrameStyle::Dot));
    summary.add(ReportObject::text({}, {2, 5, 34, 6}, Expr::text(QStringLiteral("İşlem Sayısı :")), arial(13, true)));
    summary.add(ReportObject::text(QStringLiteral("Count"), {37, 5, 30, 6}, Expr::rowCount(), arial(13, true)));
    summary.add(ReportObject::box({}, {190, 1, 87, 14}, {}, FrameStyle::Solid));
    const QString debit = QStringLiteral("HAR_TUTAR_BORC_YEREL");
    const QString credit = QStringLiteral("HAR_TUTAR_ALACAK_YEREL");
    // Each total is a caption over a value. Balance weights the debit sum by +1 and the credit sum
    // by -1, so it prints their difference.
    const std::tuple<const char16_t*, const char16_t*, Expr> totals[] = {
        {u"Toplam Borç", u"TotalDebit", Expr::sum(debit)},
        {u"Toplam Alacak", u"TotalCredit", Expr::sum(credit)},
        {u"Bakiye", u"Balance", Expr::sums({{debit, 1}, {credit, -1}})},
    };
    // Starting at 190, the three 29 mm columns sit at 190, 219 and 248 and end at 277, filling the
    // 87 mm box drawn above.
    double x = 190;
    for (const auto& [caption, name, expr] : totals) {
        summary.add(ReportObject::text({}, {x, 1.5, 29, 6}, Expr::text(s(caption)), arial(12, true, true),
                                       Qt::AlignHCenter | Qt::AlignVCenter));
        ReportObject& o = summary.add(
            ReportObject::text(s(name), {x, 8, 29, 6}, expr, arial(12, true), Qt::AlignHCenter | Qt::AlignVCenter));
        o.numberFormat = Money;
        o.shrinkToFit = true;
        x += 29;
    }
    if (overdue) {
        // Below the totals, one column per bucket and the overdue total, the amounts as the window shows them.
        summary.add(ReportObject::box({}, {0, 17, Width, 14}, {}, FrameStyle::Solid));
        summary.add(ReportObject::text({}, {2, 17, 40, 14}, Expr::text(QStringLiteral("Vade Analizi :")),
                                       arial(13, true), Qt::AlignLeft | Qt::AlignVCenter));
        // The space right of the caption, 277 - 44 = 233 mm, is shared by one column per bucket
        // plus one for the total. With four buckets, for example, each column would be 233 / 5 =
        // 46.6 mm.
        const double columnWidth = (Width - 44) / (OverdueBuckets::BucketCount + 1);
        // The loop runs one step past the last bucket. That extra step, where b equals
        // BucketCount, is the total column, named Overdue followed by BucketCount.
        for (int b = 0; b <= OverdueBuckets::BucketCount; ++b) {
            const bool total = b == OverdueBuckets::BucketCount;
            const double left = 44 + b * columnWidth;
            const QString caption = total ? QStringLiteral("Vadesi Geçen Toplam") : OverdueBuckets::caption(b);
            // These amounts are constants taken from `overdue` when the layout is built, not sums
            // over the printed rows. A bucket filter chosen in the window therefore does not
            // change them.
            const double amount = total ? overdue->overdueTotal() : overdue->amount(b);
            summary.add(ReportObject::text({}, {left, 17.5, columnWidth, 6}, Expr::text(caption), arial(12, true, true),
                                           Qt::AlignHCenter | Qt::AlignVCenter));
            ReportObject& o = summary.add(ReportObject::text(QStringLiteral("Overdue%1").arg(b),
                                                             {left, 24, columnWidth, 6}, Expr::constant(amount),
                                                             arial(12, true), Qt::AlignHCenter | Qt::AlignVCenter));
            o.numberFormat = Money;
            o.shrinkToFit = true;
        }
    }

    if (!detailed)
        return;

    Band& child = r.addBand(BandType::Child, 6.4);
    // The header boxes use the same orange fill and dashed frame as the line band below, so the
    // header and its lines read as one block.
    child.add(ReportObject::box({}, {0, 0, Width, 6.4}, LightOrange, FrameStyle::Dash));
    for (const Caption& c : LineCaptions)
        child.add(ReportObject::text({}, {c.x, 0, c.width, 6.4}, Expr::text(s(c.text)), arial(13, true, false, Maroon),
                                     c.align | Qt::AlignVCenter));

    Band& line = r.addBand(BandType::DetailData, 6);
    line.add(ReportObject::box({}, {0, 0, Width, 6}, LightOrange, FrameStyle::Dash));
    for (const LineColumn& c : LineColumns) {
        const QString field = s(c.field);
        ReportObject& o = line.add(ReportObject::text(field, {c.x, 0, c.width, 6}, Expr::field(field), arial(12, true),
                                                      c.align | Qt::AlignVCenter));
        // As with HAR_IZAH in the rows, the product name is cut rather than shrunk.
        o.shrinkToFit = field != u"URUNADI";
        if (c.money)
            o.numberFormat = Money;
    }
    // Under the Tutar caption this prints HAR_TUTAR plus HAR_KDV_TUTARI, each weighted 1, rather
    // than one field. It is added apart from LineColumns because that table can only hold single
    // fields.
    ReportObject& gross = line.add(
        ReportObject::text(QStringLiteral("Gross"), {194, 0, 25, 6},
                           Expr::fields({{QStringLiteral("HAR_TUTAR"), 1}, {QStringLiteral("HAR_KDV_TUTARI"), 1}}),
                           arial(13, true), Qt::AlignRight | Qt::AlignVCenter));
    gross.numberFormat = Money;
    gross.shrinkToFit = true;

    // An invoice row ("Fatura" in its kind) is salmon with a dashed frame under the line header; any other
    // row takes the caption colour with a solid frame and no header. Lines print whenever the row has some.
    row.beforePrint = [](BandEvent& e) {
        // This is a substring test on the kind, so any kind containing Fatura counts. It is
        // broader than the window's exact match on Statement::SalesInvoice.
        const bool invoice = e.value(QStringLiteral("HAR_FIS_TIPI")).toString().contains(QStringLiteral("Fatura"));
        ReportObject* box = e.band.object(QStringLiteral("RowBox"));
        box->fill = invoice ? Salmon : ActiveCaption;
        box->frame = invoice ? FrameStyle::Dash : FrameStyle::Solid;
        // The Child band belongs to the whole report, so its visibility is set again before every
        // row; without this, a row would inherit the previous row's state.
        e.report.band(BandType::Child)->visible = invoice;
    };
}

void exportStatement(Statement& statement, Kind kind, Output output)
{
    if (!statement.queried() || !statement.EkstreTL->isOpen())
        throw Failure(QStringLiteral("Önce \"Sorgula\" ile ekstrenizi listeleyin, sonra dışarı aktarın."));
    // The summary unlinks the lines first, so FatHarEkstre stops following the statement's current
    // row.
    if (kind == Kind::Summary)
        statement.unlinkLines();

    const bool pdf = output == Output::Pdf;
    const QString caption =
        kind == Kind::Detailed ? QStringLiteral("Detaylı Ekstre") : QStringLiteral("Detaysız Ekstre");
    const QString filter = pdf ? QStringLiteral("PDF Dosyası|*.pdf") : QStringLiteral("Excel Dosyaları|*.xlsx");
    const QString path = Dialogs::saveFilePath(caption, filter);
    // An empty path means the dialog was cancelled: nothing is written and no message shows.
    if (path.isEmpty())
        return;

    // The detailed report reads the lines of all its invoices in a few batched queries up front rather than
    // one query per row while it lays the pages out.
    InvoiceLines lines(statement.EkstreTL->connection(), AppState::dealerId());
    // Only rows of the invoice section add their HAR_OWNER_ID, that is, rows whose
    // HAR_OWN_BOLUM_ID is 12700 and not null. Other rows have no lines to load.
    if (kind == Kind::Detailed) {
        DataSet* rows = statement.EkstreTL;
        const int owner = rows->fieldIndex(QStringLiteral("HAR_OWNER_ID"));
        const int section = rows->fieldIndex(QStringLiteral("HAR_OWN_BOLUM_ID"));
        QVector<QVariant> owners;
        owners.reserve(rows->recordCount());
        for (int r = 0; r < rows->recordCount(); ++r)
            if (Statement::isInvoiceRow(rows->value(r, section)))
                owners.append(rows->value(r, owner));
        lines.load(owners);
    }
    // The summary passes no lines, so StatementRows serves the statement rows alone.
    StatementRows source(statement.EkstreTL, kind == Kind::Detailed ? &lines : nullptr);
    Report r;
    // The overdue block is always passed here, so both kinds of export end with it.
    build(r, &source, &lines, kind, &statement.overdue());
    const ExportResult result = pdf ? exportPdf(r, path) : exportXlsx(r, path);
    // This is reached only when the writer returns; a thrown Failure leaves the link as it was.
    if (kind == Kind::Detailed)
        statement.unlinkLines();
    // Only a Written result is announced; any other result ends silently.
    if (result == ExportResult::Written)
        Dialogs::message(QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi"));
}

} // namespace StatementReport
