/*
 * Renders the program's own windows to images, for the clipboard or for a printer.
 */
#include "components/qtwindowcapture.h"

#include "core/apperror.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

QImage QtWindowCapture::activeWindow()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        throw AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("There is no active window."));
    return window->grab().toImage();
}

void QtWindowCapture::printWindow(QWidget *window, QPrinter *printer)
{
    if (!printer)
        throw AppError(ErrorNumber::ObjectRequired, QStringLiteral("No printer was chosen."));
    const QImage picture = window->grab().toImage();
    QPainter painter;
    if (!painter.begin(printer))
        throw AppError(ErrorNumber::DeviceIoError, QStringLiteral("The printer cannot be used."));
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // Fits the picture to the page while keeping its shape. For example, an 800×600 window on a
    // 4000×6000 page becomes a 4000×3000 area at the page's top-left. setWindow then maps picture
    // pixels onto that area.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawImage(0, 0, picture);
    painter.end();
}
