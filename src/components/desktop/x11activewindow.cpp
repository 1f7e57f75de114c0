/*
 * Finds the top-level window the X server treats as active and grabs its picture through the
 * primary screen. grab walks every screen's root. It asks first for _NET_ACTIVE_WINDOW, then, when
 * that is unset or not viewable, for the input focus, and then climbs from the found window to the
 * root's child. Each request waits for its reply on the application's own xcb connection.
 */
#include "components/desktop/x11activewindow.h"

#include "components/desktop/xcbreply.h"
#include "components/desktop/xcbwindows.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

using XcbReply::answer;
using XcbWindows::connection;
using XcbWindows::isViewable;

constexpr xcb_window_t NoWindow = XCB_WINDOW_NONE;

xcb_window_t netActiveWindow(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t active = XcbWindows::knownAtom(c, "_NET_ACTIVE_WINDOW");
    return active == XCB_ATOM_NONE ? NoWindow : XcbWindows::windowProperty(c, root, active);
}

// The top-level window under the pointer, where the keyboard goes while the focus follows the pointer.
xcb_window_t windowUnderPointer(xcb_connection_t *c, xcb_window_t root)
{
    const auto pointer = answer(xcb_query_pointer_reply, c, xcb_query_pointer(c, root));
    // When the pointer is on another screen, it names no child of this root.
    return pointer && pointer->same_screen ? pointer->child : NoWindow;
}

xcb_window_t focusWindow(xcb_connection_t *c, xcb_window_t root)
{
    const auto focus = answer(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
    if (!focus || focus->focus == XCB_NONE)
        return NoWindow;
    if (focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == root)
        return windowUnderPointer(c, root);
    return focus->focus;
}

// The ancestor that is a child of the root: the window manager's frame around a client window, or the window
// itself without one. None for the root.
xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t window)
{
    while (window != NoWindow) {
        const auto tree = answer(xcb_query_tree_reply, c, xcb_query_tree(c, window));
        if (!tree || window == tree->root)
            return NoWindow;
        if (tree->parent == tree->root)
            return window;
        // Climbs one level per round trip: a client inside a frame (client, frame, root) takes two
        // queries, and the second query returns the frame.
        window = tree->parent;
    }
    return NoWindow;
}

xcb_window_t activeTopLevel(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_window_t active = netActiveWindow(c, root);
    // A window the property names but that is not viewable is passed over, and the focus decides
    // instead.
    if (active != NoWindow && isViewable(c, active))
        return topLevelOf(c, active);
    const xcb_window_t focus = focusWindow(c, root);
    const xcb_window_t topLevel = focus != NoWindow ? topLevelOf(c, focus) : NoWindow;
    // The top level must be viewable itself, so an unmapped frame gives none.
    return topLevel != NoWindow && isViewable(c, topLevel) ? topLevel : NoWindow;
}

} // namespace

bool X11ActiveWindow::available()
{
    return connection() != nullptr;
}

QImage X11ActiveWindow::grab()
{
    xcb_connection_t *c = connection();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!c || !screen)
        return {};
    // Tries the screens in order; the first one with an active window wins.
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem; xcb_screen_next(&roots)) {
        const xcb_window_t window = activeTopLevel(c, roots.data->root);
        if (window != NoWindow)
            return screen->grabWindow(window).toImage();
    }
    return {};
}

void X11ActiveWindow::sync()
{
    if (xcb_connection_t *c = connection())
        (void)answer(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
}
