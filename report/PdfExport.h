#pragma once

#include <QString>

namespace report {

class Report;

enum class ExportResult { Written, Cancelled };

// Writes the report as a PDF with embedded fonts and extractable text. The file appears only when the
// whole report is written; a cancelled or failed export leaves nothing at the path. Throws ReportError
// (naming the path) when it cannot be written.
ExportResult exportPdf(Report& report, const QString& path);

} // namespace report
