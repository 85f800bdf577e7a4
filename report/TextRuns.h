#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>

class QFont;
class QPainter;
class QRectF;

namespace report {

struct TextStyle;

// Lays out each distinct text of a report once and draws it again from its glyph runs. A statement repeats
// the same dates, types and amounts on every page; shaping them again for each row is most of what painting
// a page costs. Drawing matches QPainter::drawText(rect, flags, text) for one-line texts: the same glyphs at
// the same places, clipped to the box where the text does not fit. Texts it cannot match that way (edge
// blanks, tabs, line breaks, several length variants, right-to-left script, underlined or struck-out fonts)
// are handed to drawText.
class TextRuns
{
public:
    // Draws `text` in `box` with the painter's font, which `style` stands for: the same style, the same font.
    void draw(QPainter& painter, const TextStyle& style, const QRectF& box, int flags, const QString& text);

    // Whether `text` fits in `width` in the painter's font, which `style` stands for. Numbers and dates are
    // judged by their length times the widest of their characters where that is enough; other texts are
    // measured once and kept.
    bool fits(const QPainter& painter, const TextStyle& style, const QString& text, double width);

    // Layouts kept; a text is laid out for keeping the second time it is drawn, as most texts of a report
    // are drawn once. The cache starts again once it holds `Limit` of them.
    qsizetype size() const { return m_layouts.size(); }
    static constexpr qsizetype Limit = 20000;

private:
    struct Key {
        QString text;
        const TextStyle* style;
        double width;
        double height;
        int flags;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, quintptr(k.style), k.width, k.height, k.flags);
        }
    };
    struct Layout {
        QList<QGlyphRun> runs;
        QPointF offset; // of the layout's origin from the box's top-left corner
        bool clip = false;
    };

    static bool plain(const QString& text);
    static Layout layOut(const QFont& font, const QRectF& box, int flags, const QString& text);

    QHash<Key, Layout> m_layouts;
    QSet<size_t> m_seen; // hashes of the keys drawn once
    QHash<std::pair<const TextStyle*, QString>, double> m_advances;
    QHash<const TextStyle*, double> m_widestNumeral; // of the characters numbers and dates are written with
};

} // namespace report
