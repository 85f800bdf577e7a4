/*
 * Computes the banner window's size. If any side of the picture or the screen is zero or negative,
 * the picture's size is returned unchanged.
 */
#include "app/BannerSizing.h"

#include <cmath>

namespace BannerSizing {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The fmod test checks whether the
// floored value is even.
int roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff < 0.5)
        return int(down);
    if (diff > 0.5)
        return int(down) + 1;
    return std::fmod(down, 2.0) == 0.0 ? int(down) : int(down) + 1;
}

QSize size(QSize picture, QSize screen)
{
    const double pw = picture.width();
    const double ph = picture.height();
    const double sw = screen.width();
    const double sh = screen.height();
    if (pw <= 0 || ph <= 0 || sw <= 0 || sh <= 0)
        return picture;
    // Example: a 3000×2000 picture on a 1920×1080 screen. Width is 3000 / (2000/1920) / 1.5 =
    // 1920, and height is 2000 / (3000/1080) / 1.5 = 480.
    const int width = pw < sw ? int(pw) : roundHalfEven(pw / (ph / sw) / 1.5);
    const int height = ph < sh ? int(ph) : roundHalfEven(ph / (pw / sh) / 1.5);
    return QSize(width, height);
}

} // namespace BannerSizing
