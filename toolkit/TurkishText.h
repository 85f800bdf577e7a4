#pragma once

#include <QString>

// Case rules of the Turkish alphabet: "i" <-> "İ", "ı" <-> "I"; every other letter by the general rule.
namespace TurkishText {
QString toUpper(const QString& text);
QString toLower(const QString& text);
QChar toUpper(QChar c);
} // namespace TurkishText
