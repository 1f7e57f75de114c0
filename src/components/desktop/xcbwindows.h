#pragma once

#include <cstdint>
#include <optional>
#include <xcb/xcb.h>

// Questions to the X server about its windows, asked on the application's own connection.
namespace XcbWindows {

// The application's connection to the X server; none on another platform.
xcb_connection_t *connection();
// The atom the server has for `name`; XCB_ATOM_NONE when it has none.
xcb_atom_t knownAtom(xcb_connection_t *c, const char *name);
// The 32-bit value of a property of `window` that holds one of `type`; none when it holds none.
std::optional<std::uint32_t> propertyValue(
    xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
// The window that a property of `window` names; XCB_WINDOW_NONE when it names none.
xcb_window_t windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property);
// Whether the window and all its ancestors are mapped.
bool isViewable(xcb_connection_t *c, xcb_window_t window);

} // namespace XcbWindows
