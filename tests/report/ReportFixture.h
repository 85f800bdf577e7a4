/*
 * Builds the data and layout that the report tests share. createDatabase fills two SQLite tables
 * with generated rows; StatementData opens a connection and two datasets on that file, and can
 * link the line dataset to the statement rows through HAR_OWNER_ID; buildStatement lays out bands
 * and objects on a Report that reads those datasets as master and detail sources. The colour
 * constants are the fills that the row rule sets and the workbook test looks for.
 */
#pragma once

// A statement-like database and report for the report engine's tests and benchmark: an embedded ERP file
// with statement rows and invoice lines, datasets on it, and the statement layout built with the engine.

#include "data/Connection.h"
#include "data/DataSet.h"
#include "erp/SqliteDb.h"
#include "report/ReportModel.h"
#include "report/ReportSource.h"

#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Declared in the global namespace beside QString, so googletest finds it by argument lookup and
// failing expectations print QString values as quoted text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace reportfixture {

// Statement rows: every third row is an invoice ("Yurt İçi Satış Faturası") with `linesPerInvoice` lines.
inline void createDatabase(const QString& path, int rows, int linesPerInvoice)
{
    SqliteDb db(path, SqliteDb::Mode::Create);
    db.script(QStringLiteral(
        "CREATE TABLE RPT_EKSTRE (ID INTEGER PRIMARY KEY, HAR_FIS_TIPI VARCHAR(50), HAR_EVRAK_NO VARCHAR(20),"
        " HAR_ISLEM_TARIHI DATETIME, HAR_IZAH VARCHAR(100), HAR_TUTAR_BORC_YEREL DECIMAL(18,2),"
        " HAR_TUTAR_ALACAK_YEREL DECIMAL(18,2), HAR_TUTAR_YEREL DECIMAL(18,2), KUMULATIF DECIMAL(18,2),"
        " HAR_OWNER_ID INT);"
        "CREATE TABLE RPT_LINES (ID INTEGER PRIMARY KEY, HAR_FATURA_ID INT, URUNKOD VARCHAR(100),"
        " URUNADI VARCHAR(150), HAR_MIKTAR DECIMAL(18,6), HAR_FIYAT DECIMAL(18,6), HAR_TUTAR DECIMAL(18,2),"
        " HAR_KDV_TUTARI DECIMAL(18,2), HAR_ISKONTOLAR_TOPLAMI DECIMAL(18,4), SATIR_GENEL_TOPLAM DECIMAL(18,2));"
        "CREATE INDEX RPT_LINES_F ON RPT_LINES(HAR_FATURA_ID);"));
    // Zero rows skips the insert. The recursive CTE counts x from 1 to rows and each x becomes the
    // row with ID and HAR_OWNER_ID x. For x = 1: an invoice (1 % 3 = 1), document EVR000001, debit
    // 1001, credit 0, cumulative 10.25. For x = 2 or 3: debit 0, credit 250.5.
    if (rows > 0)
        db.execute(
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?)"
                           " INSERT INTO RPT_EKSTRE SELECT x,"
                           " CASE x % 3 WHEN 1 THEN 'Yurt İçi Satış Faturası' WHEN 2 THEN 'Tahsilat Makbuzu'"
                           " ELSE 'Çek Girişi' END,"
                           " 'EVR' || printf('%06d', x), '2026-03-' || printf('%02d', 1 + x % 28) || ' 00:00:00',"
                           " 'Açıklama ğüşıöç ' || x,"
                           " CASE x % 3 WHEN 1 THEN 1000 + x ELSE 0 END, CASE x % 3 WHEN 1 THEN 0 ELSE 250.5 END,"
                           " 0, x * 10.25, x FROM n"),
            {rows});
    // n counts 0 to linesPerInvoice - 1 and is crossed with the invoice rows (ID % 3 = 1), so each
    // invoice gets that many lines numbered from 0; 60 rows and 2 per invoice give 20 invoices and
    // 40 lines. Every line carries the same amounts, so its gross is 251 + 50.2 = 301.2.
    if (linesPerInvoice > 0)
        db.execute(
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < ? - 1)"
                           " INSERT INTO RPT_LINES (HAR_FATURA_ID, URUNKOD, URUNADI, HAR_MIKTAR, HAR_FIYAT, HAR_TUTAR,"
                           " HAR_KDV_TUTARI, HAR_ISKONTOLAR_TOPLAMI, SATIR_GENEL_TOPLAM)"
                           " SELECT E.ID, 'ÜRN-' || E.ID || '-' || n.x, 'Fren Balatası Ön ' || n.x, 2, 125.5, 251,"
                           " 50.2, 10, 291.2 FROM RPT_EKSTRE E, n WHERE E.ID % 3 = 1"),
            {linesPerInvoice});
}

// The embedded ERP file, its connection and the two datasets, linked as the statement links them.
struct StatementData {
    // Declared first, so it is destroyed last, after the datasets and connection that use the file
    // inside it.
    QTemporaryDir dir;
    // Declared before the datasets, which hold its raw pointer, so it outlives them on
    // destruction.
    std::unique_ptr<Connection> connection;
    std::unique_ptr<DataSet> rows;
    std::unique_ptr<DataSet> lines;

    explicit StatementData(int rowCount, int linesPerInvoice = 0, bool linked = false)
    {
        const QString path = dir.filePath(QStringLiteral("erp.db"));
        createDatabase(path, rowCount, linesPerInvoice);
        connection = std::make_unique<Connection>(QStringLiteral("VelmData"));
        connection->configure({QStringLiteral("sqlite:") + path, {}, {}, {}, {}});
        connection->open();
        rows = std::make_unique<DataSet>(QStringLiteral("Ekstre"), connection.get());
        rows->setSql(QStringLiteral("select * from RPT_EKSTRE order by ID"));
        // Opened before the lines dataset, which reads HAR_OWNER_ID from its current row.
        rows->open();
        lines = std::make_unique<DataSet>(QStringLiteral("FatHarEkstre"), connection.get());
        // HAR_OWNER_ID is a named parameter filled from the current statement row.
        lines->setSql(QStringLiteral("select * from RPT_LINES where HAR_FATURA_ID=:HAR_OWNER_ID order by ID"));
        // Unlinked, the lines dataset is left unopened; tests built this way pass no detail
        // source.
        if (linked) {
            lines->setMaster(rows.get(), QStringLiteral("HAR_OWNER_ID"), QStringLiteral("HAR_OWNER_ID"));
            // Sets the first row's owner by hand so the first open already holds that row's lines.
            lines->setParam(QStringLiteral("HAR_OWNER_ID"), rows->fieldByName(QStringLiteral("HAR_OWNER_ID")).value());
            lines->open();
        }
    }
};

// Salmon and LightOrange appear in the workbook styles as FFFA8072 and FFFFE4C4, which the export
// test checks.
inline const QColor Salmon{250, 128, 114};
inline const QColor LightOrange{255, 228, 196};
inline const QColor ScrollBar{200, 200, 200};
inline const QColor ActiveCaption{153, 180, 209};

// The statement layout: A4 landscape, 10 mm margins; title, a header printed once, one master band per
// row, the summary; with `detailed`, the invoice lines under each row and the "Fatura" rule.
inline void buildStatement(report::Report& r, ReportSource* master, ReportSource* detail, bool detailed)
{
    using namespace report;
    // Rectangles are x, y, width, height; the widest span, 277, is A4 landscape's 297 less two 10
    // mm margins.
    r.orientation = QPageLayout::Landscape;
    // The Turkish locale makes 1001 print as "1.001,00", which the PDF test looks for.
    r.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    r.title = detailed ? QStringLiteral("Detaylı Ekstre") : QStringLiteral("Detaysız Ekstre");
    r.master = master;
    r.detail = detailed ? detail : nullptr;
    const TextStyle bold12{QStringLiteral("Arial"), 12, true};
    const TextStyle plain12{QStringLiteral("Arial"), 12, false};
    const QString money = QStringLiteral("#,##0.00");

    Band& title = r.addBand(BandType::ReportTitle, 6);
    title.add(ReportObject::text(QStringLiteral("Date"), {0, 0, 25, 6}, Expr::text(QStringLiteral("[DATE]")), bold12,
                                 Qt::AlignHCenter));

    Band& header = r.addBand(BandType::ColumnHeader, 6);
    struct Caption {
        const char16_t* text;
        double x, w;
        Qt::Alignment align;
    };
    for (const Caption& c : {Caption{u"Evrak Tipi", 1, 35, Qt::AlignHCenter},
                             {u"Evrak No", 37, 23, Qt::AlignHCenter},
                             {u"Evrak Tarihi", 60, 23, Qt::AlignHCenter},
                             {u"Evrak Açıklaması", 83, 39, Qt::AlignHCenter},
                             {u"Borç", 190, 26, Qt::AlignRight},
                             {u"Alacak", 216, 21, Qt::AlignRight},
                             {u"Bakiye", 256, 21, Qt::AlignRight}})
        header.add(ReportObject::text({}, {c.x, 0, c.w, 6}, Expr::text(QString::fromUtf16(c.text)), bold12, c.align));

    Band& row = r.addBand(BandType::MasterData, 6);
    // Named so the row rule can find it and recolour it before each row prints.
    row.add(ReportObject::box(QStringLiteral("RowBox"), {0, 0, 277, 6}, {}, FrameStyle::Solid));
    struct Column {
        const char* field;
        double x0, x1;
        Qt::Alignment align;
    };
    for (const Column& c : {Column{"HAR_FIS_TIPI", 0, 36, Qt::AlignLeft},
                            {"HAR_EVRAK_NO", 36, 60, Qt::AlignLeft},
                            {"HAR_ISLEM_TARIHI", 60, 83, Qt::AlignLeft},
                            {"HAR_IZAH", 83, 190, Qt::AlignLeft},
                            {"HAR_TUTAR_BORC_YEREL", 190, 216, Qt::AlignRight},
                            {"HAR_TUTAR_ALACAK_YEREL", 216, 236, Qt::AlignRight},
                            {"KUMULATIF", 256, 277, Qt::AlignRight}}) {
        ReportObject& o = row.add(ReportObject::text(QString::fromLatin1(c.field), {c.x0, 0, c.x1 - c.x0, 6},
                                                     Expr::field(QString::fromLatin1(c.field)), plain12, c.align));
        // HAR_IZAH is the only column starting at 83, so it alone keeps its font size.
        o.shrinkToFit = c.x0 != 83; // all but the description, as the statement
        // The right-aligned columns are exactly the three amounts, which get the money pattern.
        if (c.align == Qt::AlignRight)
            o.numberFormat = money;
    }
    for (double x : {36.0, 60.0, 83.0, 190.0, 216.0, 237.0})
        row.add(ReportObject::vline(x, 0, 6, 0.5));

    // Printed once after the last row, holding the count and totals over all rows.
    Band& summary = r.addBand(BandType::ReportSummary, 17);
    summary.add(ReportObject::box({}, {0, 1, 60, 14}, ScrollBar, FrameStyle::Dot));
    summary.add(ReportObject::text({}, {2, 5, 34, 6}, Expr::text(QStringLiteral("İşlem Sayısı :")),
                                   {QStringLiteral("Arial"), 13, true}));
    summary.add(ReportObject::text(QStringLiteral("Count"), {36, 5, 20, 6}, Expr::rowCount(),
                                   {QStringLiteral("Arial"), 13, true}));
    summary.add(ReportObject::box({}, {190, 1, 87, 14}, {}, FrameStyle::Solid));
    const TextStyle caption{QStringLiteral("Arial"), 12, true, true};
    summary.add(
        ReportObject::text({}, {190, 1, 29, 6}, Expr::text(QStringLiteral("Toplam Borç")), caption, Qt::AlignHCenter));
    summary.add(ReportObject::text({}, {219, 1, 29, 6}, Expr::text(QStringLiteral("Toplam Alacak")), caption,
                                   Qt::AlignHCenter));
    summary.add(
        ReportObject::text({}, {248, 1, 29, 6}, Expr::text(QStringLiteral("Bakiye")), caption, Qt::AlignHCenter));
    const QString borc = QStringLiteral("HAR_TUTAR_BORC_YEREL"), alacak = QStringLiteral("HAR_TUTAR_ALACAK_YEREL");
    // Balance sums debit with weight 1 and credit with weight -1: for the single row x = 1 it is
    // 1001 - 0 = 1001.
    for (auto [name, expr, x] : {std::tuple{QStringLiteral("TotalDebit"), Expr::sum(borc), 190.0},
                                 std::tuple{QStringLiteral("TotalCredit"), Expr::sum(alacak), 219.0},
                                 std::tuple{QStringLiteral("Balance"), Expr::sums({{borc, 1}, {alacak, -1}}), 248.0}}) {
        ReportObject& o = summary.add(ReportObject::text(name, {x, 8, 29, 6}, expr, bold12, Qt::AlignHCenter));
        o.numberFormat = money;
    }

    // Printed on every page; its "Sayfa [Page#]" text is what the tests look for per page.
    Band& footer = r.addBand(BandType::PageFooter, 7);
    footer.add(ReportObject::hline(0, 0, 277, 2));
    footer.add(ReportObject::text({}, {0, 1, 80, 6}, Expr::text(QStringLiteral("[Date] [Time]")), plain12));
    footer.add(ReportObject::text(QStringLiteral("PageNo"), {197, 1, 80, 6},
                                  Expr::text(QStringLiteral("Sayfa [Page#]")), plain12, Qt::AlignRight));

    // The short form has no line header or lines and leaves the master rows uncoloured.
    if (!detailed)
        return;
    const TextStyle maroon13{QStringLiteral("Arial"), 13, true, false, QColor(128, 0, 0)};
    Band& child = r.addBand(BandType::Child, 6.4);
    child.add(ReportObject::box({}, {0, 0, 277, 6.4}, LightOrange, FrameStyle::Dash));
    for (const Caption& c : {Caption{u"Ürün Kodu", 1, 40, Qt::AlignHCenter},
                             {u"Ürün Adı", 42, 88, Qt::AlignHCenter},
                             {u"Miktar", 130, 29, Qt::AlignHCenter},
                             {u"Fiyat", 159, 35, Qt::AlignRight},
                             {u"Tutar", 194, 25, Qt::AlignRight},
                             {u"İskonto", 222, 25, Qt::AlignRight},
                             {u"Net Tutar", 249, 25, Qt::AlignRight}})
        child.add(
            ReportObject::text({}, {c.x, 0, c.w, 6.4}, Expr::text(QString::fromUtf16(c.text)), maroon13, c.align));

    Band& lines = r.addBand(BandType::DetailData, 6);
    lines.add(ReportObject::box({}, {0, 0, 277, 6}, LightOrange, FrameStyle::Dash));
    lines.add(ReportObject::text({}, {1, 0, 40, 6}, Expr::field(QStringLiteral("URUNKOD")), bold12, Qt::AlignHCenter));
    lines.add(ReportObject::text({}, {43, 0, 87, 6}, Expr::field(QStringLiteral("URUNADI")), bold12, Qt::AlignHCenter));
    lines.add(
        ReportObject::text({}, {130, 0, 29, 6}, Expr::field(QStringLiteral("HAR_MIKTAR")), bold12, Qt::AlignHCenter));
    ReportObject& price = lines.add(
        ReportObject::text({}, {162, 0, 32, 6}, Expr::field(QStringLiteral("HAR_FIYAT")), bold12, Qt::AlignRight));
    price.numberFormat = money;
    // Gross adds HAR_TUTAR and HAR_KDV_TUTARI, 251 + 50.2 = 301.2 for every line.
    ReportObject& gross = lines.add(
        ReportObject::text(QStringLiteral("Gross"), {194, 0, 25, 6},
                           Expr::fields({{QStringLiteral("HAR_TUTAR"), 1}, {QStringLiteral("HAR_KDV_TUTARI"), 1}}),
                           {QStringLiteral("Arial"), 13, true}, Qt::AlignRight));
    gross.numberFormat = money;
    ReportObject& discount = lines.add(ReportObject::text(
        {}, {223, 0, 24, 6}, Expr::field(QStringLiteral("HAR_ISKONTOLAR_TOPLAMI")), bold12, Qt::AlignRight));
    discount.numberFormat = money;
    ReportObject& net = lines.add(ReportObject::text(
        {}, {250, 0, 24, 6}, Expr::field(QStringLiteral("SATIR_GENEL_TOPLAM")), bold12, Qt::AlignRight));
    net.numberFormat = money;

    // An invoice row is salmon with a dashed frame and shows the line header; any other row keeps the
    // caption colour with a solid frame and no line header.
    row.beforePrint = [](BandEvent& e) {
        // Only "Yurt İçi Satış Faturası" contains "Fatura", so rows with x % 3 == 1 are invoices.
        const bool invoice = e.value(QStringLiteral("HAR_FIS_TIPI")).toString().contains(QStringLiteral("Fatura"));
        ReportObject* box = e.band.object(QStringLiteral("RowBox"));
        box->fill = invoice ? Salmon : ActiveCaption;
        box->frame = invoice ? FrameStyle::Dash : FrameStyle::Solid;
        // There is one child band, found by type, so its visibility is set before every row;
        // otherwise it would stay shown after an invoice.
        e.report.band(BandType::Child)->visible = invoice;
    };
}

} // namespace reportfixture
