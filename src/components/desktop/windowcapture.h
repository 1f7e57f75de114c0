#pragma once

#include <QImage>

class QPrinter;
class QWidget;

// Pictures of windows: the active window as the screen shows it, and a window printed as one page.
class WindowCapture
{
public:
    virtual ~WindowCapture() = default;

    // The active window; throws AppError when there is none to read.
    virtual QImage activeWindow() = 0;
    // The window as it is drawn, page content included, on one page scaled to fit with its aspect kept.
    virtual void printWindow(QWidget *window, QPrinter *printer) = 0;
};
