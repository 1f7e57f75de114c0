#pragma once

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
// The engine's Top after the toolbar was shown or hidden; the hidden toolbar keeps its height.
inline float engineTopAfterToolbarToggle(float engineTop, float toolbarHeight, bool toolbarShown)
{
    return toolbarShown ? toolbarHeight + engineTop : engineTop - toolbarHeight;
}

int twipsToPixels(float twips, float dotsPerInch);
float pixelsToTwips(int pixels, float dotsPerInch);

} // namespace LayoutRules
