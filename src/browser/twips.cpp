/*
 * Stores each control's position and size in twips as dynamic properties and derives the pixel
 * geometry from them with the widget's logical DPI. Each setter writes one property and reapplies
 * all four, so the other three come from their stored values or, when never stored, from the
 * current pixel geometry converted back to twips.
 */
#include "browser/twips.h"

#include "core/apperror.h"
#include "core/layoutrules.h"

#include <QVariant>
#include <QWidget>

namespace Twips {

namespace {

const char LeftProperty[] = "twipsLeft";
const char TopProperty[] = "twipsTop";
const char WidthProperty[] = "twipsWidth";
const char HeightProperty[] = "twipsHeight";

// Horizontal positions and widths follow the horizontal DPI, vertical ones the vertical DPI.
enum class Axis { Horizontal, Vertical };

float dpi(const QWidget *control, Axis axis)
{
    return static_cast<float>(axis == Axis::Horizontal ? control->logicalDpiX() : control->logicalDpiY());
}

float stored(const QWidget *control, const char *property, int pixels, Axis axis)
{
    const QVariant value = control->property(property);
    // A property that was never set falls back to the current pixel value converted to twips, so
    // controls placed by other means still read back sensibly.
    return value.isValid() ? value.toFloat() : LayoutRules::pixelsToTwips(pixels, dpi(control, axis));
}

int pixels(const QWidget *control, float twips, Axis axis)
{
    return LayoutRules::twipsToPixels(twips, dpi(control, axis));
}

void apply(QWidget *control)
{
    // Every setter ends here: all four values are read again, so changing one of them never rounds
    // the others through pixels.
    control->setGeometry(pixels(control, left(control), Axis::Horizontal),
        pixels(control, top(control), Axis::Vertical), pixels(control, width(control), Axis::Horizontal),
        pixels(control, height(control), Axis::Vertical));
}

void refuseNegative(float size)
{
    // Only sizes are checked; setTop takes any value, negative ones included.
    if (size < 0)
        throw AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("Invalid property value"));
}

} // namespace

void place(QWidget *control, float left, float top, float width, float height)
{
    control->setProperty(LeftProperty, left);
    control->setProperty(TopProperty, top);
    control->setProperty(WidthProperty, width);
    control->setProperty(HeightProperty, height);
    apply(control);
}

float left(const QWidget *control)
{
    return stored(control, LeftProperty, control->x(), Axis::Horizontal);
}
float top(const QWidget *control)
{
    return stored(control, TopProperty, control->y(), Axis::Vertical);
}
float width(const QWidget *control)
{
    return stored(control, WidthProperty, control->width(), Axis::Horizontal);
}
float height(const QWidget *control)
{
    return stored(control, HeightProperty, control->height(), Axis::Vertical);
}

void setTop(QWidget *control, float top)
{
    control->setProperty(TopProperty, top);
    apply(control);
}

void setWidth(QWidget *control, float width)
{
    // The check comes before the property is written, so a refused width leaves both the stored
    // and the shown size unchanged.
    refuseNegative(width);
    control->setProperty(WidthProperty, width);
    apply(control);
}

void setHeight(QWidget *control, float height)
{
    refuseNegative(height);
    control->setProperty(HeightProperty, height);
    apply(control);
}

float scaleWidth(const QWidget *window)
{
    return LayoutRules::pixelsToTwips(window->width(), dpi(window, Axis::Horizontal));
}

float scaleHeight(const QWidget *window)
{
    return LayoutRules::pixelsToTwips(window->height(), dpi(window, Axis::Vertical));
}

} // namespace Twips
