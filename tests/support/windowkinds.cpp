/*
 * Classifies an X window by its EWMH window type and its override-redirect flag, and reads which
 * window has the input focus. Each question opens its own XCB connection and closes it afterwards.
 * kindOf reads the flag first, then the window's type list, and takes the first type it knows. It
 * then weighs the two together: a window that places itself and is not a list or tool tip counts
 * as a menu, while a menu, list or tool tip that does not place itself counts as Other.
 */
#include "windowkinds.h"
#include "xcbatoms.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// One connection for one question, closed after it.
class Connection
{
public:
    // With a null display name xcb_connect uses the DISPLAY variable. It hands back a connection
    // object even when it fails, so callers must check ok() before use; the destructor disconnects
    // in either case.
    Connection() : m_connection(xcb_connect(nullptr, nullptr)) { }
    ~Connection() { xcb_disconnect(m_connection); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    bool ok() const { return !xcb_connection_has_error(m_connection); }
    xcb_connection_t *get() const { return m_connection; }

private:
    xcb_connection_t *m_connection;
};

} // namespace

namespace WindowKinds {

Kind kindOf(const QString &windowId)
{
    bool isNumber = false;
    // A text that is not a whole decimal number gives Other; no X request is sent for it.
    const xcb_window_t window = windowId.toUInt(&isNumber);
    Connection connection;
    if (!isNumber || !connection.ok())
        return Kind::Other;
    xcb_connection_t *c = connection.get();
    // Menus, lists and tool tips place themselves (override-redirect), and a menu does not always name its
    // type.
    xcb_get_window_attributes_reply_t *attributes
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes)
        return Kind::Other;
    const bool placesItself = attributes->override_redirect;
    std::free(attributes);
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(c, 0, window, atomNamed(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 16);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return Kind::Other;
    // The value length is in bytes, so it is divided by the atom size; the request above asked for
    // at most 16 32-bit items, so at most 16 types are read.
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    const auto *types = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
    const struct
    {
        const char *name;
        Kind kind;
    } known[] = {{"_NET_WM_WINDOW_TYPE_DIALOG", Kind::Dialog}, {"_NET_WM_WINDOW_TYPE_POPUP_MENU", Kind::Menu},
        {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", Kind::Menu}, {"_NET_WM_WINDOW_TYPE_COMBO", Kind::List},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", Kind::ToolTip}, {"_NET_WM_WINDOW_TYPE_NORMAL", Kind::Normal}};
    // A window with no type at all counts as Normal, but one whose types are all unknown here
    // counts as Other.
    Kind kind = count == 0 ? Kind::Normal : Kind::Other;
    // The first type the window names that is known here; a window may name a special type before the
    // common one.
    for (int i = 0; i < count && kind == Kind::Other; ++i) {
        for (const auto &entry : known) {
            if (types[i] == atomNamed(c, entry.name)) {
                kind = entry.kind;
                break;
            }
        }
    }
    std::free(reply);
    // For example, an override-redirect window that names only _NET_WM_WINDOW_TYPE_NORMAL comes
    // back as Menu, while one that names _NET_WM_WINDOW_TYPE_COMBO stays List.
    if (placesItself && kind != Kind::List && kind != Kind::ToolTip)
        return Kind::Menu;
    if (!placesItself && (kind == Kind::Menu || kind == Kind::List || kind == Kind::ToolTip))
        return Kind::Other;
    return kind;
}

QString focusedWindow()
{
    Connection connection;
    if (!connection.ok())
        return {};
    xcb_get_input_focus_reply_t *reply
        = xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr);
    // A failed reply is treated as no focus.
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
    std::free(reply);
    // None and PointerRoot are no window.
    return focus > 1 ? QString::number(focus) : QString();
}

} // namespace WindowKinds
