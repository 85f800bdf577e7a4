#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The operators a grid filter condition can use; each has its text in the grid texts table.
enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    Between,
    NotBetween,
    InList,
    NotInList,
    Yesterday,
    Today,
    Tomorrow,
    LastWeek,
    LastMonth,
    LastYear,
    ThisWeek,
    ThisMonth,
    ThisYear,
    NextWeek,
    NextMonth,
    NextYear,
    IsNull,
    IsNotNull,
    BeginsWith,
    DoesNotBeginWith,
    EndsWith,
    DoesNotEndWith,
    Contains,
    DoesNotContain,
};

// How a group joins its items; the NOT forms negate the joined result.
enum class FilterBool { And, Or, NotAnd, NotOr };

// How values of a field compare.
enum class ValueKind { Text, Number, Date, Boolean };

QString operatorText(FilterOperator op);
QString boolText(FilterBool op); // "VE", "VEYA", "VE DEĞİL", "VEYA DEĞİL" once the texts are installed
// How many values an operator takes: 0 (blank and relative dates), 2 (between), -1 (a list), else 1.
int operatorArity(FilterOperator op);
// Operators that only make sense for text (the wildcard and part-of-text ones).
bool isTextOperator(FilterOperator op);
bool isDateOperator(FilterOperator op);

// A filter: a tree of groups and conditions. A condition names the field it tests; values are typed by the
// field's kind (QString, double, QDate/QDateTime, bool).
struct FilterNode {
    enum class Type { Condition, Group };
    Type type = Type::Group;

    FilterBool boolOp = FilterBool::And;
    std::vector<FilterNode> children;

    QString field;
    FilterOperator op = FilterOperator::Equal;
    QVariantList values;

    static FilterNode condition(const QString& field, FilterOperator op, const QVariantList& values = {});
    static FilterNode group(FilterBool op, std::vector<FilterNode> children = {});

    bool isGroup() const { return type == Type::Group; }
    bool hasConditions() const;                 // false for a group holding only empty groups
    bool onlyField(const QString& field) const; // every condition tests this field (and there is one)
    bool operator==(const FilterNode& other) const;

    QJsonObject toJson() const;
    static FilterNode fromJson(const QJsonObject& json); // throws std::runtime_error on a malformed tree
};

// How the filter reads a row: where a field is and what kind it has, its raw value and its display text.
struct FilterSource {
    struct FieldInfo {
        int index = -1;
        ValueKind kind = ValueKind::Text;
    };
    std::function<std::optional<FieldInfo>(const QString& field)> resolve;
    std::function<QVariant(int row, int field)> value;
    std::function<QString(int row, int field)> text; // what the grid shows; the part-of-text operators read it
    QDate today;
};

// A filter prepared for one row source: fields resolved, texts folded, date ranges worked out once, so that
// testing a row costs only the comparisons.
class FilterEvaluator
{
public:
    FilterEvaluator(const FilterNode& root, FilterSource source);
    ~FilterEvaluator();
    bool matches(int row) const;

private:
    struct Node;
    std::unique_ptr<Node> m_root;
    FilterSource m_source;
    bool matchNode(const Node& node, int row) const;
    bool matchCondition(const Node& node, int row) const;
};

// "Filter text" of the panel under the grid: the conditions with the captions of their columns.
QString describeFilter(const FilterNode& node, const std::function<QString(const QString& field)>& caption);
QString describeValue(const QVariant& value);

// Comparison key that orders Turkish text alphabetically without a collator (Ç after C, Ğ after G, I before
// İ, Ö after O, Ş after S, Ü after U), case-insensitively.
QString turkishSortKey(const QString& text);
int turkishCompare(QStringView a, QStringView b); // -1, 0, 1 in that order, without building keys

// Matches text against a pattern with "_" for one character and "%" for any run of characters.
bool wildcardMatch(QStringView text, QStringView pattern);

// ".flt" files of the filter builder.
void saveFilterFile(const QString& path, const FilterNode& filter); // throws std::runtime_error
FilterNode loadFilterFile(const QString& path);                     // throws std::runtime_error
