#pragma once

#include <QString>

// What kind of window an X window is, by its EWMH window type and whether it places itself (menus, lists and
// tool tips do), and which window has the keyboard: for tests that act on whatever a person would find in
// front of them.
namespace WindowKinds {

enum class Kind { Normal, Dialog, Menu, List, ToolTip, Other };

// The kind of the window with this id (decimal, as xdotool gives it); Other when it is unknown or gone.
Kind kindOf(const QString &windowId);
// The window that has the keyboard focus, in decimal; an empty text when no window has it.
QString focusedWindow();

} // namespace WindowKinds
