/*
 * Implements the number display, rounding and reading rules. formatFloat splits a pattern at
 * unquoted semicolons, picks the positive, negative or zero section, parses it into a Section
 * (literal prefix and suffix, digit counts, grouping) and formats the value through roundedDigits,
 * which rounds on the decimal digits of a 15-significant-digit printout instead of in binary
 * arithmetic. roundHalfAwayFromZero reuses those digits to build a double. parseDecimal and
 * readNumber are separate readers: the first accepts one strict form, the second normalises the
 * separators a person types and checks thousands groups with groupedInThrees.
 */
#include "toolkit/NumberFormat.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace NumberFormat {
namespace {

// Decimal digits of |value| rounded to `decimals` places: integer digits (no leading zeros, may be
// empty for 0) and exactly `decimals` fraction digits. Works on 15 significant digits, the precision a
// double reliably carries, so 1.005 rounds up as it reads.
void roundedDigits(double value, int decimals, QString* intDigits, QString* fracDigits)
{
    intDigits->clear();
    fracDigits->clear();
    // The sign is dropped here; callers put it back.
    value = std::fabs(value);
    if (!std::isfinite(value)) {
        *intDigits = QStringLiteral("0");
        *fracDigits = QString(decimals, u'0');
        return;
    }
    char buf[64];
    // %.14e prints one digit before the point and fourteen after, e.g. 1.005 as
    // "1.00500000000000e+00".
    std::snprintf(buf, sizeof buf, "%.14e", value);
    // d.dddddddddddddde[+-]XX
    QString mantissa;
    const char* p = buf;
    // Collects the mantissa's digits, skipping its point, up to the 'e'.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa += QChar::fromLatin1(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    if (value == 0.0)
        mantissa = QStringLiteral("0");

    // Digits as an integer string scaled so that the last `decimals` digits are the fraction.
    // value = 0.mantissa * 10^(exponent + 1)
    const int pointPos = exponent + 1;    // digits before the decimal point in mantissa
    // E.g. 1.005 with 2 decimals: exponent 0, pointPos 1, keep 3, mantissa "100500000000000";
    // digits "100", and the next digit '5' makes it "101".
    const int keep = pointPos + decimals; // mantissa digits kept
    QString digits;
    if (keep <= 0) {
        // Everything is below the last kept decimal; only a first digit >= 5 exactly at the boundary rounds up.
        const bool up = keep == 0 && mantissa[0] >= u'5' && value != 0.0;
        digits = up ? QStringLiteral("1") : QStringLiteral("0");
    } else if (keep >= mantissa.size()) {
        // More digits are needed than the printout has: e.g. 1e20 with no decimals keeps 21
        // digits, so six zeros are appended.
        digits = mantissa + QString(keep - mantissa.size(), u'0');
    } else {
        digits = mantissa.left(keep);
        // Rounding works on the magnitude, so halves go away from zero; a carry runs left through
        // trailing 9s.
        if (mantissa[keep] >= u'5') {
            int i = digits.size() - 1;
            while (i >= 0) {
                if (digits[i] == u'9') {
                    digits[i] = u'0';
                    --i;
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // Every kept digit was 9: "999" became "000" and now reads "1000".
            if (i < 0)
                digits.prepend(u'1');
        }
    }
    // Pads to at least one integer position, e.g. "5" with 2 decimals becomes "005": integer "0",
    // fraction "05".
    if (digits.size() < decimals + 1)
        digits = QString(decimals + 1 - digits.size(), u'0') + digits;
    QString ip = digits.left(digits.size() - decimals);
    *fracDigits = digits.right(decimals);
    // Leading zeros are stripped, so values below 1 give empty integer digits.
    int nz = 0;
    while (nz < ip.size() && ip[nz] == u'0')
        ++nz;
    *intDigits = ip.mid(nz);
}

QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : pattern) {
        // Inside quotes every character, ';' included, is kept; the quotes stay in the section so
        // parseSection sees them too.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is always added, so "0;" yields two sections, the second empty.
    sections << current;
    return sections;
}

struct Section {
    QString prefix, suffix;
    int intZeros = 0; // integer digits always shown
    int fracMin = 0, fracMax = 0;
    bool grouping = false;
    bool hasDigits = false;
};

Section parseSection(const QString& s)
{
    Section sec;
    bool seenPlaceholder = false, afterPoint = false;
    int firstZeroDistance = -1; // placeholders from the first integer '0' to the point
    int intPlaceholders = 0;
    // Literal text goes to the prefix until the first placeholder, then to the suffix.
    QString* literal = &sec.prefix;
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                *literal += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#') {
            seenPlaceholder = true;
            literal = &sec.suffix;
            if (afterPoint) {
                ++sec.fracMax;
                // fracMin ends at the last '0' after the point: ".0#" gives fracMin 1, fracMax 2.
                if (c == u'0')
                    sec.fracMin = sec.fracMax;
            } else {
                ++intPlaceholders;
                if (c == u'0' && firstZeroDistance < 0)
                    firstZeroDistance = intPlaceholders;
            }
            continue;
        }
        // A point with no placeholder before it and none anywhere after it stays literal text.
        if (c == u'.' && !afterPoint && (seenPlaceholder || i + 1 < s.size())) {
            // A point after the prefix opens the fraction even without integer placeholders ("#.00", ".00").
            bool followedByDigit = false;
            for (int j = i + 1; j < s.size() && !followedByDigit; ++j)
                followedByDigit = s[j] == u'0' || s[j] == u'#';
            if (seenPlaceholder || followedByDigit) {
                afterPoint = true;
                seenPlaceholder = true;
                literal = &sec.suffix;
                continue;
            }
        }
        // A comma anywhere in the integer part turns grouping on; its position is not used, and it
        // is not counted as a placeholder.
        if (c == u',' && seenPlaceholder && !afterPoint) {
            sec.grouping = true;
            continue;
        }
        // Literal text after the number's first placeholder goes behind it.
        *literal += c;
    }
    sec.hasDigits = seenPlaceholder;
    if (firstZeroDistance > 0)
        sec.intZeros = intPlaceholders - firstZeroDistance + 1;
    return sec;
}

QString group(const QString& digits, QChar separator)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A separator goes before each position whose remaining digit count is a multiple of 3:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString formatSection(const Section& sec, double value, bool withSign, const QLocale& locale)
{
    // Without placeholders the section is pure text and the value is not shown.
    if (!sec.hasDigits)
        return sec.prefix + sec.suffix;
    QString ip, fp;
    roundedDigits(value, sec.fracMax, &ip, &fp);
    // Zeros beyond fracMin are trimmed: "0.0#" shows 1.50 as "1.5" and 1.25 as "1.25".
    while (fp.size() > sec.fracMin && fp.endsWith(u'0'))
        fp.chop(1);
    // Tests the rounded digits, so −0.001 with "0.00" prints "0.00", not "-0.00".
    const bool zero =
        ip.isEmpty() && std::none_of(fp.cbegin(), fp.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (ip.size() < sec.intZeros)
        ip = QString(sec.intZeros - ip.size(), u'0') + ip;
    if (sec.grouping)
        ip = group(ip, locale.groupSeparator().at(0));
    QString number = ip;
    if (!fp.isEmpty())
        number += locale.decimalPoint() + fp;
    // The negative and zero sections pass false: their own text supplies any sign and only the
    // magnitude is printed.
    if (withSign && value < 0 && !zero)
        number.prepend(u'-');
    return sec.prefix + number + sec.suffix;
}

} // namespace

QString formatFloat(const QString& pattern, double value, const QLocale& locale)
{
    const QStringList sections = splitSections(pattern);
    // E.g. "0;(0)" formats −5 as "(5)"; an empty negative section falls back to the first with a
    // minus.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return formatSection(parseSection(sections[1]), value, false, locale);
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return formatSection(parseSection(sections[2]), value, false, locale);
    return formatSection(parseSection(sections[0]), value, true, locale);
}

double round2(double p)
{
    return std::nearbyint(p / 0.01) * 0.01;
}

double roundHalfAwayFromZero(double value, int decimals)
{
    QString ip, fp;
    roundedDigits(value, decimals, &ip, &fp);
    // Rebuilt as a plain decimal and read back, e.g. 2.675 with 2 decimals gives digits "268",
    // text "2.68"; the sign is then reapplied.
    QString text = (ip.isEmpty() ? QStringLiteral("0") : ip);
    if (decimals > 0)
        text += u'.' + fp;
    const double magnitude = text.toDouble();
    return value < 0 ? -magnitude : magnitude;
}

QString shortest(double value, const QLocale& locale)
{
    // Fewest digits that read back as the same double, in fixed notation; negative zero is shown
    // as "0".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text == u"-0")
        text = QStringLiteral("0");
    text.replace(u'.', locale.decimalPoint());
    return text;
}

bool parseDecimal(const QString& text, double* value)
{
    // One optional sign, digits with at most one separator and optional fraction, or a separator
    // then digits; "2." and ",5" pass, "1.234,5" fails; surrounding blanks allowed.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    if (!re.match(text).hasMatch())
        return false;
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // value may be null to only test the text.
    if (ok && value)
        *value = v;
    return ok;
}

namespace {

// "1", "12", "123", "1.234", "12.345.678" with `separator` as the grouping character.
bool groupedInThrees(QStringView digits, QChar separator)
{
    qsizetype group = 0;
    bool first = true;
    for (const QChar c : digits) {
        if (c == separator) {
            // The first group has one to three digits and each later group exactly three, so
            // "1234.567" fails.
            if ((first && (group < 1 || group > 3)) || (!first && group != 3))
                return false;
            first = false;
            group = 0;
        } else {
            ++group;
        }
    }
    // With no separator any non-empty run passes; otherwise the last group must have three digits,
    // so "12." fails.
    return first ? group >= 1 : group == 3;
}

} // namespace

bool readNumber(const QString& text, double* value)
{
    QString t;
    t.reserve(text.size());
    // QChar::isSpace also covers the no-break space.
    for (const QChar c : text)
        if (!c.isSpace())
            t += c;
    bool negative = false;
    // Only one leading sign is removed; "--1" then fails the character check.
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u','))
            return false;

    const qsizetype comma = t.lastIndexOf(u',');
    const qsizetype point = t.lastIndexOf(u'.');
    QString whole = t;
    QString fraction;
    if (comma >= 0 && point >= 0) {
        // E.g. "1.234,56": the comma comes later, so it is decimal and points group; whole
        // "1.234", fraction "56".
        const qsizetype decimal = qMax(comma, point);
        const QChar group = comma > point ? u'.' : u',';
        whole = t.left(decimal);
        fraction = t.mid(decimal + 1);
        // The decimal character must occur once, and the rest must group in threes: "1,234,56.7"
        // fails.
        if (whole.contains(t.at(decimal)) || !groupedInThrees(whole, group))
            return false;
        whole.remove(group);
    } else if (comma >= 0) {
        if (t.count(u',') > 1)
            return false;
        whole = t.left(comma);
        fraction = t.mid(comma + 1);
    } else if (point >= 0) {
        // "12.500.000" groups, so 12500000; "0.125" starts with zero and "1.25" ends in a
        // two-digit group, so both take the decimal branch.
        if (t.front() != u'0' && groupedInThrees(t, u'.')) {
            whole.remove(u'.');
        } else if (t.count(u'.') == 1) {
            whole = t.left(point);
            fraction = t.mid(point + 1);
        } else {
            // Several points that do not group, e.g. "1.2.3".
            return false;
        }
    }
    // A lone "." or ",".
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    QString plain = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty())
        plain += u'.' + fraction;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // Overflowing values are rejected as well as unreadable ones.
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = negative ? -v : v;
    return true;
}

} // namespace NumberFormat
