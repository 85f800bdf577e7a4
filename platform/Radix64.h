#pragma once

#include <QString>

// The system's own radix-64 text encoding: Base64's 64 characters in an order of our own, no padding.
// It carries the settings page's values, the older form of a remembered password and of a user row's
// password. Every user of the encoding must use this one alphabet.
namespace Radix64 {
// 64 characters, each once; never a space, "=" or "<" (decoding stops at any character outside it).
inline constexpr char16_t Alphabet[] = u"jeWwQo+EF4iK1SG9V3PBORMdlhzIfUvsymL0N8Z2Tn/5kDtcaqgxp6XAuHbJYrC7";
} // namespace Radix64

// The encoding works on character codes 0 to 255. Those codes are the Turkish Windows code page
// (1254), so Turkish letters survive a round trip; a character that code page lacks is sent as "?".
QString EncodeText64(const QString& text);
// Stops at the first character outside the alphabet; leftover bits at the end are dropped.
QString DecodeText64(const QString& text);
