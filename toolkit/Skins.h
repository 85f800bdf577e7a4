#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

// The client's library of looks. A look is a palette with a style sheet on the Fusion style; applying one
// restyles every open window at once. Names are kept in a fixed order (the skin window lists them so).
namespace Skins {

// The look the program is designed in.
inline const QString DesignSkin = QStringLiteral("Office2013White");

QStringList names();
bool contains(const QString& name); // exact name

// The palette and style sheet of a look; an unknown name gives the design look's.
QPalette palette(const QString& name);
QString styleSheet(const QString& name);

// Makes the named look the application's look. An unknown name changes nothing and returns false.
bool apply(const QString& name);
// The look applied last (empty until the first apply).
QString current();

} // namespace Skins
