#include "settings/window_size.h"

#include "model/run_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flowrig {

double checked_size_twips(double twips)
{
    // Rounded to a whole number as the cell takes it; halves beyond either end
    // already round out of range.
    constexpr double kLow = -2147483648.5;
    constexpr double kHigh = 2147483647.5;
    if (!(twips >= kLow && twips < kHigh))
        throw RunError(err::kOverflow);
    return twips;
}

int saturated_pixels(double twips, double twips_per_pixel)
{
    double pixels = std::round(twips / twips_per_pixel);
    if (std::isnan(pixels))
        return 0;
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(pixels, kMin, kMax));
}

int fit_pixels(double twips, double twips_per_pixel, int minimum, int available)
{
    int pixels = saturated_pixels(twips, twips_per_pixel);
    return std::max(std::min(pixels, available), minimum);
}

} // namespace flowrig
