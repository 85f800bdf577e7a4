/*
 * Draws single-line texts from cached glyph runs instead of laying them out on every paint, and
 * answers whether a text fits a width using cached advances. draw hands wrapped, decorated or
 * right-to-left text straight to QPainter::drawText. A plain one-line text is laid out the second
 * time the same text, style, box size and flags come in, and is kept under that key. fits first
 * tries a bound from the widest numeral and only then measures the text. Each cache is emptied all
 * at once when it reaches Limit entries.
 */
#include "report/TextRuns.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace report {

bool TextRuns::plain(const QString& text)
{
    // Only texts that pass this check reach the layout cache. Edge whitespace, line breaks, tabs,
    // the listed separators and right-to-left letters are refused, because a single left-to-right
    // glyph line would not match what drawText shows for them.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (QChar c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\x9c' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return false;
    return true;
}

TextRuns::Layout TextRuns::layOut(const QFont& font, const QRectF& box, int flags, const QString& text)
{
    // One line, as drawText lays out a single-line text: left-aligned in a line too wide to wrap, placed
    // in the box afterwards.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    const double width = line.naturalTextWidth();
    const double height = line.ascent() + line.descent();
    Layout out;
    double y = 0;
    // With a box 100 wide and a text 40 wide, AlignRight gives x = 60 and AlignHCenter gives x =
    // 30; the offset is kept, so a cached layout is only moved to the box's corner.
    if (flags & Qt::AlignBottom)
        y = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        y = (box.height() - height) / 2;
    double x = 0;
    if (flags & Qt::AlignRight)
        x = box.width() - width;
    else if (flags & Qt::AlignHCenter)
        x = (box.width() - width) / 2;
    out.offset = QPointF(x, y);
    const QRectF bounds(box.x() + x, box.y() + y, width, height);
    // Clipping is recorded only when the placed text leaves the box and TextDontClip is absent, so
    // most cached texts draw without a save and restore.
    out.clip = !(flags & Qt::TextDontClip) && !box.contains(bounds);
    out.runs = line.glyphRuns();
    return out;
}

bool TextRuns::fits(const QPainter& painter, const TextStyle& style, const QString& text, double width)
{
    static const QString Numeral = QStringLiteral("0123456789.,-+/: ");
    // The widest numeral advance is measured once per style address and then reused.
    auto widest = m_widestNumeral.constFind(&style);
    if (widest == m_widestNumeral.cend()) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        double most = 0;
        for (QChar c : Numeral)
            most = std::max(most, metrics.horizontalAdvance(c));
        widest = m_widestNumeral.insert(&style, most);
    }
    // With a widest numeral of 7 px, "12.50" needs at most 5 × 7 = 35 px, so it fits a 40 px width
    // without being measured; any other character, or a tighter width, falls through to the exact
    // advance.
    if (text.size() * *widest <= width
        && std::all_of(text.begin(), text.end(), [](QChar c) { return Numeral.contains(c); }))
        return true;

    const auto key = std::make_pair(&style, text);
    auto found = m_advances.constFind(key);
    if (found == m_advances.cend()) {
        if (m_advances.size() >= Limit)
            m_advances.clear();
        found = m_advances.insert(key, QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text));
    }
    return *found <= width;
}

void TextRuns::draw(QPainter& painter, const TextStyle& style, const QRectF& box, int flags, const QString& text)
{
    const bool oneLine =
        (flags & Qt::TextSingleLine)
        && !(flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignJustify | Qt::TextShowMnemonic));
    const QFont& font = painter.font();
    const bool decorated = font.underline() || font.overline() || font.strikeOut();
    // Wrapping, mnemonics, justification, underline, overline, strike-out and right-to-left
    // painting all go to drawText, since a cached single glyph line does not carry them.
    if (!oneLine || decorated || painter.layoutDirection() == Qt::RightToLeft) {
        painter.drawText(box, flags, text);
        return;
    }
    const Key key{text, &style, box.width(), box.height(), flags};
    auto found = m_layouts.constFind(key);
    if (found == m_layouts.cend()) {
        // Only plain texts are kept, so a kept one needs no look at its letters; a text drawn once is not
        // looked at either.
        const size_t hash = qHash(key);
        // The first drawing only records the key's hash; the second finds it and lays the text
        // out, so texts drawn once never cost a layout or a plainness check.
        const bool seen = m_seen.contains(hash);
        if (!seen || !plain(text)) {
            if (!seen) {
                if (m_seen.size() >= Limit)
                    m_seen.clear();
                m_seen.insert(hash);
            }
            painter.drawText(box, flags, text);
            return;
        }
        if (m_layouts.size() >= Limit)
            m_layouts.clear();
        found = m_layouts.insert(key, layOut(font, box, flags, text));
    }
    const Layout& layout = *found;
    const QPointF origin = box.topLeft() + layout.offset;
    // The clip is narrowed inside save and restore so the painter's earlier clip comes back
    // afterwards.
    if (layout.clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    for (const QGlyphRun& run : layout.runs)
        painter.drawGlyphRun(origin, run);
    if (layout.clip)
        painter.restore();
}

} // namespace report
