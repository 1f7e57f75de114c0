#pragma once

// Whether a window manager places, frames and maximises the program's windows: on X11 one that names itself
// on the root window (_NET_SUPPORTING_WM_CHECK); on other platforms the platform itself does it.
namespace WindowManager {
bool isRunning();
} // namespace WindowManager
