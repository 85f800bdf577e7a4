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
// Returns false for anything else (grouping included).
bool parseDecimal(const QString& text, double* value);

} // namespace NumberFormat
