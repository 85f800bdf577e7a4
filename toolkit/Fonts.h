#pragma once

#include <QString>

// Makes the program's fonts available. The windows ask for Tahoma; where it is not installed, Liberation Sans
// (installed by scripts/setup) stands in for it: it has every Turkish letter and a real bold. Safe to call more
// than once.
namespace Fonts {
void install();
// The family that draws text asked for in Tahoma.
QString tahomaFamily();
} // namespace Fonts
