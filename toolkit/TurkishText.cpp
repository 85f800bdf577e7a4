/*
 * Maps letter case one UTF-16 unit at a time, handling the Turkish dotted and dotless i before
 * falling back to QChar's general mapping. Each unit maps to exactly one unit, so the result
 * always has the input's length.
 */
#include "toolkit/TurkishText.h"

namespace TurkishText {

QChar toUpper(QChar c)
{
    if (c == u'i')
        return QChar(0x0130); // İ
    if (c == QChar(0x0131))   // ı
        return QChar(u'I');
    return c.toUpper();
}

QString toUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = toUpper(c);
    return out;
}

QString toLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == u'I')
            c = QChar(0x0131);
        else if (c == QChar(0x0130))
            c = u'i';
        else
            c = c.toLower();
    }
    return out;
}

} // namespace TurkishText
