/*
 * Paints one laid-out report page with QPainter in millimetre-based logical units, so the page
 * comes out alike on every device. paintPage scales the painter from hundredths of a millimetre to
 * device dots, then walks the page's items in order: lines get the frame pen, boxes and text get
 * fill and frame, and text is drawn in its style's font, shrunk to fit when asked. An optional
 * TextRuns takes over measuring and drawing of text, and items in marked are highlighted. The
 * painter's state is saved and restored around the whole page.
 */
#include "report/PagePainter.h"

#include "report/TextRuns.h"
#include "toolkit/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace report {

namespace {

// Logical units of the painter: hundredths of a millimetre, so that every device paints the same page.
constexpr double Unit = 100.0;

QRectF logical(const QRectF& mm)
{
    // 10 mm by 5 mm becomes 1000 by 500 units.
    return QRectF(mm.x() * Unit, mm.y() * Unit, mm.width() * Unit, mm.height() * Unit);
}

Qt::PenStyle penStyle(FrameStyle frame)
{
    switch (frame) {
    case FrameStyle::Dash: return Qt::DashLine;
    case FrameStyle::Dot: return Qt::DotLine;
    case FrameStyle::Solid: return Qt::SolidLine;
    case FrameStyle::None: break;
    }
    return Qt::NoPen;
}

QPen framePen(const PageItem& item)
{
    // Frame widths are points; a hairline still shows at every zoom.
    QPen pen(item.frameColor, std::max(item.frameWidth, 0.25) * 25.4 / 72.0 * Unit, penStyle(item.frame));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QFont fontOf(const TextStyle& style)
{
    QFont font(style.family);
    // Pixels at 96 dpi to hundredths of a millimetre.
    font.setPixelSize(qRound(style.pixelHeight * 25.4 / 96.0 * Unit));
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double naturalWidth(const QPainter& painter, const QString& text)
{
    // Measured against the painter's device so the width matches what drawText lays out.
    return QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
}

} // namespace

void ensureReportFonts()
{
    Fonts::install();
}

void paintPage(QPainter& painter, const Page& page, double dotsPerMm, const std::vector<const PageItem*>& marked,
               TextRuns* runs)
{
    // Fonts are installed before any text is measured.
    ensureReportFonts();
    painter.save();
    // A logical unit then spans dotsPerMm / 100 device dots: at 300 dpi, about 11.81 dots per mm,
    // each unit is about 0.118 dots.
    painter.scale(dotsPerMm / Unit, dotsPerMm / Unit);
    // Lines and frames are drawn without antialiasing; text keeps it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // Points at the style last set, so repeated styles skip setFont; set back to null whenever a
    // shrunk font replaces it.
    const TextStyle* current = nullptr;
    for (const PageItem& item : page.items) {
        const ReportObject& o = *item.object;
        const QRectF r = logical(item.rect);
        switch (o.kind) {
        case ObjectKind::HLine:
        case ObjectKind::VLine:
            painter.setPen(framePen(item));
            // A horizontal line runs along the top edge of its rect, a vertical one down its left
            // edge.
            painter.drawLine(r.topLeft(), o.kind == ObjectKind::HLine ? r.topRight() : r.bottomLeft());
            break;
        case ObjectKind::Box:
        case ObjectKind::Text:
            // An invalid QColor means no fill.
            if (item.fill.isValid())
                painter.fillRect(r, item.fill);
            if (item.frame != FrameStyle::None) {
                painter.setPen(framePen(item));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            if (o.kind == ObjectKind::Text && !item.text.isEmpty()) {
                // Marked items get a yellow fill before their text is drawn, so the text stays on
                // top of it.
                if (std::find(marked.begin(), marked.end(), &item) != marked.end())
                    painter.fillRect(r, QColor(255, 235, 59));
                const TextStyle& s = o.style;
                // Setting a font is costly on PDF: only when it changes.
                if (!current || s.family != current->family || s.pixelHeight != current->pixelHeight
                    || s.bold != current->bold || s.underline != current->underline) {
                    painter.setFont(fontOf(s));
                    current = &s;
                }
                painter.setPen(s.color);
                // A little inner space, as cells have, keeps text off the frames.
                const QRectF inner = r.adjusted(0.5 * Unit, 0, -0.5 * Unit, 0);
                // Without clip the text may run past its rect.
                const int flags = int(o.alignment) | Qt::TextSingleLine | (o.clip ? 0 : Qt::TextDontClip);
                // Fitting is judged against the inner width; runs, when given, does the measuring
                // itself.
                if (o.shrinkToFit
                    && !(runs ? runs->fits(painter, s, item.text, inner.width())
                              : naturalWidth(painter, item.text) <= inner.width())) {
                    QFont smaller = painter.font();
                    const double scale =
                        std::max(ReportObject::MinShrink, inner.width() / naturalWidth(painter, item.text));
                    // The pixel size stays at least 1 so the font remains valid.
                    smaller.setPixelSize(std::max(1, int(smaller.pixelSize() * scale)));
                    painter.setFont(smaller);
                    // Reset so the next text item sets its own font again.
                    current = nullptr;
                    // Shrunk text always goes through plain drawText, never runs; the break ends
                    // this item.
                    painter.drawText(inner, flags, item.text);
                    break;
                }
                if (runs)
                    runs->draw(painter, s, inner, flags, item.text);
                else
                    painter.drawText(inner, flags, item.text);
            }
            break;
        }
    }
    painter.restore();
}

} // namespace report
