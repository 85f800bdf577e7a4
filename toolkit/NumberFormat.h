#pragma once

#include <QLocale>
#include <QString>

// Number display and rounding rules shared by every window.
namespace NumberFormat {

// Formats a number with a display pattern: "0" a digit always shown, "#" a digit shown only when
// significant, "," thousands grouping, "." the decimal point, text in quotes and any other character
// copied. Up to three sections separated by ";" give the positive, negative and zero forms.
// The separators written are the locale's. Rounding is half away from zero on the decimal digits.
QString formatFloat(const QString& pattern, double value, const QLocale& locale = QLocale());

// p / 0.01 in floating point, rounded to the nearest integer (exact ties to even), times 0.01.
double round2(double p);

// The value rounded to the given number of decimals on its decimal digits, halves away from zero.
double roundHalfAwayFromZero(double value, int decimals);

// The shortest decimal form of a value with the locale's decimal separator and no grouping: 2.74 -> "2,74".
QString shortest(double value, const QLocale& locale = QLocale());

// Reads a decimal number written with either a point or a comma as separator.
// Returns false for anything else (grouping included). For texts of machines (a version number); what a
// dealer types or pastes is read with readNumber.
bool parseDecimal(const QString& text, double* value);

// Reads a number as a dealer types or pastes it, by one rule whatever the regional settings:
// - blanks, no-break ones included, are ignored: "1 250" is 1250;
// - with both a point and a comma, the later one is the decimal separator and the other one groups the
//   digits in threes: "1.234,56" and "1,234.56" are 1234.56;
// - a single comma is the decimal comma: "2,5" is 2.5 and "1,000" is 1;
// - points that group the digits in threes, with no leading zero, are thousands points as Turkish writes
//   them: "1.000" is 1000, "12.500.000" is 12500000; any other single point is a decimal point: "2.5",
//   "0.125", "1.25";
// - an optional sign in front. Returns false for anything else.
bool readNumber(const QString& text, double* value);

} // namespace NumberFormat
