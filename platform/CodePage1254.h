#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Windows' Turkish code page (1254), in which Turkish Windows programs save plain text. Qt converts it only
// when built with ICU, which the Windows build is not, so the table is the program's own on every system.
namespace CodePage1254 {
// The character of a byte; the five bytes the code page leaves undefined stay their own code, as on Windows.
QChar toUnicode(unsigned char code);
// The byte of a character; -1 when the code page lacks it.
int fromUnicode(QChar c);
QString decode(const QByteArray& bytes);
} // namespace CodePage1254
