/*
 * Prints a report through a printer dialog, or straight to a printer the caller has set up. print
 * copies the report's page size, orientation and zero margins onto a high-resolution printer. It
 * then lets the dialog hook, or the platform dialog with page-range choice, confirm, and hands the
 * printer to printTo. printTo walks the paginator page by page and paints only the pages inside
 * the chosen range, each onto its own printer page, while the progress tracker may cancel and
 * abort the job. The dialog hook is one file-wide function object shared by every call.
 */
#include "report/ReportPrinter.h"

#include "platform/HeapReserve.h"
#include "report/ExportProgress.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"
#include "report/TextRuns.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

namespace {
ReportPrinter::DialogHook g_hook;
}

void ReportPrinter::setDialogHook(DialogHook hook)
{
    g_hook = std::move(hook);
}

bool ReportPrinter::print(Report& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(
        QPageLayout(QPageSize(report.pageSize), report.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(report.title);
    bool accepted;
    if (g_hook) {
        accepted = g_hook(printer, parent);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // printTo runs only when the dialog was accepted, so a cancelled dialog returns false without
    // any pagination pass.
    return accepted && printTo(report, printer);
}

bool ReportPrinter::printTo(Report& report, QPrinter& printer)
{
    printer.setFullPage(true);
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int from = range ? printer.fromPage() : 1;
    // A toPage of 0 means no upper bound was chosen, so INT_MAX lets the loop run until the
    // paginator runs out; a range of 3 to 0 prints page 3 to the end.
    const int to = range && printer.toPage() > 0 ? printer.toPage() : INT_MAX;

    const HeapReserve reserve;
    Paginator paginator(report);
    ExportProgressTracker progress(QStringLiteral("Yazdırılıyor..."), paginator.masterRowCount());
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Yazıcı kullanılamıyor: %1").arg(printer.printerName()));
    const double dotsPerMm = printer.resolution() / 25.4;
    Page page;
    TextRuns runs;
    bool first = true;
    int pages = 0;
    // The checkpoint holds the number of the page next() would produce, so the loop ends once that
    // number passes the range.
    while (paginator.checkpoint().page <= to) {
        // Pages before the range are only counted through.
        const bool wanted = paginator.checkpoint().page >= from;
        if (!paginator.next(wanted ? &page : nullptr))
            break;
        ++pages;
        if (wanted) {
            // A new sheet is started only between printed pages, so the job does not begin with a
            // blank page.
            if (!first)
                printer.newPage();
            first = false;
            paintPage(painter, page, dotsPerMm, {}, &runs);
        }
        // A cancel in the progress dialog aborts the printer job, and the method reports it as
        // false, like a cancelled dialog.
        if (!progress.pageDone(pages, paginator.masterRowsDone())) {
            printer.abort();
            return false;
        }
    }
    painter.end();
    return true;
}

} // namespace report
