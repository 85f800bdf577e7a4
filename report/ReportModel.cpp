/*
 * Builds report objects through factory functions that set the defaults each kind needs, and gives
 * a hook access to the row being printed. Report owns at most one band per type through unique_ptr
 * slots indexed by BandType.
 */
#include "report/ReportModel.h"

#include "report/ReportSource.h"

namespace report {

ReportObject ReportObject::text(const QString& name, const QRectF& rect, const Expr& expr, const TextStyle& style,
                                Qt::Alignment alignment)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.name = name;
    o.rect = rect;
    o.expr = expr;
    o.style = style;
    // A text with no vertical alignment is centred vertically: AlignRight becomes AlignRight |
    // AlignVCenter.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    o.alignment = alignment;
    return o;
}

ReportObject ReportObject::box(const QString& name, const QRectF& rect, const QColor& fill, FrameStyle frame,
                               double frameWidth)
{
    ReportObject o;
    o.kind = ObjectKind::Box;
    o.name = name;
    o.rect = rect;
    o.fill = fill;
    o.frame = frame;
    o.frameWidth = frameWidth;
    return o;
}

ReportObject ReportObject::hline(double x, double y, double length, double width)
{
    ReportObject o;
    o.kind = ObjectKind::HLine;
    // A rule is a zero-height rectangle with a solid frame whose width is the line width.
    o.rect = QRectF(x, y, length, 0);
    o.frame = FrameStyle::Solid;
    o.frameWidth = width;
    return o;
}

ReportObject ReportObject::vline(double x, double y, double length, double width)
{
    ReportObject o;
    o.kind = ObjectKind::VLine;
    o.rect = QRectF(x, y, 0, length);
    o.frame = FrameStyle::Solid;
    o.frameWidth = width;
    return o;
}

QVariant BandEvent::value(const QString& field) const
{
    // Unlike Paginator::resolve, an unknown field or a missing row gives a null value here rather
    // than an error.
    if (!m_source || m_row < 0)
        return {};
    const int index = m_source->fieldIndex(field);
    return index < 0 ? QVariant() : m_source->value(m_row, index);
}

ReportObject& Band::add(const ReportObject& object)
{
    objects.push_back(object);
    // The returned reference lasts only until the next add(), because push_back may move the
    // vector's storage.
    return objects.back();
}

ReportObject* Band::object(const QString& name)
{
    for (auto& o : objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

Report::Report() = default;
Report::~Report() = default;

Band& Report::addBand(BandType type, double height)
{
    // Replacing a band destroys the old one, so references to it and to its objects no longer
    // hold.
    m_bands[size_t(type)] = std::make_unique<Band>(type, height);
    return *m_bands[size_t(type)];
}

QSizeF Report::pageSizeMm() const
{
    const QSizeF size = QPageSize(pageSize).size(QPageSize::Millimeter);
    // Landscape swaps the sides: A4 becomes 297 × 210 mm.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

} // namespace report
