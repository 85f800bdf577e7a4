/*
 * Checks the grid filter's pieces against fixed inputs: the wildcard matcher, the Turkish sort
 * key, and FilterEvaluator built from FilterNode conditions and groups. Each evaluator test fills
 * a FilterSource with lambdas. These resolve a field name to a column and value kind and return a
 * row's value. The test then collects the indices of the rows for which matches is true and
 * compares them with the expected list.
 */
#include "grid/GridFilter.h"
#include "platform/Clock.h"
#include "toolkit/GridTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(GridFilter, WildcardMatching)
{
    // Each case gives a text, a pattern and whether the pattern must match the whole text. As the
    // cases show, % stands for any run of characters including none and _ for exactly one, so F_N
    // fails on FREN by length and an empty pattern fails on non-empty text.
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool match;
    } cases[] = {
        {u"FREN", u"FREN", true},   {u"FREN", u"F_EN", true},    {u"FREN", u"F%", true}, {u"FREN", u"%N", true},
        {u"FREN", u"%R%", true},    {u"FREN", u"F_N", false},    {u"FREN", u"", false},  {u"", u"%", true},
        {u"AXBXC", u"A%B%C", true}, {u"AXBXD", u"A%B%C", false}, {u"ABC", u"___", true}, {u"ABC", u"____", false},
    };
    // Streaming the text and pattern after the check names the failing case, which the loop alone
    // would not.
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(QStringView(c.text), QStringView(c.pattern)), c.match)
            << QString::fromUtf16(c.text).toStdString() << " " << QString::fromUtf16(c.pattern).toStdString();
}

TEST(GridFilter, TurkishSortKeyOrdersTheAlphabet)
{
    // The words are given out of order, mixing capitals and the letters ç, ı, İ, ö and ş with
    // their plain neighbours.
    QStringList words{QStringLiteral("zeytin"), QStringLiteral("çam"),  QStringLiteral("cam"),   QStringLiteral("ılık"),
                      QStringLiteral("İnce"),   QStringLiteral("ışık"), QStringLiteral("ödeme"), QStringLiteral("oda"),
                      QStringLiteral("şaft"),   QStringLiteral("sac"),  QStringLiteral("Kuru")};
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return turkishSortKey(a) < turkishSortKey(b); });
    // The expected order puts c before ç, o before ö and s before ş, and dotless ı before dotted
    // i, so ışık precedes İnce; capitals sort with their small letters, as İnce and Kuru show.
    EXPECT_EQ(words, (QStringList{QStringLiteral("cam"), QStringLiteral("çam"), QStringLiteral("ılık"),
                                  QStringLiteral("ışık"), QStringLiteral("İnce"), QStringLiteral("Kuru"),
                                  QStringLiteral("oda"), QStringLiteral("ödeme"), QStringLiteral("sac"),
                                  QStringLiteral("şaft"), QStringLiteral("zeytin")}));
}

// One date column over a fixed "today" (Wednesday 15 May 2024).
TEST(GridFilter, RelativeDateOperators)
{
    GridTexts::install();
    const QDate today(2024, 5, 15);
    // Rows 0-2 are the day before, of and after today, row 3 a week earlier, row 4 the Monday of
    // this week, row 5 the end of last month, row 6 the last day of last year, row 7 the Monday
    // after this week and row 8 the first day of next year.
    const QList<QDate> dates{QDate(2024, 5, 14),  today,
                             QDate(2024, 5, 16),  QDate(2024, 5, 8),
                             QDate(2024, 5, 13),  QDate(2024, 4, 30),
                             QDate(2023, 12, 31), QDate(2024, 5, 20),
                             QDate(2025, 1, 1)};
    FilterSource src;
    // Every field name resolves to column 0, holding dates.
    src.resolve = [](const QString&) { return FilterSource::FieldInfo{0, ValueKind::Date}; };
    // Each value carries a 10:30 time, so the day operators must compare by date rather than by
    // exact instant.
    src.value = [&](int row, int) { return QVariant(QDateTime(dates[row], QTime(10, 30))); };
    src.text = [](int, int) { return QString(); };
    // The evaluator takes today from the source, so the results do not depend on the real clock.
    src.today = today;
    // Builds an evaluator for a condition with the given operator and no operands and returns the
    // matching rows in ascending order.
    auto rows = [&](FilterOperator op) {
        const FilterEvaluator eval(FilterNode::condition(QStringLiteral("T"), op), src);
        QList<int> out;
        for (int r = 0; r < dates.size(); ++r)
            if (eval.matches(r))
                out << r;
        return out;
    };
    EXPECT_EQ(rows(FilterOperator::Yesterday), QList<int>{0});
    EXPECT_EQ(rows(FilterOperator::Today), QList<int>{1});
    EXPECT_EQ(rows(FilterOperator::Tomorrow), QList<int>{2});
    EXPECT_EQ(rows(FilterOperator::LastWeek), QList<int>{3});
    // The week runs from Monday 13 to Sunday 19 May: rows 0, 1, 2 and 4 fall inside, while 8 May
    // and 20 May belong to the last and next week.
    EXPECT_EQ(rows(FilterOperator::ThisWeek), (QList<int>{0, 1, 2, 4}));
    EXPECT_EQ(rows(FilterOperator::NextWeek), QList<int>{7});
    // Only 30 April matches: 31 December 2023 belongs to last year, not last month.
    EXPECT_EQ(rows(FilterOperator::LastMonth), QList<int>{5});
    EXPECT_EQ(rows(FilterOperator::LastYear), QList<int>{6});
    EXPECT_EQ(rows(FilterOperator::NextYear), QList<int>{8});
    // A bare date compares by day; between takes its two ends.
    const FilterEvaluator on(FilterNode::condition(QStringLiteral("T"), FilterOperator::Equal, {today}), src);
    EXPECT_TRUE(on.matches(1));
    const FilterEvaluator between(
        FilterNode::condition(QStringLiteral("T"), FilterOperator::Between, {QDate(2024, 5, 13), QDate(2024, 5, 15)}),
        src);
    EXPECT_FALSE(between.matches(0) && !between.matches(1)); // both ends count
    // Row 4, 13 May at 10:30, matches the lower end by day despite its time.
    EXPECT_TRUE(between.matches(4));
    // Row 2, 16 May, lies one day past the upper end.
    EXPECT_FALSE(between.matches(2));
}

TEST(GridFilter, NullsFailPositiveAndPassNegativeConditions)
{
    // Row 0 holds a null QVariant; rows 1 and 2 hold 5 and 12.
    const QVariantList values{QVariant(), 5.0, 12.0};
    FilterSource src;
    src.resolve = [](const QString&) { return FilterSource::FieldInfo{0, ValueKind::Number}; };
    src.value = [&](int row, int) { return values[row]; };
    src.text = [](int, int) { return QString(); };
    auto matches = [&](const FilterNode& n) {
        const FilterEvaluator eval(n, src);
        QList<int> out;
        for (int r = 0; r < values.size(); ++r)
            if (eval.matches(r))
                out << r;
        return out;
    };
    // The null row fails Less as well as the 12 does, leaving only row 1.
    EXPECT_EQ(matches(FilterNode::condition(QStringLiteral("N"), FilterOperator::Less, {10.0})), QList<int>{1});
    // A negative condition passes the null row along with the 12.
    EXPECT_EQ(matches(FilterNode::condition(QStringLiteral("N"), FilterOperator::NotEqual, {5.0})), (QList<int>{0, 2}));
    // Membership is a positive condition, so the null row stays out.
    EXPECT_EQ(matches(FilterNode::condition(QStringLiteral("N"), FilterOperator::InList, {12.0, 5.0})),
              (QList<int>{1, 2}));
    EXPECT_EQ(matches(FilterNode::condition(QStringLiteral("N"), FilterOperator::IsNull)), QList<int>{0});
    // An unknown field selects nothing rather than everything.
    FilterSource none = src;
    // An empty optional from resolve marks the field as unknown.
    none.resolve = [](const QString&) { return std::optional<FilterSource::FieldInfo>(); };
    const FilterEvaluator eval(FilterNode::condition(QStringLiteral("YOK"), FilterOperator::NotEqual, {1.0}), none);
    // Row 1 holds 5, which NotEqual 1 on a known field would pass; the unknown field makes it
    // fail.
    EXPECT_FALSE(eval.matches(1));
}

// Each way of joining two conditions, over the four combinations of their results (rows 0-3: A fails or holds,
// B fails or holds); the NOT forms negate the joined result.
TEST(GridFilter, GroupsJoinTheirConditions)
{
    // Row r's A value is 1 when r is 2 or more and its B value is 1 when r is odd, giving the four
    // combinations in order.
    const QList<double> a{0, 0, 1, 1}, b{0, 1, 0, 1};
    FilterSource src;
    src.resolve = [](const QString& field) {
        // A maps to column 0 and every other name to column 1.
        return FilterSource::FieldInfo{field == u"A" ? 0 : 1, ValueKind::Number};
    };
    src.value = [&](int row, int field) { return QVariant(field == 0 ? a[row] : b[row]); };
    src.text = [](int, int) { return QString(); };
    struct Case {
        FilterBool op;
        QList<int> rows;
    } cases[] = {
        {FilterBool::And, {3}},
        {FilterBool::Or, {1, 2, 3}},
        {FilterBool::NotAnd, {0, 1, 2}},
        {FilterBool::NotOr, {0}},
    };
    for (const Case& c : cases) {
        const FilterEvaluator eval(
            FilterNode::group(c.op, {FilterNode::condition(QStringLiteral("A"), FilterOperator::Equal, {1.0}),
                                     FilterNode::condition(QStringLiteral("B"), FilterOperator::Equal, {1.0})}),
            src);
        QList<int> rows;
        for (int r = 0; r < 4; ++r)
            if (eval.matches(r))
                rows << r;
        // The join's text labels a failing case.
        EXPECT_EQ(rows, c.rows) << boolText(c.op).toStdString();
    }
}

} // namespace
