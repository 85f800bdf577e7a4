/*
 * Encodes text as a bit stream: each character becomes one code page 1254 byte, bytes are packed
 * into an accumulator and read out six bits at a time as indexes into Radix64::Alphabet. Decoding
 * reverses this, taking eight bits at a time.
 */
#include "platform/Radix64.h"

#include "platform/CodePage1254.h"

namespace {

constexpr int AlphabetSize = 64;
// The literal holds the 64 characters plus its terminating zero.
static_assert(sizeof(Radix64::Alphabet) / sizeof(char16_t) == AlphabetSize + 1);

// The encoding's character codes are the Turkish Windows code page's; a character it lacks is sent as "?".
int toCode(QChar c)
{
    const int code = CodePage1254::fromUnicode(c);
    return code < 0 ? '?' : code;
}

int indexOf(QChar c)
{
    for (int i = 0; i < AlphabetSize; ++i)
        if (Radix64::Alphabet[i] == c.unicode())
            return i;
    return -1;
}

} // namespace

QString EncodeText64(const QString& text)
{
    QString out;
    // Four output characters per three input bytes, rounded up.
    out.reserve((text.size() * 4 + 2) / 3);
    unsigned accumulator = 0;
    int bits = 0;
    for (QChar c : text) {
        accumulator = (accumulator << 8) | unsigned(toCode(c));
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += QChar(Radix64::Alphabet[accumulator >> bits]);
            // The mask keeps only bits not yet written, so at most 13 bits are ever held.
            accumulator &= (1u << bits) - 1;
        }
    }
    // The 2 or 4 remaining bits are padded with zeros to a full index: one character gives 8 bits,
    // so two output characters.
    if (bits > 0)
        out += QChar(Radix64::Alphabet[accumulator << (6 - bits)]);
    return out;
}

QString DecodeText64(const QString& text)
{
    QString out;
    out.reserve(text.size() * 3 / 4);
    unsigned accumulator = 0;
    int bits = 0;
    for (QChar c : text) {
        const int index = indexOf(c);
        // Decoding stops at the first character outside the alphabet, keeping what was decoded
        // before it.
        if (index < 0)
            break;
        accumulator = (accumulator << 6) | unsigned(index);
        bits += 6;
        // Fewer than 8 bits left at the end are the encoder's zero padding and are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += CodePage1254::toUnicode((accumulator >> bits) & 0xFF);
            accumulator &= (1u << bits) - 1;
        }
    }
    return out;
}
