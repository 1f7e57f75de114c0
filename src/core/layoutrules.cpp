/*
 * Converts twips to whole pixels, rounding to the nearest (100 twips at 96 dpi is 6.67, so 7), and
 * converts pixels back to twips with their fraction kept.
 */
#include "core/layoutrules.h"

#include <cmath>

namespace LayoutRules {

int twipsToPixels(float twips, float dotsPerInch)
{
    return static_cast<int>(std::lround(twips * dotsPerInch / TwipsPerInch));
}

float pixelsToTwips(int pixels, float dotsPerInch)
{
    return static_cast<float>(pixels) * TwipsPerInch / dotsPerInch;
}

} // namespace LayoutRules
