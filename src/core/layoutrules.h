#pragma once

#include <algorithm>

// Layout arithmetic of the browser window, in twips (1/1440 inch) with single-precision numbers.
namespace LayoutRules {

constexpr float TwipsPerInch = 1440.0f;
constexpr float RightMargin = 100.0f; // combo boxes and the engine stop this far from the right edge
constexpr float BottomMargin = 500.0f; // below the engine, after the link panel's bottom

// Width of a combo box that stretches to the window: ScaleWidth - Left - 100.
inline float stretchedComboWidth(float scaleWidth, float comboLeft)
{
    return scaleWidth - comboLeft - RightMargin;
}
// The picture beside the address box that says how the page came: a square after the box, centred on it.
constexpr float SecurityIconSize = 240.0f;
constexpr float SecurityIconGap = 45.0f;
// The address box stretches as the other combo boxes do, less the room of the picture after it.
inline float addressBoxWidth(float scaleWidth, float boxLeft)
{
    return stretchedComboWidth(scaleWidth, boxLeft) - SecurityIconGap - SecurityIconSize;
}
inline float securityIconLeft(float boxLeft, float boxWidth)
{
    return boxLeft + boxWidth + SecurityIconGap;
}
inline float securityIconTop(float boxTop, float boxHeight)
{
    return boxTop + (boxHeight - SecurityIconSize) / 2;
}
// The engine's width ignores its own Left: ScaleWidth - 100.
inline float engineWidth(float scaleWidth)
{
    return scaleWidth - RightMargin;
}
// ScaleHeight - (link panel Top + link panel Height) - 500.
inline float engineHeight(float scaleHeight, float linkPanelTop, float linkPanelHeight)
{
    return scaleHeight - (linkPanelTop + linkPanelHeight) - BottomMargin;
}
// A view's height cut at the window's bottom edge: the height above would let the engine reach 385 twips
// below the window, where that part of the page cannot be seen. Nothing when the window has no room left
// below the view's top.
inline float heightWithinWindow(float height, float top, float scaleHeight)
{
    return std::max(0.0f, std::min(height, scaleHeight - top));
}
// The engine's Top after the toolbar was shown or hidden; the hidden toolbar keeps its height.
inline float engineTopAfterToolbarToggle(float engineTop, float toolbarHeight, bool toolbarShown)
{
    return toolbarShown ? toolbarHeight + engineTop : engineTop - toolbarHeight;
}

int twipsToPixels(float twips, float dotsPerInch);
float pixelsToTwips(int pixels, float dotsPerInch);

} // namespace LayoutRules
