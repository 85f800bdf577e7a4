#pragma once

#include "report/PdfExport.h"

#include <QString>

namespace report {

class Report;

// Writes the report as one worksheet of an .xlsx workbook: every page's bands as rows (page headers and
// footers included), a page break where each page ends, numbers and dates as such with the report's
// formats, fills kept, no pictures. Columns are the distinct object edges of the report. The workbook is
// streamed row by row (constant memory) into a temporary file that replaces the path only when complete.
// Throws ReportError (naming the path) when it cannot be written.
ExportResult exportXlsx(Report& report, const QString& path);

// The spreadsheet form of a display pattern: "#,##0.00 TL" -> "#,##0.00\" TL\"".
QString excelNumberFormat(const QString& pattern);
// The same for one value: where the value is whole, decimals that are all optional ("##.## Adet") are left
// out, since a spreadsheet writes their point regardless ("3. Adet") where the window writes "3 Adet".
QString excelNumberFormat(const QString& pattern, double value);

} // namespace report
