/*
 * Tests the Radix64 text codec. Its alphabet must be a reordering of the Base64 characters, and
 * EncodeText64 must equal standard unpadded Base64 with each output character mapped into that
 * alphabet. Text passes through the Turkish code page before encoding, so characters that page
 * lacks come back as "?".
 */
#include "platform/Radix64.h"

#include <QByteArray>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString Standard = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
const QString Ours = QString::fromUtf16(Radix64::Alphabet);

// Independent oracle: standard Base64 without padding, each character moved to our alphabet.
QString viaStandardBase64(const QByteArray& bytes)
{
    const QString standard = QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
    QString out;
    for (QChar c : standard)
        out += Ours.at(Standard.indexOf(c));
    return out;
}

TEST(Radix64, AlphabetIsAPermutationOfBase64WithoutStopCharacters)
{
    ASSERT_EQ(Ours.size(), 64);
    QSet<QChar> seen;
    for (QChar c : Ours) {
        EXPECT_TRUE(Standard.contains(c)) << int(c.unicode());
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 64);
    EXPECT_NE(Ours, Standard);
}

TEST(Radix64, MatchesBase64BitLayoutAndLengths)
{
    struct Case {
        const char* text;
        int encodedLength;
    };
    const Case cases[] = {
        {"", 0}, {"a", 2}, {"ab", 3}, {"abc", 4}, {"abcd", 6}, {"SQLSRV01\\ERP", 16}, {"Pa$$w0rd;=<>", 16}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QString encoded = EncodeText64(text);
        EXPECT_EQ(encoded.size(), c.encodedLength) << c.text;
        EXPECT_EQ(encoded, viaStandardBase64(text.toLatin1())) << c.text;
        EXPECT_EQ(DecodeText64(encoded), text) << c.text;
    }
}

TEST(Radix64, AllCodesRoundTrip)
{
    QString all;
    for (int code = 0; code < 256; ++code)
        if (code < 0x80 || code >= 0xA0)
            all += QChar(char16_t(code));
    // The Latin-1 letters at these six codes do not survive the Turkish code page (0xD0 comes back
    // as "?" in a later test), so the Turkish letters are used in their place.
    all.replace(QChar(0xD0), QChar(u'Ğ')).replace(QChar(0xDD), QChar(u'İ')).replace(QChar(0xDE), QChar(u'Ş'));
    all.replace(QChar(0xF0), QChar(u'ğ')).replace(QChar(0xFD), QChar(u'ı')).replace(QChar(0xFE), QChar(u'ş'));
    all += QStringLiteral("€™–");
    // Dropping 0, 1 and 2 characters covers all three remainders of the length modulo 3, so every
    // unpadded tail is encoded and decoded.
    for (int cut = 0; cut < 3; ++cut)
        EXPECT_EQ(DecodeText64(EncodeText64(all.left(all.size() - cut))), all.left(all.size() - cut));
}

TEST(Radix64, TurkishLettersUseTheTurkishCodePage)
{
    QByteArray bytes("\xFE\x69\x66\x72\x65\xDD\xF0"); // "şifreİğ" in code page 1254
    EXPECT_EQ(EncodeText64(QStringLiteral("şifreİğ")), viaStandardBase64(bytes));
    // Characters the code page lacks cannot be carried; they become "?" rather than garbage.
    EXPECT_EQ(DecodeText64(EncodeText64(QStringLiteral("a\u4E2Db\u00D0"))), QStringLiteral("a?b?"));
}

TEST(Radix64, DecodingStopsAtACharacterOutsideTheAlphabet)
{
    const QString encoded = EncodeText64(QStringLiteral("server01"));
    for (const QString& tail : {QStringLiteral(" "), QStringLiteral("="), QStringLiteral("<br>"),
                                QStringLiteral(" ") + encoded, QStringLiteral("=") + encoded}) {
        EXPECT_EQ(DecodeText64(encoded + tail), QStringLiteral("server01")) << tail.toStdString();
    }
    // A stop character at the start yields empty text, because decoding reads only up to the first
    // character outside the alphabet.
    EXPECT_EQ(DecodeText64(QStringLiteral("=") + encoded), QString());
    // A single leftover character carries fewer than 8 bits and is dropped.
    EXPECT_EQ(DecodeText64(Ours.left(1)), QString());
}

} // namespace
