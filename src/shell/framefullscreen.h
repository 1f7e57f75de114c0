#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

class QMainWindow;
class QMdiSubWindow;
class QWidget;

// The frame around a page in full screen: the frame fills the screen with the browser window alone, without
// its menu bar, toolbar, status bar or the browser window's title bar. Leaving gives the frame back its state
// (normal or maximised), its place and size, and the bars that were shown, and the browser window its own.
class FrameFullScreen
{
public:
    explicit FrameFullScreen(QMainWindow &frame) : m_frame(frame) { }

    void enter(QMdiSubWindow *browserWindow);
    void leave();
    // Leaves as the browser window goes: the frame is given back, the window being deleted is not touched.
    void leaveWithoutBrowserWindow();
    bool isOn() const { return m_on; }

private:
    QMainWindow &m_frame;
    QPointer<QMdiSubWindow> m_browserWindow;
    Qt::WindowFlags m_browserWindowFlags;
    bool m_browserWindowMaximized = false;
    QRect m_browserWindowGeometry;
    Qt::WindowStates m_state;
    QRect m_geometry;
    QList<QPointer<QWidget>> m_hidden; // the bars that were shown
    bool m_on = false;
};
