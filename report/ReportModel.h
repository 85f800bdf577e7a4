#pragma once

#include <QColor>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class ReportSource;

namespace report {

enum class ObjectKind { Text, Box, HLine, VLine };
enum class FrameStyle { None, Solid, Dash, Dot };

// What a text object prints.
//  - Template: literal text in which "[Date]", "[Time]", "[Page#]" and "[FIELD]" (a field of the band's row)
//    are replaced; a template that is exactly one "[FIELD]" keeps the field's type (numbers stay numbers).
//  - Fields: the sum of factor × field over the band's row ("HAR_TUTAR + HAR_KDV_TUTARI").
//  - Sums: the sum of factor × field over every master row printed (totals of the summary band).
//  - RowCount: the number of master rows printed.
//  - Number: a number worked out before the report runs (a workbook gets it as a number, not as text).
struct Expr {
    enum class Kind { Template, Fields, Sums, RowCount, Number };
    struct Term {
        QString field;
        double factor = 1;
    };
    Kind kind = Kind::Template;
    QString pattern;
    QVector<Term> terms;
    double number = 0;

    static Expr text(const QString& pattern) { return {Kind::Template, pattern, {}}; }
    static Expr field(const QString& name) { return {Kind::Template, u'[' + name + u']', {}}; }
    static Expr fields(const QVector<Term>& terms) { return {Kind::Fields, {}, terms}; }
    static Expr sum(const QString& name) { return {Kind::Sums, {}, {{name, 1}}}; }
    static Expr sums(const QVector<Term>& terms) { return {Kind::Sums, {}, terms}; }
    static Expr rowCount() { return {Kind::RowCount, {}, {}}; }
    static Expr constant(double value) { return {Kind::Number, {}, {}, value}; }
};

// Font of a text object; the height is in pixels at 96 dpi (12 pixels are 9 points).
struct TextStyle {
    QString family = QStringLiteral("Arial");
    int pixelHeight = 12;
    bool bold = false;
    bool underline = false;
    QColor color = Qt::black;
};

// One object of a band. Positions and sizes are millimetres from the band's top-left corner at the left
// margin; frame widths are points.
struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;
    bool visible = true;

    // Text
    Expr expr;
    TextStyle style;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool clip = true;
    // A value wider than its box is drawn in a smaller size (down to `MinShrink` of the style's) before it
    // is cut: a document number or an amount cut at the box edge reads as another one.
    bool shrinkToFit = false;
    static constexpr double MinShrink = 0.6;
    QString numberFormat; // display pattern of numbers ("#,##0.00"); empty: the field's default text
    QString dateFormat;   // empty: the date, with the time when it is not midnight

    // Box, frame of a text, rules
    QColor fill; // invalid: transparent
    FrameStyle frame = FrameStyle::None;
    double frameWidth = 0.75;
    QColor frameColor = Qt::black;

    static ReportObject text(const QString& name, const QRectF& rect, const Expr& expr, const TextStyle& style,
                             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportObject box(const QString& name, const QRectF& rect, const QColor& fill,
                            FrameStyle frame = FrameStyle::None, double frameWidth = 0.75);
    // A horizontal rule from (x, y) of the given length, or a vertical one.
    static ReportObject hline(double x, double y, double length, double width = 0.75);
    static ReportObject vline(double x, double y, double length, double width = 0.75);
};

enum class BandType {
    ReportTitle,  // once, at the top of the first page
    PageHeader,   // at the top of every page
    ColumnHeader, // once before the first row, or on every page when `everyPage`
    MasterData,   // one per row of the master source
    Child,        // after its master row while visible
    DetailHeader, // before the first detail row of a master row
    DetailData,   // one per row of the detail source, re-queried per master row
    ReportSummary,
    PageFooter, // at the bottom of every page
};
constexpr int BandTypeCount = 9;

class Report;
class Band;

// What a before-print hook sees: the band about to print and the row it prints.
class BandEvent
{
public:
    BandEvent(Report& report, Band& band, ReportSource* source, int row, int detailCount)
        : report(report)
        , band(band)
        , m_source(source)
        , m_row(row)
        , m_detailCount(detailCount)
    {
    }
    Report& report;
    Band& band;
    QVariant value(const QString& field) const; // null without a row
    int row() const { return m_row; }
    int detailCount() const { return m_detailCount; } // detail rows of the current master row

private:
    ReportSource* m_source;
    int m_row;
    int m_detailCount;
};

class Band
{
public:
    Band(BandType type, double height)
        : type(type)
        , height(height)
    {
    }
    BandType type;
    double height; // mm
    bool visible = true;
    bool everyPage = false; // column header only
    std::vector<ReportObject> objects;
    // Runs before the band prints for a row; it may change its objects, its own or another band's
    // visibility (a child band that prints only for some rows). Changes persist until changed again.
    std::function<void(BandEvent&)> beforePrint;

    ReportObject& add(const ReportObject& object);
    ReportObject* object(const QString& name); // nullptr when unknown
};

// A banded report: one band of each type at most, a page format and the data sources.
class Report
{
public:
    Report();
    ~Report();

    Band& addBand(BandType type, double height); // replaces a band of the same type
    Band* band(BandType type) const { return m_bands[size_t(type)].get(); }

    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm
    QLocale locale;
    QString title;

    // Not owned. The master's rows drive the master band; the detail source is re-queried for each
    // master row (select() on the master makes a linked detail follow).
    ReportSource* master = nullptr;
    ReportSource* detail = nullptr;

    QSizeF pageSizeMm() const;
    double printableWidth() const { return pageSizeMm().width() - margins.left() - margins.right(); }

private:
    std::array<std::unique_ptr<Band>, BandTypeCount> m_bands;
};

} // namespace report
