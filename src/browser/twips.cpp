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

float dpi(const QWidget *control)
{
    return static_cast<float>(control->logicalDpiX());
}

float stored(const QWidget *control, const char *property, int pixels)
{
    const QVariant value = control->property(property);
    return value.isValid() ? value.toFloat() : LayoutRules::pixelsToTwips(pixels, dpi(control));
}

int pixels(const QWidget *control, float twips)
{
    return LayoutRules::twipsToPixels(twips, dpi(control));
}

void apply(QWidget *control)
{
    control->setGeometry(pixels(control, left(control)), pixels(control, top(control)),
        pixels(control, width(control)), pixels(control, height(control)));
}

void refuseNegative(float size)
{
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
    return stored(control, LeftProperty, control->x());
}
float top(const QWidget *control)
{
    return stored(control, TopProperty, control->y());
}
float width(const QWidget *control)
{
    return stored(control, WidthProperty, control->width());
}
float height(const QWidget *control)
{
    return stored(control, HeightProperty, control->height());
}

void setTop(QWidget *control, float top)
{
    control->setProperty(TopProperty, top);
    apply(control);
}

void setWidth(QWidget *control, float width)
{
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
    return LayoutRules::pixelsToTwips(window->width(), dpi(window));
}

float scaleHeight(const QWidget *window)
{
    return LayoutRules::pixelsToTwips(window->height(), dpi(window));
}

} // namespace Twips
