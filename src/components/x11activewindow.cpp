/*
 * Finds and captures the X11 window the user is working in, through Qt's native X11 connection and
 * XCB requests. activeTopLevel asks each screen's root for _NET_ACTIVE_WINDOW and falls back to
 * the input focus. It then climbs the window tree to the root's child, so the grab takes in the
 * frame. The library allocates each reply, and ReplyPtr frees it.
 */
#include "components/x11activewindow.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// XCB replies are allocated with malloc, so they are released with free.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t *connection()
{
    // Null when Qt runs on another platform or before the application object exists.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t netActiveWindow(xcb_connection_t *c, xcb_window_t root)
{
    static constexpr char name[] = "_NET_ACTIVE_WINDOW";
    // With only_if_exists set, an atom that nothing has defined is not created, and the lookup
    // yields none.
    const ReplyPtr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, true, std::strlen(name), name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    const ReplyPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(
        c, xcb_get_property(c, false, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A property of another type, or one shorter than one 32-bit window id, counts as no active
    // window.
    if (!property || property->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(property.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(property.get()));
}

xcb_window_t focusWindow(xcb_connection_t *c)
{
    const ReplyPtr<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // None and PointerRoot name no window.
    return focus && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? focus->focus : XCB_WINDOW_NONE;
}

bool isViewable(xcb_connection_t *c, xcb_window_t window)
{
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The ancestor that is a child of the root: the window manager's frame around a client window, or the window
// itself without one. None for the root.
xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t window)
{
    while (window != XCB_WINDOW_NONE) {
        const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        // A failed query, or reaching the root itself, ends the climb with no window.
        if (!tree || window == tree->root)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

xcb_window_t activeTopLevel(xcb_connection_t *c)
{
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem; xcb_screen_next(&roots)) {
        const xcb_window_t active = netActiveWindow(c, roots.data->root);
        // Only a viewable active window counts; otherwise the next screen is tried, and then the
        // input focus.
        if (active != XCB_WINDOW_NONE && isViewable(c, active))
            return topLevelOf(c, active);
    }
    const xcb_window_t focus = focusWindow(c);
    const xcb_window_t topLevel = focus != XCB_WINDOW_NONE ? topLevelOf(c, focus) : XCB_WINDOW_NONE;
    return topLevel != XCB_WINDOW_NONE && isViewable(c, topLevel) ? topLevel : XCB_WINDOW_NONE;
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
    const xcb_window_t window = activeTopLevel(c);
    // No window qualified, so the result is a null image.
    if (window == XCB_WINDOW_NONE)
        return {};
    return screen->grabWindow(window).toImage();
}
