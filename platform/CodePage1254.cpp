/*
 * Converts between code page 1254 bytes and Unicode with two tables: the six Turkish letters that
 * replace Latin-1 characters, and the characters of 0x80-0x9F. Any other byte maps to the code
 * point of the same value. decode() applies toUnicode() byte by byte.
 */
#include "platform/CodePage1254.h"

#include <array>

namespace {

// Where the code page differs from Latin-1: 0x80-0x9F and six Turkish letters. Zero = undefined.
constexpr std::array<char16_t, 32> High1254 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
                                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};
struct Turkish {
    unsigned char code;
    char16_t letter;
};
constexpr Turkish TurkishLetters[] = {{0xD0, u'Ğ'}, {0xDD, u'İ'}, {0xDE, u'Ş'},
                                      {0xF0, u'ğ'}, {0xFD, u'ı'}, {0xFE, u'ş'}};

} // namespace

QChar CodePage1254::toUnicode(unsigned char code)
{
    // The Turkish letters are checked first, so their bytes never fall through to the Latin-1
    // identity.
    for (const Turkish& t : TurkishLetters)
        if (t.code == code)
            return QChar(t.letter);
    if (code >= 0x80 && code < 0xA0 && High1254[code - 0x80] != 0)
        return QChar(High1254[code - 0x80]);
    return QChar(char16_t(code));
}

int CodePage1254::fromUnicode(QChar ch)
{
    const char16_t c = ch.unicode();
    for (const Turkish& t : TurkishLetters) {
        if (t.letter == c)
            return t.code;
        // Checked inside the same loop, so a Latin-1 character whose code point equals one of
        // these bytes is refused before the identity range below would accept it.
        if (t.code == c)
            return -1; // a Latin-1 letter whose code the Turkish code page gives to another letter
    }
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(High1254.size()); ++i)
        if (High1254[i] != 0 && High1254[i] == c)
            return 0x80 + i;
    return -1;
}

QString CodePage1254::decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text += toUnicode(static_cast<unsigned char>(b));
    return text;
}
