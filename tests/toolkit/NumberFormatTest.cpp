/*
 * Table-driven checks of the number helpers. formatFloat renders a format pattern with the
 * separators of a given QLocale. round2 and roundHalfAwayFromZero round to fixed digits under
 * different tie rules, and shortest and parseDecimal convert single values. readNumber reads typed
 * text by one rule whatever the process locale is. TurkishText's case mapping is checked for the
 * dotted and the dotless I.
 */
#include "toolkit/NumberFormat.h"
#include "toolkit/TurkishText.h"

#include <gtest/gtest.h>

namespace {

// One pattern and one value, with the text expected under the Turkish locale and under the US
// English locale.
struct FormatCase {
    const char* pattern;
    double value;
    const char* turkish;
    const char* english;
};

// The rows cover grouped and ungrouped patterns, literal prefixes and suffixes, a negative section
// after ';' and a zero section after ';;'. They also cover rounding that carries into a new group,
// as 999.995 becoming 1.000,00.
const FormatCase formatCases[] = {
    {"#,##0.00 TL", 1234567.891, "1.234.567,89 TL", "1,234,567.89 TL"},
    {"#,##0.00 TL", 0, "0,00 TL", "0.00 TL"},
    {"#,##0.00 TL", -1234.5, "-1.234,50 TL", "-1,234.50 TL"},
    {"#,##0.00", 999.995, "1.000,00", "1,000.00"},
    {"#,##0.00", 1.005, "1,01", "1.01"}, // rounds on the decimal digits, as the value reads
    {"0#.00", 5, "05,00", "05.00"},
    {"0#.00", 123.4, "123,40", "123.40"},
    {"##.## Adet", 3, "3 Adet", "3 Adet"},
    {"##.## Adet", 2.5, "2,5 Adet", "2.5 Adet"},
    {"##.## Adet", 0, " Adet", " Adet"},
    {"#.00 TL", 0.5, ",50 TL", ".50 TL"},
    {"#.00 TL", 12.344, "12,34 TL", "12.34 TL"},
    {"Toplam Tutar : #.00 TL", 1500.256, "Toplam Tutar : 1500,26 TL", "Toplam Tutar : 1500.26 TL"},
    {"#,##0.00;(#,##0.00)", -12.5, "(12,50)", "(12.50)"},
    {"#,##0.00;;Sıfır", 0, "Sıfır", "Sıfır"},
    {"0.00", -0.001, "0,00", "0.00"},
};

TEST(NumberFormat, PatternsUnderTurkishAndEnglishSeparators)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const FormatCase& c : formatCases) {
        // Both the patterns and the expected texts hold non-ASCII letters, so they are read as
        // UTF-8.
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(NumberFormat::formatFloat(pattern, c.value, turkish), QString::fromUtf8(c.turkish))
            << c.pattern << " " << c.value;
        EXPECT_EQ(NumberFormat::formatFloat(pattern, c.value, english), QString::fromUtf8(c.english))
            << c.pattern << " " << c.value;
    }
}

TEST(NumberFormat, Round2TiesGoToEvenOnTheScaledValue)
{
    EXPECT_DOUBLE_EQ(NumberFormat::round2(10.126), 10.13);
    EXPECT_DOUBLE_EQ(NumberFormat::round2(0.125), 0.12); // 12.5 -> 12
    EXPECT_DOUBLE_EQ(NumberFormat::round2(0.375), 0.38); // 37.5 -> 38
    // -2.5 is already exact at two digits, so round2 returns it unchanged.
    EXPECT_DOUBLE_EQ(NumberFormat::round2(-2.5), -2.5);
}

TEST(NumberFormat, HalvesAwayFromZeroAndShortestForm)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Unlike round2, a tie moves away from zero for either sign: 0.125 gives 0.13 here, where
    // round2 gives 0.12.
    EXPECT_DOUBLE_EQ(NumberFormat::roundHalfAwayFromZero(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(NumberFormat::roundHalfAwayFromZero(-2.675, 2), -2.68);
    EXPECT_DOUBLE_EQ(NumberFormat::roundHalfAwayFromZero(0.125, 2), 0.13);
    // shortest writes only the digits needed, using the locale's decimal mark, and writes whole
    // numbers with no decimal part.
    EXPECT_EQ(NumberFormat::shortest(2.74, turkish), QStringLiteral("2,74"));
    EXPECT_EQ(NumberFormat::shortest(-50, turkish), QStringLiteral("-50"));
    EXPECT_EQ(NumberFormat::shortest(1234.5, QLocale::c()), QStringLiteral("1234.5"));
}

TEST(NumberFormat, DecimalsWithPointOrComma)
{
    double v = 0;
    // parseDecimal accepts either '.' or ',' as the decimal mark, but only one of them in a text,
    // and it fails on empty text.
    EXPECT_TRUE(NumberFormat::parseDecimal(QStringLiteral("2.741"), &v));
    EXPECT_DOUBLE_EQ(v, 2.741);
    EXPECT_TRUE(NumberFormat::parseDecimal(QStringLiteral("2,80"), &v));
    EXPECT_DOUBLE_EQ(v, 2.8);
    EXPECT_FALSE(NumberFormat::parseDecimal(QStringLiteral("2.7.4"), &v));
    EXPECT_FALSE(NumberFormat::parseDecimal(QStringLiteral("abc"), &v));
    EXPECT_FALSE(NumberFormat::parseDecimal(QString(), &v));
}

// What a dealer types or pastes, read the same under every regional setting (the suite runs under C.UTF-8 and
// tr_TR.UTF-8).
TEST(NumberFormat, TypedNumbersByOneRule)
{
    // Expected outcome for one text; value is checked only when ok is true.
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // "1.000" reads as 1000 while "1,000" reads as 1, and "0.125" and "10.00" keep '.' as the
    // decimal mark. When both separators appear, the last one is the decimal mark, as in
    // "1.234,56" → 1234.56. A group of other than three digits fails, as in "1.2345,6". Spaces and
    // no-break spaces group digits. Exponents and trailing words fail.
    const Case cases[] = {
        {"3", true, 3},
        {"2,5", true, 2.5},
        {"2.5", true, 2.5},
        {"1.000", true, 1000},
        {"1,000", true, 1},
        {"12.500.000", true, 12500000},
        {"1.234,56", true, 1234.56},
        {"1,234.56", true, 1234.56},
        {"0.125", true, 0.125},
        {"1.25", true, 1.25},
        {"10.00", true, 10},
        {"1 250", true, 1250},
        {"1\u00a0250,5", true, 1250.5},
        {" 7 ", true, 7},
        {",5", true, 0.5},
        {"-2,5", true, -2.5},
        {"1.2.3", false, 0},
        {"1,2,3", false, 0},
        {"1.23,4.5", false, 0},
        {"12,34.5", false, 0},
        {"1.2345,6", false, 0},
        {"5 adet", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {",", false, 0},
        {"1e3", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, so a read that reports success but leaves v unset shows up as a mismatch.
        double v = -1;
        EXPECT_EQ(NumberFormat::readNumber(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(TurkishText, UpperAndLowerCaseOfTheDottedAndDotlessI)
{
    EXPECT_EQ(TurkishText::toUpper(QStringLiteral("filtre ışık çağ")), QStringLiteral("FİLTRE IŞIK ÇAĞ"));
    EXPECT_EQ(TurkishText::toLower(QStringLiteral("İZMİR ISPARTA")), QStringLiteral("izmir ısparta"));
}

} // namespace
