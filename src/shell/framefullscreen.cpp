#include "shell/framefullscreen.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>

void FrameFullScreen::enter(QMdiSubWindow *browserWindow)
{
    if (m_on)
        return;
    m_on = true;
    m_state = m_frame.windowState() & ~Qt::WindowActive;
    m_geometry = m_frame.geometry();
    m_hidden.clear();
    for (QWidget *bar : m_frame.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (bar != m_frame.centralWidget() && !bar->isWindow() && !bar->isHidden()) {
            m_hidden.append(bar);
            bar->hide();
        }
    }
    m_browserWindow = browserWindow;
    if (m_browserWindow) {
        m_browserWindowFlags = m_browserWindow->windowFlags();
        m_browserWindowMaximized = m_browserWindow->isMaximized();
        m_browserWindowGeometry = m_browserWindow->geometry();
        m_browserWindow->setWindowFlags(m_browserWindowFlags | Qt::FramelessWindowHint);
        m_browserWindow->showMaximized();
    }
    // Without a window manager the state alone leaves the window where it was. The geometry goes first: set
    // after the state, it would end the state.
    if (const QScreen *screen = m_frame.screen())
        m_frame.setGeometry(screen->geometry());
    m_frame.setWindowState(m_state | Qt::WindowFullScreen);
}

void FrameFullScreen::leaveWithoutBrowserWindow()
{
    // Told from the window's destroyed(): a QPointer to it is not cleared yet, and reading it would take the
    // half-deleted widget for a QMdiSubWindow.
    m_browserWindow.clear();
    leave();
}

void FrameFullScreen::leave()
{
    if (!m_on)
        return;
    m_on = false;
    if (m_browserWindow) {
        m_browserWindow->setWindowFlags(m_browserWindowFlags);
        if (m_browserWindowMaximized) {
            m_browserWindow->showMaximized();
        } else {
            m_browserWindow->showNormal();
            m_browserWindow->setGeometry(m_browserWindowGeometry);
        }
    }
    for (const QPointer<QWidget> &bar : std::as_const(m_hidden)) {
        if (bar)
            bar->show();
    }
    m_hidden.clear();
    if (m_state & Qt::WindowMaximized) {
        // As the frame's Load does: the place, then the state.
        m_frame.setGeometry(m_geometry);
        m_frame.setWindowState(m_state);
    } else {
        // The normal state brings back the window system's own idea of the place first.
        m_frame.setWindowState(m_state);
        m_frame.setGeometry(m_geometry);
    }
}
