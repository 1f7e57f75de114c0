#pragma once

#include <QImage>

// The X server's active window, for when the program has none of its own active: the window manager's
// _NET_ACTIVE_WINDOW, else the window with the input focus (the one under the pointer while the focus follows
// the pointer), taken up to its top-level frame.
namespace X11ActiveWindow {
// True when the program runs on X11, where any window can be read from the screen.
bool available();
// The active window as the screen shows it; a null image when there is none.
QImage grab();
// Returns once the X server has handled every request sent so far and its events for them have arrived.
void sync();
} // namespace X11ActiveWindow
