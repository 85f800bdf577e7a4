#pragma once

#include <QLocale>
#include <QString>

// Constants of the program.
namespace Program {
inline const QString DisplayName = QStringLiteral("Tarvik Oto");
constexpr double Version = 2.74;
inline const QString ExecutableName = QStringLiteral("tarvik-b2b");
} // namespace Program
