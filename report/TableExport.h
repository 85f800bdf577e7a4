#pragma once

#include "report/PdfExport.h"

#include <QString>

class TableSource;

namespace report {

// Writes a table as one worksheet of an .xlsx workbook named after the table's title, as the window shows it:
// the table's heading lines, a bold caption row (kept on screen while scrolling), the rows with numbers and dates as
// real numbers and dates in the columns' display formats, detail rows one outline level down under their master row,
// and the footer's sums as formulas (values where detail rows share the columns) and counts as values. Streamed row by
// row in constant memory; progress with cancel after the first few thousand rows; the file appears only when complete.
// Throws ReportError naming the path.
ExportResult exportTable(const TableSource& table, const QString& path);

// "Excel'e Aktar": asks where through the save dialog (caption, suggested name: the table's title when none
// is given), writes the workbook and tells the dealer where it went. Cancelling the dialog or the progress writes
// nothing and says nothing.
void saveTable(const TableSource& table, const QString& caption = QStringLiteral("Excel'e Aktar"),
               const QString& suggestedName = QString());

// A table's title as a sheet's name (at most 31 characters, none a sheet's name refuses) and as a file name
// with the workbook's extension ("" for an empty title).
QString sheetName(const QString& title);
QString suggestedFileName(const QString& title);

// The spreadsheet form of a Qt date format: "dd.MM.yyyy HH:mm" -> "dd.mm.yyyy hh:mm".
QString excelDateFormat(const QString& format);

} // namespace report
