#pragma once

#include <QString>

class OverdueBuckets;
class ReportSource;
class Statement;

namespace report {
class Report;
}

// The two statement reports, A4 landscape: the summary ("Detaysız Ekstre"), one line per statement row with
// the totals at the end, and the detailed one ("Detaylı Ekstre"), which prints the product lines of each
// invoice under its row. Exported to PDF or to an Excel workbook from the statement window's drop-downs.
namespace StatementReport {

enum class Kind { Summary, Detailed };
enum class Output { Pdf, Excel };

// The layout over the statement rows and, for the detailed report, the invoice lines of the current row. With
// `overdue`, the summary ends with the open invoice amounts by days overdue.
void build(report::Report& report, ReportSource* rows, ReportSource* lines, Kind kind,
           const OverdueBuckets* overdue = nullptr);

// Asks for the file, writes the report of the rows the statement holds and says where it went. Refused
// before the first query; a cancelled dialog writes nothing and says nothing.
void exportStatement(Statement& statement, Kind kind, Output output);

} // namespace StatementReport
