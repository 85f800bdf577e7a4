/*
 * Implements the grid's filter: a tree of conditions and and/or/not groups (FilterNode), its JSON
 * form and filter files, a matcher that runs the tree over rows, and the texts that describe it.
 * It also provides Turkish-aware comparison and sort keys. FilterEvaluator compiles a FilterNode
 * once against a FilterSource, resolving each field to a column index and kind, converting the
 * values and fixing relative date ranges. matches(row) then walks only that compiled copy. Reading
 * a bad file or value throws.
 */
#include "grid/GridFilter.h"
#include "platform/Failure.h"
#include "platform/FileError.h"

#include "toolkit/GridTexts.h"
#include "toolkit/TurkishText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>

#include <array>

#include <stdexcept>

namespace {

// One row per operator: its enum value, the id of its display text and the key that names it in
// filter files.
struct OperatorInfo {
    FilterOperator op;
    GridText text;
    const char* key; // name in filter files
};

// info() indexes this array by the operator's enum value, so the rows must stay in the
// enumeration's order; fromJson instead searches it by key.
const OperatorInfo operators[] = {
    {FilterOperator::Equal, GridText::OperatorEqual, "equal"},
    {FilterOperator::NotEqual, GridText::OperatorNotEqual, "notEqual"},
    {FilterOperator::Less, GridText::OperatorLess, "less"},
    {FilterOperator::LessEqual, GridText::OperatorLessEqual, "lessEqual"},
    {FilterOperator::Greater, GridText::OperatorGreater, "greater"},
    {FilterOperator::GreaterEqual, GridText::OperatorGreaterEqual, "greaterEqual"},
    {FilterOperator::Like, GridText::OperatorLike, "like"},
    {FilterOperator::NotLike, GridText::OperatorNotLike, "notLike"},
    {FilterOperator::Between, GridText::OperatorBetween, "between"},
    {FilterOperator::NotBetween, GridText::OperatorNotBetween, "notBetween"},
    {FilterOperator::InList, GridText::OperatorInList, "inList"},
    {FilterOperator::NotInList, GridText::OperatorNotInList, "notInList"},
    {FilterOperator::Yesterday, GridText::OperatorYesterday, "yesterday"},
    {FilterOperator::Today, GridText::OperatorToday, "today"},
    {FilterOperator::Tomorrow, GridText::OperatorTomorrow, "tomorrow"},
    {FilterOperator::LastWeek, GridText::OperatorLastWeek, "lastWeek"},
    {FilterOperator::LastMonth, GridText::OperatorLastMonth, "lastMonth"},
    {FilterOperator::LastYear, GridText::OperatorLastYear, "lastYear"},
    {FilterOperator::ThisWeek, GridText::OperatorThisWeek, "thisWeek"},
    {FilterOperator::ThisMonth, GridText::OperatorThisMonth, "thisMonth"},
    {FilterOperator::ThisYear, GridText::OperatorThisYear, "thisYear"},
    {FilterOperator::NextWeek, GridText::OperatorNextWeek, "nextWeek"},
    {FilterOperator::NextMonth, GridText::OperatorNextMonth, "nextMonth"},
    {FilterOperator::NextYear, GridText::OperatorNextYear, "nextYear"},
    {FilterOperator::IsNull, GridText::OperatorIsNull, "isNull"},
    {FilterOperator::IsNotNull, GridText::OperatorIsNotNull, "isNotNull"},
    {FilterOperator::BeginsWith, GridText::OperatorBeginsWith, "beginsWith"},
    {FilterOperator::DoesNotBeginWith, GridText::OperatorDoesNotBeginWith, "doesNotBeginWith"},
    {FilterOperator::EndsWith, GridText::OperatorEndsWith, "endsWith"},
    {FilterOperator::DoesNotEndWith, GridText::OperatorDoesNotEndWith, "doesNotEndWith"},
    {FilterOperator::Contains, GridText::OperatorContains, "contains"},
    {FilterOperator::DoesNotContain, GridText::OperatorDoesNotContain, "doesNotContain"},
};

// toJson indexes this array by int(boolOp), and fromJson turns a position back into FilterBool, so
// the keys must stay in FilterBool's order.
const char* boolKeys[] = {"and", "or", "notAnd", "notOr"};

const OperatorInfo& info(FilterOperator op)
{
    return operators[int(op)];
}

// These are the negative operators; matchCondition lets a row whose value is null pass exactly
// these.
bool negative(FilterOperator op)
{
    switch (op) {
    case FilterOperator::NotEqual:
    case FilterOperator::NotLike:
    case FilterOperator::NotBetween:
    case FilterOperator::NotInList:
    case FilterOperator::DoesNotBeginWith:
    case FilterOperator::DoesNotEndWith:
    case FilterOperator::DoesNotContain: return true;
    default: return false;
    }
}

// Each value becomes an object holding a type tag t and, unless null, a value v. Every numeric
// type is written as a double, so an int 7 reads back as the double 7. Types not listed are
// written as their text under the tag s.
QJsonValue valueToJson(const QVariant& v)
{
    QJsonObject o;
    switch (v.typeId()) {
    case QMetaType::UnknownType: o[QStringLiteral("t")] = QStringLiteral("null"); break;
    case QMetaType::Bool:
        o[QStringLiteral("t")] = QStringLiteral("b");
        o[QStringLiteral("v")] = v.toBool();
        break;
    case QMetaType::QDate:
        o[QStringLiteral("t")] = QStringLiteral("d");
        o[QStringLiteral("v")] = v.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::QDateTime:
        o[QStringLiteral("t")] = QStringLiteral("dt");
        o[QStringLiteral("v")] = v.toDateTime().toString(Qt::ISODate);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        o[QStringLiteral("t")] = QStringLiteral("n");
        o[QStringLiteral("v")] = v.toDouble();
        break;
    default:
        o[QStringLiteral("t")] = QStringLiteral("s");
        o[QStringLiteral("v")] = v.toString();
        break;
    }
    return o;
}

// Reverses valueToJson. A missing or unknown tag, or a v of the wrong JSON type, throws, and the
// throw carries through fromJson so one bad value fails the whole filter.
QVariant valueFromJson(const QJsonValue& j)
{
    const QJsonObject o = j.toObject();
    const QString t = o.value(QStringLiteral("t")).toString();
    const QJsonValue v = o.value(QStringLiteral("v"));
    if (t == u"null")
        return QVariant();
    if (t == u"b" && v.isBool())
        return v.toBool();
    if (t == u"n" && v.isDouble())
        return v.toDouble();
    if (t == u"s" && v.isString())
        return v.toString();
    if (t == u"d") {
        // A date that does not parse falls through to the throw at the end.
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    if (t == u"dt") {
        const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    throw std::runtime_error("bad value");
}

// Sort weight of every UTF-16 unit: Turkish letters (either case) in alphabet order, spaced so that Q, W and X
// fall where they belong; other characters keep their code order (after case folding) below or above them.
const std::array<char16_t, 65536>& sortWeights()
{
    // The table is built once, on the first call, by a function-local static initialiser; it holds
    // one two-byte weight for each of the 65536 UTF-16 units.
    static const std::array<char16_t, 65536> table = [] {
        std::array<char16_t, 65536> t{};
        const QString alphabet = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ");
        for (int code = 0; code < 65536; ++code) {
            const QChar c(static_cast<char16_t>(code));
            // Surrogate halves are kept as they are. Every other unit is first turned into the
            // upper-case form TurkishText::toUpper gives, so a unit and that form weigh the same.
            const QChar up = c.isSurrogate() ? c : TurkishText::toUpper(c);
            int at = alphabet.indexOf(up);
            char16_t w;
            // Alphabet letters get 0x4000 plus four times their place, which leaves gaps between
            // them: A is 0x4000, Ç (fourth) is 0x400C and D is 0x4010.
            if (at >= 0)
                w = char16_t(0x4000 + at * 4);
            else if (up == u'Q')
                w = char16_t(0x4000 + alphabet.indexOf(u'P') * 4 + 1);
            else if (up == u'W' || up == u'X')
                w = char16_t(0x4000 + alphabet.indexOf(u'V') * 4 + (up == u'W' ? 1 : 2));
            else if (up.unicode() < 0x4000)
                w = up.unicode();
            else
                w = char16_t(0x8000 + (up.unicode() >> 2));
            t[size_t(code)] = w;
        }
        return t;
    }();
    return table;
}

} // namespace

QString operatorText(FilterOperator op)
{
    return gridText(info(op).text);
}

QString boolText(FilterBool op)
{
    switch (op) {
    case FilterBool::And: return gridText(GridText::BoolOperatorAnd);
    case FilterBool::Or: return gridText(GridText::BoolOperatorOr);
    case FilterBool::NotAnd: return gridText(GridText::BoolOperatorNotAnd);
    case FilterBool::NotOr: return gridText(GridText::BoolOperatorNotOr);
    }
    // This return is reached only for a value outside the four enumerators.
    return QString();
}

// Gives the number of values an operator takes: 2 for the between forms, -1 for any number (the
// list forms), 0 for the null tests and relative dates, and 1 otherwise. describeFilter uses it to
// choose how the values are written.
int operatorArity(FilterOperator op)
{
    if (op == FilterOperator::Between || op == FilterOperator::NotBetween)
        return 2;
    if (op == FilterOperator::InList || op == FilterOperator::NotInList)
        return -1;
    if (op == FilterOperator::IsNull || op == FilterOperator::IsNotNull || isDateOperator(op))
        return 0;
    return 1;
}

bool isTextOperator(FilterOperator op)
{
    // Every operator from BeginsWith on counts as a text operator, so those operators must stay at
    // the end of the enumeration.
    return op == FilterOperator::Like || op == FilterOperator::NotLike || op >= FilterOperator::BeginsWith;
}

bool isDateOperator(FilterOperator op)
{
    // This test relies on Yesterday through NextYear being consecutive in the enumeration.
    return op >= FilterOperator::Yesterday && op <= FilterOperator::NextYear;
}

// ---------------------------------------------------------------- FilterNode

FilterNode FilterNode::condition(const QString& field, FilterOperator op, const QVariantList& values)
{
    FilterNode n;
    n.type = Type::Condition;
    n.field = field;
    n.op = op;
    n.values = values;
    return n;
}

FilterNode FilterNode::group(FilterBool op, std::vector<FilterNode> children)
{
    FilterNode n;
    n.type = Type::Group;
    n.boolOp = op;
    n.children = std::move(children);
    return n;
}

// A condition always counts. A group counts only if some descendant is a condition, so a tree made
// only of empty groups has none.
bool FilterNode::hasConditions() const
{
    if (!isGroup())
        return true;
    for (const FilterNode& c : children)
        if (c.hasConditions())
            return true;
    return false;
}

// True when there is at least one condition and every condition in the tree tests the named field,
// compared case-insensitively. Empty groups are skipped, so a tree with no conditions gives false.
bool FilterNode::onlyField(const QString& name) const
{
    if (!isGroup())
        return field.compare(name, Qt::CaseInsensitive) == 0;
    bool any = false;
    for (const FilterNode& c : children) {
        if (!c.hasConditions())
            continue;
        if (!c.onlyField(name))
            return false;
        any = true;
    }
    return any;
}

// Compares deeply: for groups the boolean operator and the children in order, for conditions the
// field, operator and values. Here field names compare case-sensitively, unlike in onlyField.
bool FilterNode::operator==(const FilterNode& o) const
{
    if (type != o.type)
        return false;
    if (isGroup())
        return boolOp == o.boolOp && children == o.children;
    return field == o.field && op == o.op && values == o.values;
}

// A group writes its boolean key and its items; a condition writes its field, its operator key and
// its values. fromJson reads the same shape.
QJsonObject FilterNode::toJson() const
{
    QJsonObject o;
    if (isGroup()) {
        o[QStringLiteral("group")] = QString::fromLatin1(boolKeys[int(boolOp)]);
        QJsonArray items;
        for (const FilterNode& c : children)
            items.append(c.toJson());
        o[QStringLiteral("items")] = items;
    } else {
        o[QStringLiteral("field")] = field;
        o[QStringLiteral("op")] = QString::fromLatin1(info(op).key);
        QJsonArray vals;
        for (const QVariant& v : values)
            vals.append(valueToJson(v));
        o[QStringLiteral("values")] = vals;
    }
    return o;
}

FilterNode FilterNode::fromJson(const QJsonObject& o)
{
    // An object with a group key is read as a group; anything else is read as a condition.
    if (o.contains(QStringLiteral("group"))) {
        const QString key = o.value(QStringLiteral("group")).toString();
        int op = -1;
        // The key is looked up in boolKeys, and position i becomes FilterBool(i).
        for (int i = 0; i < 4; ++i)
            if (key == QLatin1StringView(boolKeys[i]))
                op = i;
        if (op < 0 || !o.value(QStringLiteral("items")).isArray())
            throw std::runtime_error("bad group");
        FilterNode n = group(FilterBool(op));
        for (const QJsonValue& item : o.value(QStringLiteral("items")).toArray())
            n.children.push_back(fromJson(item.toObject()));
        return n;
    }
    const QString field = o.value(QStringLiteral("field")).toString();
    const QString key = o.value(QStringLiteral("op")).toString();
    // A condition needs a field name. Its values may be missing, which gives an empty list.
    if (field.isEmpty())
        throw std::runtime_error("bad condition");
    for (const OperatorInfo& i : operators) {
        if (key == QLatin1StringView(i.key)) {
            QVariantList values;
            for (const QJsonValue& v : o.value(QStringLiteral("values")).toArray())
                values << valueFromJson(v);
            return condition(field, i.op, values);
        }
    }
    throw std::runtime_error("bad operator");
}

// ---------------------------------------------------------------- evaluation

struct FilterEvaluator::Node {
    // Compiled form of a FilterNode, built once by the constructor so that matching a row does no
    // lookups or conversions.
    bool group = true;
    FilterBool boolOp = FilterBool::And;
    std::vector<Node> children;

    int field = -1; // -1: the field is unknown to the source and the condition fails
    ValueKind kind = ValueKind::Text;
    FilterOperator op = FilterOperator::Equal;
    std::vector<QVariant> values; // converted to the kind
    std::vector<QString> folded;  // text values, upper-cased the Turkish way
    QDate from, to;               // relative date range [from, to)
};

namespace {

// Turns a value into the form compare() expects for a kind, and null stays null. A filter value
// that does not parse as a number becomes null, and cmp in matchCondition then gives 2 for it.
QVariant convert(const QVariant& v, ValueKind kind)
{
    if (v.isNull())
        return v;
    switch (kind) {
    case ValueKind::Number: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case ValueKind::Date:
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return v;
        // Anything else, text for example, goes through QVariant's date-time conversion, and a
        // value that will not convert gives an invalid date-time.
        return v.toDateTime();
    case ValueKind::Boolean: return v.toBool();
    case ValueKind::Text: return v.toString();
    }
    return v;
}

void dateRange(FilterOperator op, QDate today, QDate* from, QDate* to)
{
    // This is Monday of the current week: dayOfWeek is 1 for Monday, so on a Wednesday (3) it goes
    // back two days.
    const QDate week = today.addDays(1 - today.dayOfWeek()); // weeks start on Monday
    const QDate month(today.year(), today.month(), 1);
    const QDate year(today.year(), 1, 1);
    // Every range is half-open: on any day of a month, ThisMonth runs from the 1st of that month
    // up to, but not including, the 1st of the next.
    switch (op) {
    case FilterOperator::Yesterday:
        *from = today.addDays(-1);
        *to = today;
        break;
    case FilterOperator::Today:
        *from = today;
        *to = today.addDays(1);
        break;
    case FilterOperator::Tomorrow:
        *from = today.addDays(1);
        *to = today.addDays(2);
        break;
    case FilterOperator::LastWeek:
        *from = week.addDays(-7);
        *to = week;
        break;
    case FilterOperator::ThisWeek:
        *from = week;
        *to = week.addDays(7);
        break;
    case FilterOperator::NextWeek:
        *from = week.addDays(7);
        *to = week.addDays(14);
        break;
    case FilterOperator::LastMonth:
        *from = month.addMonths(-1);
        *to = month;
        break;
    case FilterOperator::ThisMonth:
        *from = month;
        *to = month.addMonths(1);
        break;
    case FilterOperator::NextMonth:
        *from = month.addMonths(1);
        *to = month.addMonths(2);
        break;
    case FilterOperator::LastYear:
        *from = year.addYears(-1);
        *to = year;
        break;
    case FilterOperator::ThisYear:
        *from = year;
        *to = year.addYears(1);
        break;
    case FilterOperator::NextYear:
        *from = year.addYears(1);
        *to = year.addYears(2);
        break;
    // Operators other than the relative dates leave from and to untouched.
    default: break;
    }
}

// -1, 0, 1; values already of the kind. A date compares by day when the filter value is a bare date.
int compare(const QVariant& a, const QVariant& b, ValueKind kind)
{
    switch (kind) {
    case ValueKind::Number: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case ValueKind::Date: {
        // A bare-date filter value compares only the row's day, so 14:30 on a day equals that day.
        // A date-time filter value compares full date-times, and a bare row date then counts as
        // midnight.
        if (b.typeId() == QMetaType::QDate) {
            const QDate x = a.typeId() == QMetaType::QDate ? a.toDate() : a.toDateTime().date();
            const QDate y = b.toDate();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const QDateTime x = a.typeId() == QMetaType::QDate ? QDateTime(a.toDate(), QTime(0, 0)) : a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Gives -1, 0 or 1, with false ordered before true.
    case ValueKind::Boolean: return int(a.toBool()) - int(b.toBool());
    case ValueKind::Text: {
        return turkishCompare(a.toString(), b.toString());
    }
    }
    return 0;
}

// Null, or a string holding only whitespace; IsNull and IsNotNull treat both alike.
bool isBlank(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

} // namespace

FilterEvaluator::FilterEvaluator(const FilterNode& root, FilterSource source)
    : m_source(std::move(source))
{
    // A recursive lambda copies the tree into Nodes. Groups with no conditions are dropped, so
    // they neither pass nor fail their parent.
    std::function<Node(const FilterNode&)> build = [&](const FilterNode& n) {
        Node out;
        out.group = n.isGroup();
        if (out.group) {
            out.boolOp = n.boolOp;
            for (const FilterNode& c : n.children)
                if (c.hasConditions())
                    out.children.push_back(build(c));
            return out;
        }
        out.op = n.op;
        // A field the source cannot resolve keeps index -1 and the Text kind, and the condition
        // then never matches.
        if (const auto f = m_source.resolve(n.field)) {
            out.field = f->index;
            out.kind = f->kind;
        }
        for (const QVariant& v : n.values) {
            out.values.push_back(convert(v, out.kind));
            // A folded text is kept for every value, but the text operators use only the first
            // one.
            out.folded.push_back(TurkishText::toUpper(v.toString()));
        }
        // Relative dates are fixed against the source's today when the evaluator is built, not
        // when each row is matched.
        if (isDateOperator(out.op))
            dateRange(out.op, m_source.today, &out.from, &out.to);
        return out;
    };
    m_root = std::make_unique<Node>(build(root));
}

FilterEvaluator::~FilterEvaluator() = default;

bool FilterEvaluator::matches(int row) const
{
    return matchNode(*m_root, row);
}

bool FilterEvaluator::matchNode(const Node& n, int row) const
{
    if (!n.group)
        return matchCondition(n, row);
    // A group left with no children matches every row, under NotAnd and NotOr as well.
    if (n.children.empty())
        return true;
    bool result;
    // And stops at the first failing child and Or at the first passing one; the Not forms invert
    // the result afterwards.
    if (n.boolOp == FilterBool::And || n.boolOp == FilterBool::NotAnd) {
        result = true;
        for (const Node& c : n.children)
            if (!matchNode(c, row)) {
                result = false;
                break;
            }
    } else {
        result = false;
        for (const Node& c : n.children)
            if (matchNode(c, row)) {
                result = true;
                break;
            }
    }
    return n.boolOp == FilterBool::NotAnd || n.boolOp == FilterBool::NotOr ? !result : result;
}

bool FilterEvaluator::matchCondition(const Node& n, int row) const
{
    // An unknown field fails every operator, negative ones included.
    if (n.field < 0)
        return false;
    const QVariant raw = m_source.value(row, n.field);
    // The null tests run before the null check below, so they also see strings that are only
    // whitespace.
    if (n.op == FilterOperator::IsNull)
        return isBlank(raw);
    if (n.op == FilterOperator::IsNotNull)
        return !isBlank(raw);
    // Any other operator on a null value: only the negative ones pass, so a null quantity matches
    // "not equal to 5".
    if (raw.isNull())
        return negative(n.op);

    if (isTextOperator(n.op)) {
        // Text operators work on the upper-cased value: the raw text for text columns, and for
        // other kinds the text the source gives for the cell.
        const QString text =
            TurkishText::toUpper(n.kind == ValueKind::Text ? raw.toString() : m_source.text(row, n.field));
        const QString pattern = n.folded.empty() ? QString() : n.folded.front();
        switch (n.op) {
        case FilterOperator::Like: return wildcardMatch(text, pattern);
        case FilterOperator::NotLike: return !wildcardMatch(text, pattern);
        case FilterOperator::BeginsWith: return text.startsWith(pattern);
        case FilterOperator::DoesNotBeginWith: return !text.startsWith(pattern);
        case FilterOperator::EndsWith: return text.endsWith(pattern);
        case FilterOperator::DoesNotEndWith: return !text.endsWith(pattern);
        case FilterOperator::Contains: return text.contains(pattern);
        case FilterOperator::DoesNotContain: return !text.contains(pattern);
        default: return false;
        }
    }
    if (isDateOperator(n.op)) {
        // Dates and date-times both compare by day against the half-open range, and an invalid
        // date matches none.
        const QDate d = raw.typeId() == QMetaType::QDate ? raw.toDate() : raw.toDateTime().date();
        return d.isValid() && d >= n.from && d < n.to;
    }

    // Text values are compared as they are; other kinds are converted the same way as the filter
    // values.
    const QVariant v = n.kind == ValueKind::Text ? raw : convert(raw, n.kind);
    // 2 stands for "not comparable" (a missing or null filter value). It equals none of -1, 0 or
    // 1, so every positive comparison fails and NotEqual, NotBetween and NotInList pass.
    auto cmp = [&](size_t i) {
        return i < n.values.size() && !n.values[i].isNull() ? compare(v, n.values[i], n.kind) : 2;
    };
    switch (n.op) {
    case FilterOperator::Equal: return cmp(0) == 0;
    case FilterOperator::NotEqual: return cmp(0) != 0;
    case FilterOperator::Less: {
        const int c = cmp(0);
        return c == -1;
    }
    case FilterOperator::LessEqual: {
        const int c = cmp(0);
        return c == -1 || c == 0;
    }
    case FilterOperator::Greater: return cmp(0) == 1;
    case FilterOperator::GreaterEqual: {
        const int c = cmp(0);
        return c == 1 || c == 0;
    }
    case FilterOperator::Between:
    case FilterOperator::NotBetween: {
        const int lo = cmp(0), hi = cmp(1);
        // Inclusive at both ends: between 10 and 20 takes both 10 and 20. A missing second value
        // makes hi 2, so Between fails.
        const bool in = (lo == 0 || lo == 1) && (hi == 0 || hi == -1);
        return n.op == FilterOperator::Between ? in : !in;
    }
    case FilterOperator::InList:
    case FilterOperator::NotInList: {
        bool in = false;
        // The loop stops at the first equal value; an empty list makes InList fail and NotInList
        // pass.
        for (size_t i = 0; i < n.values.size() && !in; ++i)
            in = cmp(i) == 0;
        return n.op == FilterOperator::InList ? in : !in;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------- texts

QString describeValue(const QVariant& v)
{
    // Blank values show as the blank caption, numbers and dates in the current locale's form,
    // booleans as 1 or 0, and anything else in single quotes. For example, 2.5 shows as 2,5 in a
    // locale with a decimal comma.
    if (isBlank(v))
        return gridText(GridText::BlankCaption);
    switch (v.typeId()) {
    case QMetaType::Double: return QLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate: return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: return QLocale().toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return u'\'' + v.toString() + u'\'';
    }
}

QString describeFilter(const FilterNode& n, const std::function<QString(const QString&)>& caption)
{
    if (!n.isGroup()) {
        QString text = caption(n.field) + u' ' + operatorText(n.op);
        // Values are written according to arity: one value, two joined by the and caption, or a
        // bracketed list. A condition missing its values shows only the field and the operator.
        const int arity = operatorArity(n.op);
        if (arity == 1 && !n.values.isEmpty())
            text += u' ' + describeValue(n.values.front());
        else if (arity == 2 && n.values.size() >= 2)
            text += u' ' + describeValue(n.values[0]) + u' ' + gridText(GridText::AndCaption) + u' '
                    + describeValue(n.values[1]);
        else if (arity < 0) {
            QStringList items;
            for (const QVariant& v : n.values)
                items << describeValue(v);
            text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + u')';
        }
        return text;
    }
    QStringList parts;
    int present = 0;
    // Counts the children that carry conditions, so brackets are added only when more than one
    // part is shown.
    for (const FilterNode& c : n.children)
        present += c.hasConditions() ? 1 : 0;
    for (const FilterNode& c : n.children) {
        if (!c.hasConditions())
            continue;
        const QString part = describeFilter(c, caption);
        // a group among siblings keeps its own brackets; the NOT forms bring theirs
        const bool wrap = present > 1 && c.isGroup() && c.children.size() > 1 && c.boolOp != FilterBool::NotAnd
                          && c.boolOp != FilterBool::NotOr;
        // For example, an And of a with an Or group of b and c reads "a AND (b OR c)".
        parts << (wrap ? u'(' + part + u')' : part);
    }
    const bool orJoin = n.boolOp == FilterBool::Or || n.boolOp == FilterBool::NotOr;
    const QString joined = parts.join(u' ' + gridText(orJoin ? GridText::OrCaption : GridText::AndCaption) + u' ');
    // The Not forms put the not caption before the whole bracketed join.
    if (n.boolOp == FilterBool::NotAnd || n.boolOp == FilterBool::NotOr)
        return gridText(GridText::NotCaption) + QStringLiteral(" (") + joined + u')';
    return joined;
}

// Builds a key of the same length as the text, with each UTF-16 unit replaced by its weight, so
// plain code-unit order of keys gives the table's order.
QString turkishSortKey(const QString& text)
{
    const auto& w = sortWeights();
    QString key(text.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (const QChar c : text)
        *out++ = QChar(w[c.unicode()]);
    return key;
}

// Compares unit by unit through the weights, counting units with equal weights as equal. When one
// text is a prefix of the other the shorter sorts first, so ÇAY comes before ÇAYCI.
int turkishCompare(QStringView a, QStringView b)
{
    const auto& w = sortWeights();
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = w[a[i].unicode()], y = w[b[i].unicode()];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Matches in the manner of SQL LIKE: _ matches one unit and % any run, including none. One
// backtrack point is kept: on a mismatch after a %, the % takes one more unit and matching
// resumes. With text ABC and pattern A%C, % first takes nothing, B fails against C, % takes B, and
// C then matches.
bool wildcardMatch(QStringView text, QStringView pattern)
{
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Any % left at the end of the pattern matches the empty rest of the text.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

void saveFilterFile(const QString& path, const FilterNode& filter)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file as it was.
    QSaveFile file(path);
    QJsonObject doc;
    doc[QStringLiteral("format")] = QStringLiteral("b2b-grid-filter");
    doc[QStringLiteral("version")] = 1;
    doc[QStringLiteral("filter")] = filter.toJson();
    // Failure to open, write or commit throws a Failure built from the file's error.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(doc).toJson()) < 0 || !file.commit())
        throw Failure(FileError::cannotWrite(file));
}

FilterNode loadFilterFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened throws a Failure; bad content throws std::runtime_error, either
    // here or from fromJson.
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(FileError::cannotRead(file));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Invalid JSON, a document that is not an object, and a missing or different format marker are
    // all refused before the tree is read.
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || doc.object().value(QStringLiteral("format")).toString() != u"b2b-grid-filter")
        throw std::runtime_error("not a filter file");
    FilterNode node = FilterNode::fromJson(doc.object().value(QStringLiteral("filter")).toObject());
    // A file holding a single condition is wrapped in an And group, so callers always get a group
    // at the root.
    if (!node.isGroup())
        node = FilterNode::group(FilterBool::And, {node});
    return node;
}
