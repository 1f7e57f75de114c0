/*
 * Small synchronous xcb queries shared by the desktop helpers. Each sends one request and waits
 * through XcbReply::answer, so a failed request yields an empty result rather than an error.
 */
#include "components/desktop/xcbwindows.h"

#include "components/desktop/xcbreply.h"

#include <QGuiApplication>
#include <cstring>

namespace XcbWindows {

using XcbReply::answer;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t knownAtom(xcb_connection_t *c, const char *name)
{
    // only_if_exists is true, so a name the server has never interned gives none instead of
    // creating a new atom.
    const auto atom = answer(xcb_intern_atom_reply, c, xcb_intern_atom(c, true, std::strlen(name), name));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<std::uint32_t> propertyValue(
    xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    // Asks for one 32-bit unit from offset 0.
    const auto value
        = answer(xcb_get_property_reply, c, xcb_get_property(c, false, window, property, type, 0, 1));
    // Another type, a missing property or fewer than four bytes all give no value.
    if (!value || value->type != type || xcb_get_property_value_length(value.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(value.get()));
}

xcb_window_t windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    return propertyValue(c, window, property, XCB_ATOM_WINDOW).value_or(XCB_WINDOW_NONE);
}

bool isViewable(xcb_connection_t *c, xcb_window_t window)
{
    const auto attributes = answer(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, window));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace XcbWindows
