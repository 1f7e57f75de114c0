/*
 * Captures the active window as an image and prints a window scaled onto one page. The constructor
 * follows focus changes into a short history of windows, newest last, which lastActiveWindow()
 * uses when nothing has focus. On X11, activeWindow() first lets pending repaints run, then grabs
 * the window with its frame from the screen, or another program's window when none of this
 * program's has focus. Elsewhere it renders the matching top-level widget.
 */
#include "components/desktop/qtwindowcapture.h"

#include "components/desktop/x11activewindow.h"
#include "core/apperror.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Caps the focus history; past sixteen entries the oldest is dropped.
constexpr int WindowsKept = 16;

AppError noActiveWindow()
{
    return AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("There is no active window."));
}

AppError printerUnusable()
{
    return AppError(ErrorNumber::DeviceIoError, QStringLiteral("The printer cannot be used."));
}

QImage fromScreen(QWindow *window)
{
    QScreen *screen = window->screen();
    // The frame geometry is global, but grabWindow() on window 0 takes coordinates relative to the
    // screen, hence the translation.
    const QRect frame = window->frameGeometry().translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
}

QWidget *widgetOf(QWindow *window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// What was uncovered a moment ago (a menu, a dialog) is drawn again once the X server's expose events for it
// have been handled: after a round trip they have all arrived.
void drawUncoveredParts()
{
    X11ActiveWindow::sync();
    // User input is excluded so that no click or key is handled in the middle of a capture.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QtWindowCapture::QtWindowCapture()
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // m_context is the connection's context, so the connection ends when this object is
        // destroyed.
        QObject::connect(application, &QGuiApplication::focusWindowChanged, &m_context,
            [this](QWindow *window) { activated(window); });
        // Records a window that already had focus before the signal was connected.
        activated(QGuiApplication::focusWindow());
    }
}

void QtWindowCapture::activated(QWindow *window)
{
    // Removing the window before appending it keeps each window in the list once, at the newest
    // end, and drops windows already destroyed.
    m_activated.removeIf([window](const QPointer<QWindow> &kept) { return !kept || kept == window; });
    if (window)
        m_activated.append(window);
    if (m_activated.size() > WindowsKept)
        m_activated.removeFirst();
}

QWindow *QtWindowCapture::lastActiveWindow() const
{
    for (auto kept = m_activated.crbegin(); kept != m_activated.crend(); ++kept) {
        if (*kept && (*kept)->isVisible())
            return *kept;
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // Only plain windows and dialogs count, not popups or tool windows.
        if (window->isVisible() && (window->type() == Qt::Window || window->type() == Qt::Dialog))
            return window;
    }
    return nullptr;
}

QImage QtWindowCapture::activeWindow()
{
    QWindow *active = QGuiApplication::focusWindow();
    if (X11ActiveWindow::available()) {
        drawUncoveredParts();
        if (!active) {
            // Another program's window, when the window system names one.
            const QImage other = X11ActiveWindow::grab();
            if (!other.isNull())
                return other;
            active = lastActiveWindow();
        }
        const QImage picture = active ? fromScreen(active) : QImage();
        if (picture.isNull())
            throw noActiveWindow();
        return picture;
    }
    QWidget *widget = widgetOf(active ? active : lastActiveWindow());
    if (!widget)
        throw noActiveWindow();
    return widget->grab().toImage();
}

void QtWindowCapture::printWindow(QWidget *window, QPrinter *printer)
{
    if (!printer)
        throw AppError::noPrinterChosen();
    const QImage picture = window->grab().toImage();
    QPainter painter;
    if (!painter.begin(printer))
        throw printerUnusable();
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // For an 800×600 picture on a 4000×6000 page, the viewport becomes 4000×3000 at the page's top
    // left, and setWindow maps the picture's pixels onto it.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawImage(0, 0, picture);
    if (!painter.end())
        throw printerUnusable();
}
