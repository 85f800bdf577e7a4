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
    // Set when only blanks parted the code from a trailing number ("0 986 494 123", "1K0 615 301"): the whole
    // text may be the code as well. The catalogue decides (QuickOrder::resolve).
    QString wholeCode;
};

// Reads the lists dealers bring: lines pasted from a spreadsheet, a text or an e-mail, and CSV, Unicode text or
// XLSX files.
//
// How a line is split, the same for pasted text and a text file:
// - the separator is the tab where a line has one, else the one of ';' and ',' most lines have (so "ABC,2,5"
//   is three cells, pasted or in a file), else the other;
// - a line with none of them is split at blanks only when its last word is a number (or a number and a unit,
//   "5 adet"): "ABC-100 3" is ABC-100 × 3. When the number has no unit and the line looks like a code written
//   in groups (a blank before the number's word as well, or a number of three digits or more), the whole line
//   may be the code ("0 986 494 123", "1K0 615 301"): both readings are kept (wholeCode) and the catalogue
//   decides (see QuickOrder::resolve).
// Columns: a header row among the first rows names them by whole words ("Ürün Kodu", "Parça No", "Miktar",
// "Adet"; not "Sıra No", "Sipariş No", "Not", "Adet Fiyatı"); rows above it are titles and are skipped. Without
// one, the quantity column is the one whose cells are most often quantities (of equal ones, the one with the
// smaller values) and the code column the one of the others whose cells most often look like codes.
namespace QuickOrderList {

// Files larger than this are refused: a file chosen by mistake must not fill the memory.
constexpr qint64 MaxFileSize = 20 * 1024 * 1024;
// A header is looked for in this many non-empty rows from the top.
constexpr int HeaderRows = 5;

// A row of cells as a file or a pasted line gives it; a number cell of a workbook is a double.
struct Row {
    QString text;
    QVariantList cells;
    bool blankSplit = false; // split at blanks: the code, then the quantity, whatever the other rows' columns
};

// A list as read: its lines, the header row they were read by (as given; empty when there was none) and the
// rows of a workbook that were hidden or filtered out and so not read.
struct List {
    QList<QuickOrderLine> lines;
    QString header;
    int hiddenRows = 0;
};

// Pasted text: one line per row.
List readText(const QString& text);
QList<QuickOrderLine> fromText(const QString& text);

// Rows of cells: empty rows skipped, a header row recognised, the columns found (see above).
List readRows(const QList<Row>& rows);
QList<QuickOrderLine> fromRows(const QList<Row>& rows);

// A quantity as dealers write it, read with NumberFormat::readNumber: "3", "1.000" (Turkish thousands), "2,5"
// (Turkish decimals), "2.5", with a unit or not ("5 adet", "5 AD", "2 takım"); a number cell as it is. Empty
// when it is not a number or not above zero.
std::optional<double> quantityOf(const QVariant& cell);

// A file by its extension: .xlsx as a workbook (its active sheet), anything else as text (UTF-8, UTF-16 with a
// byte order mark, or Windows-1254). Throws Failure with the dealer's message when the file cannot be read or
// is not a list.
List readFile(const QString& path);
QList<QuickOrderLine> fromFile(const QString& path);
QList<Row> readCsv(const QString& path);

struct Sheet {
    QList<Row> rows;
    int hiddenRows = 0; // hidden or filtered out, left out of rows
};
// The active sheet's visible rows. A number cell whose format pads with zeros ("00000") is read as the text
// the sheet shows ("00042"), so a code stored as a number keeps its leading zeros.
Sheet readXlsx(const QString& path);

} // namespace QuickOrderList
