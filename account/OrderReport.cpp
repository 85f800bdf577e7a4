#include "account/OrderReport.h"

#include "account/OpenOrders.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "report/PdfExport.h"
#include "report/ReportModel.h"
#include "report/ReportPreview.h"
#include "report/ReportPrinter.h"
#include "report/ReportSource.h"
#include "report/WorkbookExport.h"
#include "toolkit/Dialogs.h"

namespace OrderReport {

namespace {

using namespace report;

constexpr double Width = 190; // A4 portrait less 10 mm on each side

// The system colours the bands are filled with: scroll bars and inactive-caption gradients.
const QColor ScrollBarColour{200, 200, 200};
const QColor InactiveCaptionGradient{215, 228, 242};

struct Column {
    const char16_t* caption;
    const char16_t* field;
    double width;
    bool money;
};
// The order's columns, side by side across the width.
constexpr Column OrderColumns[] = {
    {u"Sipariş No :", u"FISNO", 23.7, false},          {u"Sipariş Tarihi :", u"FISTAR", 28.1, false},
    {u"İskonto Top.:", u"KALEMISKTOPLAM", 36.7, true}, {u"Ara Toplam :", u"ARATOPLAM", 32.9, true},
    {u"Kdv Toplam :", u"FISKDVTUTARI", 34.1, true},    {u"Genel Toplam :", u"GENELTOPLAM", 34.5, true},
};

struct LineColumn {
    const char16_t* caption;
    const char16_t* field;
    double x;
    double width;
};
constexpr LineColumn LineColumns[] = {
    {u"Ürün Adı :", u"STOKADI", 1, 59},
    {u"Miktar :", u"MIKTAR", 63, 40},
    {u"Fiyatı :", u"FIYAT", 105, 40},
    {u"Tutar :", u"TUTAR", 147, 40},
};

TextStyle arial(int pixels, bool bold)
{
    return {QStringLiteral("Arial"), pixels, bold};
}

// The report's locale: Turkish, so that the decimal separator is "," and the symbol the lira's.
QLocale reportLocale()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

// Only the current order stays listed while the report is built and used; the full list, with the same
// order current, comes back when the scope ends.
class CurrentOrderScope
{
public:
    CurrentOrderScope()
        : m_fisno(OpenOrders::currentFisno())
    {
        DataSet* orders = DM->GetSiparis;
        if (!orders->isOpen())
            OpenOrders::open();
        const QString wanted = m_fisno.toString();
        const bool none = m_fisno.isNull();
        orders->setFilter([wanted, none](const RowRef& row) {
            const QVariant v = row.value(QStringLiteral("FISNO"));
            return !none && !v.isNull() && v.toString() == wanted;
        });
    }
    // Brings the full list back; a failure (reopening the lines reads the database) reaches the caller.
    void restore()
    {
        m_restored = true;
        DM->GetSiparis->clearFilter();
        OpenOrders::moveToFisno(m_fisno);
    }
    ~CurrentOrderScope()
    {
        // Still filtered only when the report's action failed: that failure is the one the dealer is shown, and
        // a second one here must not end the program, as an exception leaving a destructor would.
        if (!m_restored) {
            try {
                restore();
            } catch (...) {
            }
        }
    }
    CurrentOrderScope(const CurrentOrderScope&) = delete;
    CurrentOrderScope& operator=(const CurrentOrderScope&) = delete;

private:
    QVariant m_fisno;
    bool m_restored = false;
};

QString savedMessage(const QString& name)
{
    return QStringLiteral("Raporunuz ") + name + QStringLiteral(" yoluna kaydetti.");
}

} // namespace

QString moneyPattern(const QLocale& locale)
{
    // The locale's currency form of 0 with two decimals, its number part turned into a display pattern.
    QString form = locale.toCurrencyString(0.0, QString(), 2);
    const QString zero = QStringLiteral("0") + locale.decimalPoint() + QStringLiteral("00");
    const qsizetype at = form.indexOf(zero);
    if (at < 0)
        return QStringLiteral("#,##0.00");
    // The symbol and its spacing are copied by the pattern as they stand.
    const QString prefix = form.left(at);
    const QString suffix = form.mid(at + zero.size());
    return prefix + QStringLiteral("#,##0.00") + suffix;
}

void build(Report& r, ReportSource* master, ReportSource* detail)
{
    r.pageSize = QPageSize::A4;
    r.orientation = QPageLayout::Portrait;
    r.margins = QMarginsF(10, 10, 10, 10);
    r.locale = reportLocale();
    r.title = QStringLiteral("Sipariş Raporu");
    r.master = master;
    r.detail = detail;
    const QString money = moneyPattern(r.locale);

    Band& title = r.addBand(BandType::ReportTitle, 7);
    title.add(ReportObject::text(QStringLiteral("Title"), {0, 0, Width, 7},
                                 Expr::text(QStringLiteral("Sipariş Raporu")), arial(16, true),
                                 Qt::AlignHCenter | Qt::AlignVCenter));

    Band& header = r.addBand(BandType::PageHeader, 6);
    header.add(ReportObject::hline(0, 6, Width, 2));
    double x = 0;
    for (const Column& c : OrderColumns) {
        header.add(
            ReportObject::text({}, {x, 0, c.width, 6}, Expr::text(QString::fromUtf16(c.caption)), arial(13, true)));
        x += c.width;
    }

    Band& order = r.addBand(BandType::MasterData, 5);
    order.add(ReportObject::box(QStringLiteral("OrderBox"), {0, 0, Width, 5}, ScrollBarColour));
    x = 0;
    for (const Column& c : OrderColumns) {
        const QString field = QString::fromUtf16(c.field);
        ReportObject& o = order.add(ReportObject::text(field, {x, 0, c.width, 5}, Expr::field(field), arial(13, true)));
        o.shrinkToFit = true;
        if (c.money)
            o.numberFormat = money;
        else if (field == u"FISTAR")
            o.dateFormat = QStringLiteral("dd.MM.yyyy");
        x += c.width;
    }

    Band& lineHeader = r.addBand(BandType::DetailHeader, 6);
    for (const LineColumn& c : LineColumns)
        lineHeader.add(
            ReportObject::text({}, {c.x, 0, c.width, 6}, Expr::text(QString::fromUtf16(c.caption)), arial(13, true)));

    Band& line = r.addBand(BandType::DetailData, 6);
    line.add(ReportObject::box(QStringLiteral("LineBox"), {0, 0, Width, 6}, InactiveCaptionGradient));
    for (const LineColumn& c : LineColumns) {
        const QString field = QString::fromUtf16(c.field);
        ReportObject& o =
            line.add(ReportObject::text(field, {c.x, 0, c.width, 6}, Expr::field(field), arial(11, true)));
        if (field != u"STOKADI") {
            o.numberFormat = money; // the quantity too, as the ERP's own order report prints it
            o.shrinkToFit = true;
        }
    }

    Band& footer = r.addBand(BandType::PageFooter, 7);
    footer.add(ReportObject::hline(0, 0, Width, 2));
    footer.add(ReportObject::text(QStringLiteral("Printed"), {0, 1, 90, 6}, Expr::text(QStringLiteral("[Date] [Time]")),
                                  arial(13, false)));
    footer.add(ReportObject::text(QStringLiteral("PageNo"), {100, 1, 90, 6}, Expr::text(QStringLiteral("Page [Page#]")),
                                  arial(13, false), Qt::AlignRight | Qt::AlignVCenter));
}

void withCurrentOrder(const std::function<void(Report&)>& action)
{
    CurrentOrderScope scope;
    {
        DataSetSource orders(DM->GetSiparis);
        DataSetSource lines(DM->GetSiparisDt);
        Report r;
        build(r, &orders, &lines);
        action(r);
    }
    scope.restore();
}

void preview(QWidget* parent)
{
    withCurrentOrder([parent](Report& r) {
        ReportPreview window(r, parent);
        window.exec();
    });
}

void print(QWidget* parent)
{
    withCurrentOrder([parent](Report& r) { ReportPrinter::print(r, parent); });
}

void exportPdf()
{
    withCurrentOrder([](Report& r) {
        const QString name =
            Dialogs::saveFilePath(QStringLiteral("PDF Aktar"), QStringLiteral("Acrobat Dosyası|*.pdf"));
        if (name.isEmpty())
            return;
        if (report::exportPdf(r, name) == ExportResult::Written)
            Dialogs::message(savedMessage(name));
    });
}

void exportExcel()
{
    withCurrentOrder([](Report& r) {
        const QString name =
            Dialogs::saveFilePath(QStringLiteral("Excel Aktar"), QStringLiteral("Excel Dosyaları|*.xlsx"));
        if (name.isEmpty())
            return;
        if (exportXlsx(r, name) == ExportResult::Written)
            Dialogs::message(savedMessage(name));
    });
}

} // namespace OrderReport
