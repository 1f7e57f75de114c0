/*
 * Reads the first screen's root for a window named by _NET_SUPPORTING_WM_CHECK; without an X11
 * connection it answers true.
 */
#include "components/desktop/windowmanager.h"

#include "components/desktop/xcbwindows.h"

bool WindowManager::isRunning()
{
    xcb_connection_t *c = XcbWindows::connection();
    if (!c)
        return true;
    const xcb_atom_t check = XcbWindows::knownAtom(c, "_NET_SUPPORTING_WM_CHECK");
    // An atom the server never interned means no manager set the property.
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    return XcbWindows::windowProperty(c, root, check) != XCB_WINDOW_NONE;
}
