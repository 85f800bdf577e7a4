/*
 * Lays out a banded report one page at a time. The constructor turns every text template into
 * segments once and leaves field indexes unresolved until first use. next() then moves a stage
 * machine (Start, Rows, Summary, Done) over master rows and their detail rows, placing bands
 * top-down until the footer line. place() turns each visible object into a PageItem whenever a
 * page is being written. The position is only page, stage, master row and detail row, which is all
 * a Checkpoint holds, so seek() followed by next() repeats any page; column sums are cached for
 * the life of the paginator.
 */
#include "report/ReportLayout.h"

#include "platform/Clock.h"
#include "report/ReportError.h"
#include "report/ReportSource.h"
#include "toolkit/NumberFormat.h"

namespace report {

namespace {
constexpr double Epsilon = 0.001; // mm; band heights add up in floating point
}

// One piece of a compiled template; `index` stays -2 until the field is looked up, and a failed
// lookup throws instead of storing a value.
struct Paginator::Segment {
    enum Kind { Literal, Date, Time, PageNumber, Field };
    Kind kind;
    QString text;   // literal text or field name
    int index = -2; // field index, resolved on first use
};

// Compiled form of one band object; m_compiled holds one per object in the band's order, so
// place() can index it by object position.
struct Paginator::Compiled {
    QVector<Segment> segments;
    QVector<int> termIndex;
};

Paginator::Paginator(Report& report)
    : m_report(report)
    , m_masterSource(report.master)
    , m_detailSource(report.detail)
    , m_printTime(Clock::now())
{
    compile();
    // Without a master source or a master band the count is zero, and next() goes straight from
    // the headers to the summary.
    m_masterCount = m_masterSource && m_report.band(BandType::MasterData) ? m_masterSource->rowCount() : 0;
}

Paginator::~Paginator() = default;

void Paginator::compile()
{
    m_compiled.resize(BandTypeCount);
    for (int t = 0; t < BandTypeCount; ++t) {
        Band* band = m_report.band(BandType(t));
        if (!band)
            continue;
        // Every object gets an entry, boxes and rules too, so entry i always matches object i of
        // the band.
        for (const ReportObject& o : band->objects) {
            Compiled c;
            if (o.kind == ObjectKind::Text && o.expr.kind == Expr::Kind::Template) {
                const QString& p = o.expr.pattern;
                qsizetype pos = 0;
                // Example: "No: [BELGE_NO] / [Page#]" becomes Literal "No: ", Field BELGE_NO,
                // Literal " / ", PageNumber. A "[" with no "]" after it keeps the rest as literal
                // text.
                while (pos < p.size()) {
                    const qsizetype open = p.indexOf(u'[', pos);
                    const qsizetype close = open < 0 ? -1 : p.indexOf(u']', open);
                    if (open < 0 || close < 0) {
                        c.segments.append(Segment{Segment::Literal, p.mid(pos)});
                        break;
                    }
                    if (open > pos)
                        c.segments.append(Segment{Segment::Literal, p.mid(pos, open - pos)});
                    // Tokens are trimmed; Date, Time and Page# match in any case, and anything
                    // else is taken as a field name.
                    const QString token = p.mid(open + 1, close - open - 1).trimmed();
                    if (token.compare(u"Date", Qt::CaseInsensitive) == 0)
                        c.segments.append(Segment{Segment::Date, {}});
                    else if (token.compare(u"Time", Qt::CaseInsensitive) == 0)
                        c.segments.append(Segment{Segment::Time, {}});
                    else if (token.compare(u"Page#", Qt::CaseInsensitive) == 0)
                        c.segments.append(Segment{Segment::PageNumber, {}});
                    else
                        c.segments.append(Segment{Segment::Field, token});
                    pos = close + 1;
                }
            }
            // One unresolved slot per term, filled by evaluate() the first time the term is
            // needed.
            c.termIndex.fill(-2, o.expr.terms.size());
            m_compiled[size_t(t)].push_back(std::move(c));
        }
    }
}

bool Paginator::atEnd() const
{
    return m_stage == Done;
}

Paginator::Checkpoint Paginator::checkpoint() const
{
    return {m_page, m_stage, m_master, m_detail};
}

void Paginator::seek(const Checkpoint& at)
{
    m_page = at.page;
    m_stage = at.stage;
    m_master = at.master;
    m_detail = at.detail;
    // m_detail >= 0 means the page starts inside a group, so the master row is selected again to
    // bring back its detail rows; other stages need no reselection.
    if (m_stage == Rows && m_detail >= 0 && m_master < m_masterCount) {
        // Resuming inside a master row's details: its detail rows must be the current ones again.
        m_masterSource->select(m_master);
        m_detailCount = m_detailSource && shows(BandType::DetailData) ? m_detailSource->rowCount() : 0;
    }
}

bool Paginator::shows(BandType type) const
{
    const Band* band = m_report.band(type);
    return band && band->visible;
}

double Paginator::height(BandType type) const
{
    return shows(type) ? m_report.band(type)->height : 0;
}

void Paginator::runHook(Band& band, ReportSource* source, int row)
{
    if (!band.beforePrint)
        return;
    // The hook sees the detail row count of the current master row, which beginGroup() sets before
    // any hook of the group runs.
    BandEvent event(m_report, band, source, row, m_detailCount);
    band.beforePrint(event);
}

void Paginator::beginGroup()
{
    // Selecting the master row makes a linked detail source follow it, so the detail count is read
    // only after the select.
    m_masterSource->select(m_master);
    m_detailCount = m_detailSource && m_report.band(BandType::DetailData) ? m_detailSource->rowCount() : 0;
    // These hooks run here, before the visibility test in next(), so a hook can hide the master
    // band and skip the whole row. In next() these bands are then placed with hook=false so no
    // hook runs twice.
    for (BandType t : {BandType::MasterData, BandType::Child})
        if (Band* band = m_report.band(t))
            runHook(*band, m_masterSource, m_master);
}

// Example: A4 portrait with 10 mm margins and a 15 mm footer gives bottom = 297 - 10 - 15 = 272
// mm. A 20 mm page header and an 8 mm every-page column header give freshTop = 38 mm.
bool Paginator::next(Page* page)
{
    if (m_stage == Done)
        return false;
    const QSizeF size = m_report.pageSizeMm();
    m_out = page;
    if (page) {
        page->items.clear();
        page->number = m_page;
        page->size = size;
    }
    const QMarginsF& margins = m_report.margins;
    const double bottom = size.height() - margins.bottom() - height(BandType::PageFooter);
    const Band* column = m_report.band(BandType::ColumnHeader);
    const double freshTop = margins.top() + height(BandType::PageHeader)
                            + (column && column->everyPage ? height(BandType::ColumnHeader) : 0);

    double y = margins.top();
    // The report title is placed only on the first page, while the stage is still Start.
    if (m_stage == Start)
        y = place(BandType::ReportTitle, y, m_masterSource, -1, true);
    y = place(BandType::PageHeader, y, m_masterSource, -1, true);
    if (column && (m_stage == Start || column->everyPage))
        y = place(BandType::ColumnHeader, y, m_masterSource, -1, true);
    if (m_stage == Start)
        m_stage = Rows;

    // The first group on a page is always placed, even if it overflows, so an oversized group
    // cannot produce endless empty pages.
    bool rowsOnPage = false;
    bool full = false;
    while (m_stage == Rows && !full) {
        if (m_master >= m_masterCount) {
            m_stage = Summary;
            break;
        }
        if (m_detail < 0) {
            beginGroup();
            if (!shows(BandType::MasterData)) {
                ++m_master;
                continue;
            }
            const double head = height(BandType::MasterData) + height(BandType::Child);
            const double lines = m_detailCount > 0 ? height(BandType::DetailHeader) : 0;
            const double group = head + lines + m_detailCount * height(BandType::DetailData);
            // Keep the row with its lines where the whole group fits on a page; a longer group starts
            // where at least the row and its first line fit.
            const double need = group <= bottom - freshTop + Epsilon
                                    ? group
                                    : head + (m_detailCount > 0 ? lines + height(BandType::DetailData) : 0);
            // Breaking here leaves m_detail at -1, so the next page runs beginGroup() and its
            // hooks again for the same master row.
            if (rowsOnPage && y + need > bottom + Epsilon)
                break;
            y = place(BandType::MasterData, y, m_masterSource, m_master, false);
            y = place(BandType::Child, y, m_masterSource, m_master, false);
            rowsOnPage = true;
            m_detail = 0;
        }
        while (m_detail < m_detailCount) {
            Band* detail = m_report.band(BandType::DetailData);
            // The hook runs before the fit test, so a height it changes is taken into account.
            // When the row does not fit, the hook runs again for that row on the next page.
            runHook(*detail, m_detailSource, m_detail);
            const double header = m_detail == 0 ? height(BandType::DetailHeader) : 0;
            // `full` keeps m_master and m_detail, so the next page continues at this detail row.
            // The detail header is placed only for row 0, so a continued group has no header.
            if (rowsOnPage && y + header + height(BandType::DetailData) > bottom + Epsilon) {
                full = true;
                break;
            }
            if (m_detail == 0)
                y = place(BandType::DetailHeader, y, m_masterSource, m_master, true);
            y = place(BandType::DetailData, y, m_detailSource, m_detail, false);
            rowsOnPage = true;
            ++m_detail;
        }
        if (!full) {
            ++m_master;
            m_detail = -1;
        }
    }
    // A summary that does not fit leaves the stage at Summary; the next page then has only its
    // headers, the summary and the footer.
    if (m_stage == Summary) {
        if (!shows(BandType::ReportSummary)) {
            m_stage = Done;
        } else if (!(rowsOnPage && y + height(BandType::ReportSummary) > bottom + Epsilon)) {
            place(BandType::ReportSummary, y, m_masterSource, -1, true);
            m_stage = Done;
        }
    }
    // The footer is always placed at the bottom line, whatever y the rows reached.
    place(BandType::PageFooter, bottom, m_masterSource, -1, true);
    ++m_page;
    m_out = nullptr;
    return true;
}

// The hook runs even for an invisible band so it can make the band visible again. With m_out null
// (a counting pass) only y advances, but hooks still run.
double Paginator::place(BandType type, double y, ReportSource* source, int row, bool hook)
{
    Band* band = m_report.band(type);
    if (!band)
        return y;
    if (hook)
        runHook(*band, source, row);
    if (!band->visible)
        return y;
    if (m_out) {
        const double left = m_report.margins.left();
        std::vector<Compiled>& compiled = m_compiled[size_t(type)];
        for (size_t i = 0; i < band->objects.size(); ++i) {
            const ReportObject& o = band->objects[i];
            if (!o.visible)
                continue;
            // Object rectangles are band-relative, so the left margin and the band's y turn them
            // into page millimetres.
            PageItem item{&o, type, o.rect.translated(left, y), {}, {}, o.fill, o.frame, o.frameWidth, o.frameColor};
            if (o.kind == ObjectKind::Text)
                item.value = evaluate(compiled[i], o, source, row, &item.text);
            m_out->items.push_back(std::move(item));
        }
    }
    return y + band->height;
}

// A null source counts as a missing field, so a field on a rowless band throws the same error.
int Paginator::resolve(ReportSource* source, const QString& field) const
{
    const int index = source ? source->fieldIndex(field) : -1;
    if (index < 0)
        throw ReportError(QStringLiteral("Raporun kullandığı \"%1\" alanı veride yok.").arg(field));
    return index;
}

// Sums cover every row of the master source, including rows whose band a hook hid; values that are
// not numbers add 0. With no master rows the field is never looked up, so a missing field goes
// unreported.
double Paginator::sumOf(const QString& field)
{
    auto it = m_sums.constFind(field);
    if (it != m_sums.constEnd())
        return *it;
    double sum = 0;
    if (m_masterCount > 0) {
        const int index = resolve(m_masterSource, field);
        for (int r = 0; r < m_masterCount; ++r)
            sum += m_masterSource->value(r, index).toDouble();
    }
    m_sums.insert(field, sum);
    return sum;
}

// `text` must arrive empty, since templates append to it; place() passes a new item's empty text.
// Bands placed with row -1 (title, page header, summary, footer) print no field values.
QVariant Paginator::evaluate(Compiled& c, const ReportObject& o, ReportSource* source, int row, QString* text)
{
    QVariant value;
    switch (o.expr.kind) {
    case Expr::Kind::Template: {
        // A template that is exactly one field returns the raw value, so numbers and dates keep
        // their type in PageItem::value.
        if (c.segments.size() == 1 && c.segments[0].kind == Segment::Field) {
            Segment& s = c.segments[0];
            if (row >= 0) {
                if (s.index == -2)
                    s.index = resolve(source, s.text);
                value = source->value(row, s.index);
            }
            *text = display(o, value);
            return value;
        }
        for (Segment& s : c.segments) {
            switch (s.kind) {
            case Segment::Literal: *text += s.text; break;
            case Segment::Date: *text += m_printTime.date().toString(QStringLiteral("dd.MM.yyyy")); break;
            case Segment::Time: *text += m_printTime.time().toString(QStringLiteral("HH:mm:ss")); break;
            case Segment::PageNumber: *text += QString::number(m_page); break;
            case Segment::Field:
                if (row >= 0) {
                    if (s.index == -2)
                        s.index = resolve(source, s.text);
                    *text += display(o, source->value(row, s.index));
                }
                break;
            }
        }
        // A mixed template's value is its text.
        return *text;
    }
    case Expr::Kind::Fields: {
        // Row sums need a row; on a rowless band the value is null and the text stays empty.
        if (row < 0)
            return {};
        double sum = 0;
        for (qsizetype i = 0; i < o.expr.terms.size(); ++i) {
            if (c.termIndex[i] == -2)
                c.termIndex[i] = resolve(source, o.expr.terms[i].field);
            sum += o.expr.terms[i].factor * source->value(row, c.termIndex[i]).toDouble();
        }
        value = sum;
        break;
    }
    case Expr::Kind::Sums: {
        double sum = 0;
        for (const Expr::Term& t : o.expr.terms)
            sum += t.factor * sumOf(t.field);
        value = sum;
        break;
    }
    // The count is every master row of the source, shown or not.
    case Expr::Kind::RowCount: value = qlonglong(m_masterCount); break;
    case Expr::Kind::Number: value = o.expr.number; break;
    }
    *text = display(o, value);
    return value;
}

// Numbers with an empty numberFormat print in their shortest form (integers as plain digits), and
// with a pattern through formatFloat. A date-time at exactly midnight prints only its date.
QString Paginator::display(const ReportObject& o, const QVariant& value) const
{
    if (value.isNull())
        return {};
    const QLocale& locale = m_report.locale;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return o.numberFormat.isEmpty() ? NumberFormat::shortest(value.toDouble(), locale)
                                        : NumberFormat::formatFloat(o.numberFormat, value.toDouble(), locale);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return o.numberFormat.isEmpty() ? QString::number(value.toLongLong())
                                        : NumberFormat::formatFloat(o.numberFormat, value.toDouble(), locale);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!o.dateFormat.isEmpty())
            return locale.toString(dt, o.dateFormat);
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                    : QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return locale.toString(value.toDate(), o.dateFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : o.dateFormat);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

} // namespace report
