#pragma once

#include <QRect>
#include <QString>

// Questions to the X server about a window, and the message its close button sends, for windows named by
// their id in decimal, as xdotool gives it.
namespace XWindows {

// Where the window lies on the screen: its own area, or (`withFrame`) that of its top-level ancestor, the
// window manager's frame with the title bar; an empty rectangle when the window is unknown. xdotool's
// getwindowgeometry adds the window's place inside that frame to its place on the screen, so the X server is
// asked here instead.
QRect placeOnScreen(const QString &windowId, bool withFrame);
// Sends WM_DELETE_WINDOW, what a window manager sends when the user clicks a window's close button.
bool sendDeleteWindow(const QString &windowId);

} // namespace XWindows
