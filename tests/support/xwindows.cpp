/*
 * Answers questions about one window, each over a new XCB connection that is closed before the
 * function returns. placeOnScreen can climb to the top-level ancestor, then reads that window's
 * size and turns its origin into root coordinates. sendDeleteWindow builds a WM_PROTOCOLS client
 * message and sends it as a checked request, so an X error makes it return false.
 */
#include "xwindows.h"

#include "xcbatoms.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace XWindows {

QRect placeOnScreen(const QString &windowId, bool withFrame)
{
    bool isNumber = false;
    xcb_window_t window = windowId.toUInt(&isNumber);
    if (!isNumber)
        return {};
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QRect found;
    // Climbs one parent per round trip until the parent is the root; a failed query also ends the
    // climb and keeps the last window reached.
    while (!xcb_connection_has_error(connection) && withFrame) {
        xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        const bool topLevel = !tree || tree->parent == tree->root;
        if (!topLevel)
            window = tree->parent;
        std::free(tree);
        if (topLevel)
            break;
    }
    if (!xcb_connection_has_error(connection)) {
        xcb_get_geometry_reply_t *size
            = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        // The x and y from get_geometry are relative to the parent, so only the size is taken from
        // it; the origin comes from translating (0,0) into the root's coordinates.
        xcb_translate_coordinates_reply_t *place = size
            ? xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, window, size->root, 0, 0), nullptr)
            : nullptr;
        if (place)
            found = QRect(place->dst_x, place->dst_y, size->width, size->height);
        std::free(place);
        std::free(size);
    }
    xcb_disconnect(connection);
    return found;
}

bool sendDeleteWindow(const QString &windowId)
{
    bool isNumber = false;
    const xcb_window_t window = windowId.toUInt(&isNumber);
    if (!isNumber)
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool sent = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atomNamed(connection, "WM_PROTOCOLS");
        message.data.data32[0] = atomNamed(connection, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        if (message.type != XCB_ATOM_NONE && message.data.data32[0] != XCB_ATOM_NONE) {
            const xcb_void_cookie_t cookie = xcb_send_event_checked(
                connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
            // xcb_request_check waits for the server's answer to the checked send; an unknown
            // window id comes back as an error, so sent becomes false.
            xcb_generic_error_t *error = xcb_request_check(connection, cookie);
            sent = !error;
            std::free(error);
        }
    }
    xcb_disconnect(connection);
    return sent;
}

} // namespace XWindows
