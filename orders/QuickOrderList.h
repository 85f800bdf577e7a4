#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One line of a dealer's list of part codes: the text as given, the code and the quantity read from it.
struct QuickOrderLine {
    QString text; // as given (a file's cells joined by tabs)
    QString code;
    QString quantityText; // as given; empty when the line holds a code alone (which means 1)
    double quantity = 0;
    bool quantityValid = false;
};

// Reads the lists dealers bring: lines pasted from a spreadsheet, a text or an e-mail, and CSV or XLSX files.
namespace QuickOrderList {

// Files larger than this are refused: a file chosen by mistake must not fill the memory.
constexpr qint64 MaxFileSize = 20 * 1024 * 1024;

// A row of cells as a file or a pasted line gives it; a number cell of a workbook is a double.
struct Row {
    QString text;
    QVariantList cells;
};

// Pasted text: one line per row, code and quantity separated by a tab, a semicolon, a comma or blanks.
QList<QuickOrderLine> fromText(const QString& text);

// Rows of cells: empty rows skipped, a header row recognised (it also tells which columns hold the code and
// the quantity: first and second otherwise).
QList<QuickOrderLine> fromRows(const QList<Row>& rows);

// A quantity as dealers write it: "3", "1.000" (Turkish thousands), "2,5" (Turkish decimals), "2.5"; a
// number cell as it is. Empty when it is not a number or not above zero.
std::optional<double> quantityOf(const QVariant& cell);

// A file by its extension: .xlsx as a workbook (its first sheet), anything else as CSV text. Throws Failure
// with the dealer's message when the file cannot be read or is not a list.
QList<QuickOrderLine> fromFile(const QString& path);
QList<Row> readCsv(const QString& path);
QList<Row> readXlsx(const QString& path);

} // namespace QuickOrderList
