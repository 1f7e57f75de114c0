#pragma once

class QWidget;

// Places controls in twips. Each control keeps the twips it was given, so reading a size back is exact and
// rounding to pixels never drifts; the pixels follow the screen's logical DPI.
namespace Twips {

void place(QWidget *control, float left, float top, float width, float height);

float left(const QWidget *control);
float top(const QWidget *control);
float width(const QWidget *control);
float height(const QWidget *control);

// A negative size is refused with AppError (invalid property value); the control keeps its size.
void setTop(QWidget *control, float top);
void setWidth(QWidget *control, float width);
void setHeight(QWidget *control, float height);

// The inner size of a window in twips.
float scaleWidth(const QWidget *window);
float scaleHeight(const QWidget *window);

} // namespace Twips
