#pragma once

#include <QLocale>
#include <QString>

// An amount written by hand the Turkish way ("13.546,17 TL"), with the separators of the current locale: what a
// window shows under the regional settings the test runs with.
inline QString localAmount(const char* turkish)
{
    const QLocale locale;
    QString out;
    for (const QChar c : QString::fromUtf8(turkish))
        out += c == u'.' ? locale.groupSeparator() : c == u',' ? locale.decimalPoint() : QString(c);
    return out;
}
