#pragma once

#include <QImage>

// The X server's active window, for when it belongs to another program: the window manager's
// _NET_ACTIVE_WINDOW, else the window with the input focus, taken up to its top-level frame.
namespace X11ActiveWindow {
// True when the program runs on X11, where any window can be read from the screen.
bool available();
// The active window as the screen shows it; a null image when there is none.
QImage grab();
} // namespace X11ActiveWindow
