/*
 * Writes a report to a PDF through a QSaveFile, so the target path changes only when the finished
 * file is committed. A Paginator lays out one page at a time into a single reused Page, and each
 * page is painted at 600 dpi with one TextRuns kept for the whole document. After each page the
 * tracker gets the page count and the master rows done. A cancel ends the painter, discards the
 * temporary file and returns Cancelled.
 */
#include "report/PdfExport.h"

#include "platform/FileError.h"
#include "platform/HeapReserve.h"
#include "report/ExportProgress.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"
#include "report/TextRuns.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

ExportResult exportPdf(Report& report, const QString& path)
{
    // QSaveFile writes to a temporary file; until commit() the file at `path` is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(FileError::cannotWrite(file));

    const HeapReserve reserve;
    Paginator paginator(report);
    ExportProgressTracker progress(QStringLiteral("PDF dosyası hazırlanıyor..."), paginator.masterRowCount());
    {
        // The writer and painter live in this block, so both are gone before the file is
        // committed.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Tarvik Oto B2B"));
        writer.setPageLayout(QPageLayout(QPageSize(report.pageSize), report.orientation, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("%1 dosyası yazılamıyor.").arg(QDir::toNativeSeparators(path)));
        // 600 dpi / 25.4 gives about 23.6 device dots per millimetre, the unit paintPage scales
        // page items with.
        const double dotsPerMm = writer.resolution() / 25.4;
        Page page;
        TextRuns runs;
        int pages = 0;
        while (paginator.next(&page)) {
            // The writer already holds an open first page, so a new one is started only between
            // pages.
            if (pages > 0)
                writer.newPage();
            paintPage(painter, page, dotsPerMm, {}, &runs);
            ++pages;
            if (!progress.pageDone(pages, paginator.masterRowsDone())) {
                painter.end();
                file.cancelWriting();
                return ExportResult::Cancelled;
            }
        }
        painter.end();
    }
    if (!file.commit())
        throw ReportError(FileError::cannotWrite(file));
    return ExportResult::Written;
}

} // namespace report
