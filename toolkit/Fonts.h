#pragma once

// Makes the program's fonts available: Tahoma ships with Wine's fonts in a folder fontconfig does not scan.
// Safe to call more than once.
namespace Fonts {
void install();
}
