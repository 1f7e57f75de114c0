#pragma once

#include "components/desktop/windowcapture.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWindow;

// The active window: on X11 as the screen shows it (overlapping windows and the window manager's frame
// included), after the program's own windows have been repainted so the screen holds what they look like now;
// where the window system lets no program read the screen (Wayland, offscreen), the program's window as it
// renders itself. Printing renders the window itself.
class QtWindowCapture : public WindowCapture
{
public:
    QtWindowCapture();

    QImage activeWindow() override;
    void printWindow(QWidget *window, QPrinter *printer) override;

private:
    // Right after a dialog closes no window may be active yet (a bare X server activates none; a window
    // manager takes a moment): the window the user was in is then the program's last active one that still
    // shows, else its first window on screen.
    QWindow *lastActiveWindow() const;
    void activated(QWindow *window);

    QObject m_context;
    QList<QPointer<QWindow>> m_activated;
};
