#pragma once

#include <QSize>

// The banner window's size for its picture on a screen: a side shorter than the screen's keeps the
// picture's length; a longer one is scaled by the other side's ratio to the screen and shrunk by 1.5.
// Results are rounded to the nearest integer, halves to even.
namespace BannerSizing {

QSize size(QSize picture, QSize screen);
int roundHalfEven(double value);

} // namespace BannerSizing
